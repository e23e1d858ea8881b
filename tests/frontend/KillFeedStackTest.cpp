#include "core/tools/ScriptedAnimation.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/ui/LogsBoard.h"
#include "frontend/ui/LogsManager.h"
#include "game/GameDataStorage.h"
#include "tests/frontend/MenuFixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float RowHeight = 54.0F;
constexpr float FirstY = -27.0F;

// A board of four rows, 54 high, each placed by its template at the board's top; a row slides in
// for 0.25 s, holds for the hold time and fades for 0.5 s, as in the battle screen.
class KillFeedStackTest : public StoresFixture {
protected:
    void SetUp() override {
        StoresFixture::SetUp();
        LogsManager::Activate();
        GameDataStorage::UpdateData(R"({"LogsBoardMaxMessages":4})");
        row = std::make_shared<engine::Template>("Tests", "Row", [](engine::SceneObject& root) {
            root.AddComponent<engine::RectTransform>()->Place({0.5F, 1.0F}, {0.0F, FirstY}, {600.0F, RowHeight});
            auto* item = root.AddComponent<LogsBoardItem>();
            item->leftText = root.GetScene().CreateObject("Left", &root)->AddComponent<engine::Text>();
            item->rightText = root.GetScene().CreateObject("Right", &root)->AddComponent<engine::Text>();
            auto* animation = root.AddComponent<ScriptedAnimation>();
            animation->Steps = {{Ease::Linear, 0.25F, 0.0F, 1.0F},
                                {Ease::Linear, static_cast<float>(LogsManager::HoldSeconds), 1.0F, 1.0F},
                                {Ease::Linear, 0.5F, 1.0F, 2.0F}};
            animation->OnValueChange.AddListener([item](float value) { item->ApplyAnimationValue(value); });
            animation->OnComplete.AddListener([item] { item->OnShowed(); });
            item->animation = animation;
        });
        const engine::Template layout("Tests", "Board", [this](engine::SceneObject& root) {
            root.AddComponent<engine::RectTransform>()->Place({0.5F, 1.0F}, {0.0F, -150.0F}, {600.0F, 300.0F});
            board = root.AddComponent<LogsBoard>();
            board->prefLog = row;
        });
        layout.Instantiate();
    }
    void TearDown() override {
        LogsManager::Instance()->Unsubscribe(this);
        LogsManager::Deactivate();
        StoresFixture::TearDown();
    }

    void Subscribe() {
        LogsManager::Instance()->Subscribe(this, [this] { board->FillLogsBoard(); });
    }
    static void Push(const std::string& killer) { LogsManager::Instance()->PushLogKillEvent({killer, "Moth"}); }

    // The playing rows' killers and heights, top to bottom on screen.
    struct Shown {
        std::string killer;
        float y;
    };
    std::vector<Shown> Playing() const {
        std::vector<Shown> rows;
        const engine::SceneObject& object = board->GetSceneObject();
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            const LogsBoardItem* item = board->Row(i);
            if (item != nullptr && item->IsActive()) {
                rows.push_back(
                    {item->leftText->GetText(), item->GetComponent<engine::RectTransform>()->AnchoredPosition().y});
            }
        }
        std::sort(rows.begin(), rows.end(), [](const Shown& a, const Shown& b) { return a.y > b.y; });
        return rows;
    }
    // Each playing row sits in its own slot, in this order from the top.
    void ExpectStacked(const std::vector<std::string>& killers) const {
        const std::vector<Shown> rows = Playing();
        ASSERT_EQ(rows.size(), killers.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].killer, killers[i]) << i;
            EXPECT_FLOAT_EQ(rows[i].y, FirstY - static_cast<float>(i) * (RowHeight + board->RowSpacing)) << i;
        }
    }

    std::shared_ptr<engine::Template> row;
    LogsBoard* board = nullptr;
};

TEST_F(KillFeedStackTest, RowsStackDownInOrderOfArrivalAndMoveUpAsTheOldestGoes) {
    Subscribe();
    Push("Ant");
    Frames(10, 0.1);
    Push("Bee");
    Push("Cricket"); // the same frame as Bee
    Frame(0.1);
    ExpectStacked({"Ant", "Bee", "Cricket"});

    // Ant's row has played through (0.25 + hold + 0.5 s): the two below glide up.
    Frames(30, 0.1);
    ExpectStacked({"Bee", "Cricket"});

    Push("Dragonfly");
    Frame(0.05);
    ExpectStacked({"Bee", "Cricket", "Dragonfly"});
}

TEST_F(KillFeedStackTest, AFullBoardStacksEveryRowAndTheFifthLineWaits) {
    Subscribe();
    for (const char* killer : {"Ant", "Bee", "Cricket", "Dragonfly", "Earwig"}) {
        Push(killer);
    }
    Frame(0.05);
    // Each line was taken as it came; the fifth waits for a free row.
    ExpectStacked({"Ant", "Bee", "Cricket", "Dragonfly"});
    EXPECT_EQ(LogsManager::Instance()->Waiting(), 1U);
}

TEST_F(KillFeedStackTest, ALineOlderThanTheHoldTimeWhenItWouldAppearIsDropped) {
    struct Case {
        double waited;
        bool plays;
    };
    for (const Case c : {Case{0.0, true}, Case{2.9, true}, Case{3.1, false}, Case{12.0, false}}) {
        SCOPED_TRACE(c.waited);
        LogsManager::Clear();
        board->HideAllItems();
        Push("Self-destruct"); // pushed while the battle screen is away
        clock.Advance(c.waited);
        Subscribe(); // the battle screen is back
        Frame(0.05);
        EXPECT_EQ(Playing().size(), c.plays ? 1U : 0U);
        EXPECT_EQ(LogsManager::Instance()->Waiting(), 0U);
        LogsManager::Instance()->Unsubscribe(this);
    }
}

TEST_F(KillFeedStackTest, AFreshLineIsShownAndTheStaleOnesUnderItAreDropped) {
    Push("Old");
    Push("Older news");
    clock.Advance(4.0);
    Push("Fresh");
    Subscribe();
    Frame(0.05);
    ExpectStacked({"Fresh"});
    board->FillLogsBoard(); // a free row asks again: the old lines are gone, none plays
    EXPECT_EQ(Playing().size(), 1U);
    EXPECT_EQ(LogsManager::Instance()->Waiting(), 0U);
}

} // namespace
