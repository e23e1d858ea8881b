#include "MenuFixture.h"

#include "battle/IPlayerEvolutionProvider.h"
#include "battle/evolution/EvolutionObject.h"
#include "battle/evolution/EvolutionUpgrade.h"
#include "core/ResourcesManager.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "frontend/ui/BattleForm.h"
#include "frontend/ui/EvolutionFeed.h"
#include "frontend/ui/UpgradeBar.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Option = EvolutionNode::EvolutionNodeStruct;

// Notes what an option does to a player without acting on it: ChangeType() adds to `types`, while
// GetBodyType() stays Training. The Match functions answer false, so no condition on modifier,
// type or armory is met.
class RecordingPlayer : public IPlayerEvolutionProvider {
public:
    KestuEvent<>& OnTypeChanged() override { return typeChanged; }
    void AddModifier(const StatsModifier& /*modifier*/) override { ++modifiers; }
    void ChangeType(BodyType type) override { types.push_back(type); }
    BodyType GetBodyType() const override { return BodyType::Training; }
    bool MatchModifier(StatsModifierType /*type*/) const override { return false; }
    bool MatchType(BodyType /*type*/) const override { return false; }
    bool MatchArmory(int /*armoryId*/) const override { return false; }

    KestuEvent<> typeChanged;
    std::vector<BodyType> types;
    int modifiers = 0;
};

class UpgradeBarTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The bar plays its fills and fades on a shown screen.
        Battle().GetSceneObject().SetActive(true);
        Battle().RightHandInterfacePanel->GetSceneObject().SetActive(true);
        object = std::make_shared<EvolutionObject>(player, [] {});
    }
    void TearDown() override {
        // The feed is global and its functions capture this fixture, so it is emptied before the
        // fixture goes; otherwise the next user of the feed would call into a destroyed object.
        EvolutionFeed::Current() = {};
        MenuFixture::TearDown();
    }
    BattleForm& Battle() const { return *menu->GetForm<BattleForm>(); }
    UpgradeBar& Bar() const { return *Battle().RightHandUpgradeBar; }
    std::shared_ptr<const EvolutionUpgrade> Offer(std::vector<Option> options) const {
        return std::make_shared<EvolutionUpgrade>(object, std::move(options));
    }
    static EvolutionProgress Progress(int points, int target, std::shared_ptr<const EvolutionUpgrade> offer = {}) {
        EvolutionProgress progress;
        progress.CurrentPoints = points;
        progress.TargetPoints = target;
        progress.EvolutionUpgrade = std::move(offer);
        return progress;
    }
    std::vector<UpgradeBarItem*> ActiveItems() const {
        std::vector<UpgradeBarItem*> items;
        // Items are kept inactive for reuse, so the size of `barItems` says nothing about how many
        // are on screen.
        for (const auto& item : Bar().barItems) {
            if (item && item->GetSceneObject().ActiveSelf()) {
                items.push_back(item.Get());
            }
        }
        return items;
    }
    // The battle screen up with a feed that hands out `progress` for the local player.
    void ShowBattle() {
        // The four functions are, in order: the local player, subscribe, unsubscribe and the
        // progress of a player. Owners are recorded so that a test can see who is subscribed, and
        // the last listener is kept in `changed` to announce a change by hand.
        EvolutionFeed::Current() = {[this] { return &player; },
                                    [this](const void* owner, const EvolutionFeed::Listener& listener) {
                                        subscribers.push_back(owner);
                                        changed = listener;
                                        // Called at once on subscribing, so the screen gets the
                                        // present progress without waiting for a change.
                                        listener();
                                    },
                                    [this](const void* owner) { std::erase(subscribers, owner); },
                                    [this](const IPlayerEvolutionProvider&) { return progress; }};
        menu->TransitForm<BattleForm>(false, false, false);
        Settle();
    }

    RecordingPlayer player;
    std::shared_ptr<EvolutionObject> object;
    EvolutionProgress progress;
    std::vector<const void*> subscribers;
    EvolutionFeed::Listener changed;
};

TEST_F(UpgradeBarTest, TheFillEndsExactlyAtTheValueAfterItsTime) {
    Bar().GetSceneObject().SetActive(true);
    Bar().RefreshProgress(Progress(1, 3));
    // The fill takes 0.4 altogether: 0.2 is half-way, 0.35 is still short of the value, and 0.4 is
    // the end, where the value has to be exactly 1/3 and not a rounded sum of steps.
    Frame(0.2);
    EXPECT_GT(Bar().currentProgress, 0.0F);
    EXPECT_LT(Bar().currentProgress, 1.0F / 3.0F) << "half-way through the fill";
    Frame(0.15);
    EXPECT_LT(Bar().currentProgress, 1.0F / 3.0F);
    Frame(0.05);
    EXPECT_EQ(Bar().currentProgress, 1.0F / 3.0F);
    EXPECT_EQ(Bar().imgProgressFiller->FillAmount(), 1.0F / 3.0F);

    // A new fill starts from the value shown, even mid-way.
    Bar().RefreshProgress(Progress(0, 3));
    Frame(0.2);
    Bar().RefreshProgress(Progress(3, 3));
    // Read before another frame runs: the fill was on its way from 1/3 to 0, so a value above 0
    // shows that the new fill did not restart from empty.
    const float from = Bar().currentProgress;
    EXPECT_GT(from, 0.0F);
    Frames(5);
    EXPECT_EQ(Bar().currentProgress, 1.0F);
}

TEST_F(UpgradeBarTest, ATargetOfZeroOrLessFillsTheBar) {
    for (int target : {0, -5}) {
        // Empties the bar first, or the full bar of the previous target would pass the check by
        // itself. Plain division would not do here: 2 / 0 has no finite value and 2 / -5 gives
        // -0.4.
        Bar().RefreshProgress(Progress(0, 3));
        Frames(5);
        Bar().RefreshProgress(Progress(2, target));
        Frames(5);
        EXPECT_EQ(Bar().currentProgress, 1.0F) << target;
    }
}

TEST_F(UpgradeBarTest, AnItemPerOptionWithItsIcon) {
    // What the first number means depends on the second field: a BodyType for `body`, another
    // numbering for `skill`.
    const auto first = Offer({{static_cast<int>(BodyType::Armored), UpgradeType::body, 0, UpgradeType::none},
                              {static_cast<int>(BodyType::Turbo), UpgradeType::body, 0, UpgradeType::none},
                              {0, UpgradeType::skill, 0, UpgradeType::none}});
    Bar().RefreshProgress(Progress(3, 3, first));
    ASSERT_EQ(ActiveItems().size(), 3U);
    const std::vector<std::string> icons{"icnArmored", "icnTurbo", "icnSkillAttackRange"};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(Bar().barItems[i]->imgIcon->GetSprite(), ResourcesManager::GetSprite(icons[i])) << i;
        // Needed beside the comparison above, since two missing sprites would be equal as null.
        EXPECT_NE(Bar().barItems[i]->imgIcon->GetSprite(), nullptr) << icons[i];
        EXPECT_TRUE(Bar().barItems[i]->AcceptsTouches());
    }
    Frames(10);
    EXPECT_EQ(Bar().barItems[0]->canvasGroup->Alpha(), 1.0F) << "faded in";

    // A smaller set reuses the items; the spare one is inactive, none is made or destroyed.
    Bar().RefreshProgress(
        Progress(3, 3, Offer({{static_cast<int>(BodyType::Reaper), UpgradeType::body, 0, UpgradeType::none}})));
    EXPECT_EQ(Bar().barItems.size(), 3U);
    ASSERT_EQ(ActiveItems().size(), 1U);
    EXPECT_EQ(ActiveItems()[0]->node.Id, static_cast<int>(BodyType::Reaper));
    EXPECT_EQ(Bar().barItems[2]->canvasGroup->Alpha(), 0.0F);
    EXPECT_FALSE(Bar().barItems[2]->AcceptsTouches());

    // The same set again changes nothing; no set hides them all.
    Bar().RefreshProgress(Progress(0, 3));
    EXPECT_TRUE(ActiveItems().empty());
}

TEST_F(UpgradeBarTest, AClickAppliesTheOptionAndTheOthersFadeOut) {
    Bar().RefreshProgress(
        Progress(3, 3,
                 Offer({{static_cast<int>(BodyType::Armored), UpgradeType::body, 0, UpgradeType::none},
                        {static_cast<int>(BodyType::Stalker), UpgradeType::body, 0, UpgradeType::none}})));
    Frames(10);
    UpgradeBarItem& chosen = *Bar().barItems[1];
    UpgradeBarItem& other = *Bar().barItems[0];
    chosen.GetSceneObject().GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(player.types, std::vector<BodyType>{BodyType::Stalker});
    EXPECT_FALSE(chosen.AcceptsTouches());
    EXPECT_TRUE(Bar().ClickedItem == &chosen);
    // A second press on the taken option applies nothing more.
    chosen.GetSceneObject().GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(player.types.size(), 1U);
    Frames(20);
    EXPECT_FALSE(Bar().ClickedItem);
    EXPECT_FALSE(other.AcceptsTouches());
    EXPECT_EQ(other.canvasGroup->Alpha(), 0.0F);
    EXPECT_EQ(chosen.canvasGroup->Alpha(), 0.0F);
    EXPECT_TRUE(chosen.GetSceneObject().ActiveSelf()) << "the clicked item stays active";
}

TEST_F(UpgradeBarTest, TheBattleScreenFeedsTheActiveHandsBarWhileUp) {
    const auto trace = dir / "trace.jsonl";
    engine::Trace::Open(trace);
    // Set before the screen comes up, because subscribing already asks for it; 2 of 4 points fill
    // half the bar.
    progress = Progress(2, 4);
    ShowBattle();
    EXPECT_EQ(subscribers, std::vector<const void*>{&Battle()});
    Frames(5);
    EXPECT_EQ(Bar().currentProgress, 0.5F);
    EXPECT_EQ(Battle().LeftHandUpgradeBar->currentProgress, 0.0F) << "only the active hand's bar";

    progress = Progress(4, 4, Offer({{static_cast<int>(BodyType::Armored), UpgradeType::body, 0, UpgradeType::none}}));
    changed();
    ASSERT_EQ(ActiveItems().size(), 1U);
    engine::Trace::Close();
    std::ifstream in(trace);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        if (line.find("\"evolution\"") != std::string::npos) {
            lines.push_back(line);
        }
    }
    // One line for the progress given on subscribing and one for changed(), so index 1 is the
    // second refresh.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[1].find("\"points\":4"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"options\":1"), std::string::npos) << lines[1];

    // A screen that goes down has to unsubscribe, or the feed would keep a listener to it.
    Battle().Deactivate();
    EXPECT_TRUE(subscribers.empty());
}

} // namespace
