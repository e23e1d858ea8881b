/*
 * Drives the evolution manager with fake players: granted points fill a level up to its target, a
 * full level brings an offer of options, and evaluating one option changes the player and normally
 * moves it to the next level. A player has to be registered before points or forced types reach
 * it, and the offers are worked out again when a registered player changes body. The option tree
 * and the modifier rows are static tables shared by all managers, so the fixture resets them
 * around each of its tests. Some tests build their own manager to start from empty progress; only
 * the fixture's manager feeds the notification counter.
 */
#include "battle/evolution/EvolutionManager.h"
#include "core/Exceptions.h"
#include "core/tables/EvolutionDataConfig.h"
#include "core/tables/ModifiersDataConfig.h"
#include "engine/Log.h"
#include "tests/battle/evolution/FakeEvolutionPlayer.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Option = EvolutionNode::EvolutionNodeStruct;
using B = BodyType;

// A body option without a requirement: the pair -1 and none means that any player qualifies. The
// offers are compared with these values whole, so an option with a requirement would not be equal
// to one built here.
Option Body(B type) { return {static_cast<int>(type), UpgradeType::body, -1, UpgradeType::none}; }

class EvolutionManagerTest : public ::testing::Test {
public:
    void SetUp() override {
        EvolutionDataConfig::ResetForTests();
        ModifiersDataConfig::ResetForTests();
        // The sink captures the fixture, so TearDown has to remove it. Left in place, the next log
        // line after the test would be written into a destroyed vector.
        sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
        manager.Subscribe(this, [this] { ++changes; });
        // Subscribing calls the listener at once, so the counter already stands at 1 here. Without
        // this line every expected count would be one too low.
        changes = 0;
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink_);
        // The tables outlive the fixture. Resetting them here as well keeps a tree or modifier
        // table installed by one test from reaching tests that don't use this fixture.
        EvolutionDataConfig::ResetForTests();
        ModifiersDataConfig::ResetForTests();
    }

    // The options offered to the player now, empty when it has no offer.
    std::vector<Option> Offer(const FakeEvolutionPlayer& player) const {
        const auto upgrade = manager.GetEvolutionProgress(player).EvolutionUpgrade;
        return upgrade ? upgrade->AvailableUpgrades() : std::vector<Option>{};
    }
    bool HasOffer(const FakeEvolutionPlayer& player) const {
        return manager.GetEvolutionProgress(player).EvolutionUpgrade != nullptr;
    }
    // A one-level tree with these options and a target of 50.
    static void SetTree(std::vector<Option> options) {
        // The new table replaces the current one whole and holds level 0 only, so a player that
        // makes its choice finds no further level. Set the tree before granting points, as the
        // offer is built from it.
        auto table = std::make_shared<EvolutionDataConfig::Table>();
        auto node = std::make_shared<EvolutionNode>();
        node->targetPoints = 50;
        node->availableUpgrades = std::move(options);
        table->Set(0, node);
        EvolutionDataConfig::SetData(table);
    }
    // Counts the captured lines that contain the text. The sink drops the log level, so a match at
    // another level counts too; a line with several matches counts once.
    int WarningsContaining(std::string_view text) const {
        int count = 0;
        for (const auto& line : lines) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    EvolutionManager manager;
    // Notifications from the fixture's manager since the last time a test set this to zero. Tests
    // that expect an exact number zero it right before the step they measure.
    int changes = 0;
    std::vector<std::string> lines;

private:
    int sink_ = 0;
};

TEST_F(EvolutionManagerTest, PointsFillTheLevelUpToItsTargetAndThenOfferTheBodiesNobodyHolds) {
    FakeEvolutionPlayer me;
    FakeEvolutionPlayer other(B::Turbo);
    manager.RegisterEvolutionObject(me);
    manager.RegisterEvolutionObject(other);

    // Three grants of 20 against a target of 50: 20, then 40, then 60 cut to 50. The offer appears
    // with the third grant only.
    const int expected[] = {20, 40, 50};
    for (int points : expected) {
        manager.SetEvolutionProgress(me, 20);
        const EvolutionProgress progress = manager.GetEvolutionProgress(me);
        EXPECT_EQ(progress.CurrentPoints, points);
        EXPECT_EQ(progress.TargetPoints, 50);
        EXPECT_EQ(progress.CurrentLevel, 0);
        EXPECT_EQ(progress.EvolutionUpgrade != nullptr, points == 50) << points;
    }
    // The options keep the order of the tree, and Turbo is missing because the other player holds
    // it. The comparison is order-sensitive, so reordering the tree breaks it.
    EXPECT_EQ(Offer(me), (std::vector<Option>{Body(B::Infected), Body(B::Reaper), Body(B::Stalker), Body(B::Armored)}));
    EXPECT_FALSE(HasOffer(other));
    EXPECT_EQ(changes, 3 + 2); // each grant, and both registrations' refresh

    // Points beyond the target stay lost while the choice waits.
    manager.SetEvolutionProgress(me, 20);
    EXPECT_EQ(manager.GetEvolutionProgress(me).CurrentPoints, 50);
}

TEST_F(EvolutionManagerTest, PointsAreClampedToTheLevel) {
    struct Case {
        const char* name;
        int points;
        int progress;
        bool offer;
    };
    // Each row is one grant to a player with 0 points. The result is kept between 0 and the
    // target: -10 gives 0, and INT_MAX gives 50.
    const Case cases[] = {
        {"negative", -10, 0, false},
        {"below the target", 49, 49, false},
        {"exactly the target", 50, 50, true},
        {"the largest grant", INT_MAX, 50, true},
    };
    for (const Case& c : cases) {
        // A new manager for each row, as points add up: with a shared one the 49 of the second row
        // would already be there when the third row grants 50.
        EvolutionManager fresh;
        FakeEvolutionPlayer me;
        fresh.RegisterEvolutionObject(me);
        fresh.SetEvolutionProgress(me, c.points);
        const EvolutionProgress progress = fresh.GetEvolutionProgress(me);
        EXPECT_EQ(progress.CurrentPoints, c.progress) << c.name;
        EXPECT_EQ(progress.EvolutionUpgrade != nullptr, c.offer) << c.name;
    }
}

TEST_F(EvolutionManagerTest, AHeldBodyIsNotOfferedAndNothingLeftIsNoOffer) {
    // The chooser's own body counts as held.
    FakeEvolutionPlayer me(B::Armored);
    manager.RegisterEvolutionObject(me);
    manager.SetEvolutionProgress(me, 50);
    EXPECT_EQ(Offer(me), (std::vector<Option>{Body(B::Turbo), Body(B::Infected), Body(B::Reaper), Body(B::Stalker)}));

    EvolutionManager full;
    FakeEvolutionPlayer chooser;
    full.RegisterEvolutionObject(chooser);
    // Registration takes the bots by reference. Holding each one through a unique_ptr keeps its
    // address fixed while the vector grows; a vector of the objects themselves would move them.
    std::vector<std::unique_ptr<FakeEvolutionPlayer>> bots;
    for (B type : {B::Turbo, B::Infected, B::Reaper, B::Stalker, B::Armored}) {
        bots.push_back(std::make_unique<FakeEvolutionPlayer>(type));
        full.RegisterEvolutionObject(*bots.back());
    }
    full.SetEvolutionProgress(chooser, 50);
    const EvolutionProgress progress = full.GetEvolutionProgress(chooser);
    EXPECT_EQ(progress.CurrentPoints, 50);
    // With all five bodies of the level held, the points still reach 50, but the offer is null
    // rather than an offer with an empty list. Callers can therefore test the pointer alone.
    EXPECT_EQ(progress.EvolutionUpgrade, nullptr);
}

TEST_F(EvolutionManagerTest, AnEmptyOfferIsRenewedWhenABodyBecomesFree) {
    FakeEvolutionPlayer chooser;
    manager.RegisterEvolutionObject(chooser);
    std::vector<std::unique_ptr<FakeEvolutionPlayer>> bots;
    for (B type : {B::Turbo, B::Infected, B::Reaper, B::Stalker, B::Armored}) {
        bots.push_back(std::make_unique<FakeEvolutionPlayer>(type));
        manager.RegisterEvolutionObject(*bots.back());
    }
    manager.SetEvolutionProgress(chooser, 50);
    ASSERT_FALSE(HasOffer(chooser));

    // The Reaper bot dies as a Training bug: its body is free.
    bots[2]->ChangeType(B::Training);
    // No points are granted here. The type change raises the event that the manager listens to,
    // and that refresh gives the waiting player its offer.
    EXPECT_EQ(Offer(chooser), std::vector<Option>{Body(B::Reaper)});
    // Taken again: the offer empties, and comes back once the body is free again.
    bots[2]->ChangeType(B::Reaper);
    EXPECT_FALSE(HasOffer(chooser));
    bots[2]->ChangeType(B::Training);
    EXPECT_EQ(Offer(chooser), std::vector<Option>{Body(B::Reaper)});
    // Nobody below its target is given an offer by a refresh.
    for (const auto& bot : bots) {
        EXPECT_FALSE(HasOffer(*bot));
    }
}

TEST_F(EvolutionManagerTest, EachChoiceMovesOnALevelUntilTheTreeEnds) {
    FakeEvolutionPlayer me;
    FakeEvolutionPlayer other;
    manager.RegisterEvolutionObject(me);
    manager.RegisterEvolutionObject(other);
    manager.SetEvolutionProgress(me, 50);
    // This copy keeps the offer alive after the manager drops it, so the test can go on to look at
    // what the choice did.
    const auto offer = manager.GetEvolutionProgress(me).EvolutionUpgrade;
    ASSERT_NE(offer, nullptr);
    changes = 0;
    // Evaluating changes the body, which raises the type event while the choice is still being
    // applied. The refresh started by that event must not take the chooser for a player still
    // waiting at level 0.
    offer->Evaluate(Body(B::Reaper));

    EXPECT_EQ(me.changes, std::vector<B>{B::Reaper});
    EvolutionProgress progress = manager.GetEvolutionProgress(me);
    EXPECT_EQ(progress.CurrentPoints, 0);
    EXPECT_EQ(progress.TargetPoints, 50);
    EXPECT_EQ(progress.CurrentLevel, 1);
    // The body change refreshed the offers; the chooser's own level-0 offer must not come back.
    EXPECT_EQ(progress.EvolutionUpgrade, nullptr);
    EXPECT_GE(changes, 1);

    manager.SetEvolutionProgress(me, 30);
    EXPECT_EQ(manager.GetEvolutionProgress(me).CurrentPoints, 30);
    // 30 and 30 make 60, which is cut to the target of 50 and so opens the offer of level 1.
    manager.SetEvolutionProgress(me, 30);
    EXPECT_EQ(Offer(me), std::vector<Option>{Body(B::Terminator)});
    const auto second = manager.GetEvolutionProgress(me).EvolutionUpgrade;
    ASSERT_NE(second, nullptr);
    second->Evaluate(Body(B::Terminator));

    progress = manager.GetEvolutionProgress(me);
    EXPECT_EQ(me.type, B::Terminator);
    // There is no level 2 to move to, so the level stays at 1 and the points stay at 50 instead of
    // going back to 0. A full level without an offer is thus the normal end state.
    EXPECT_EQ(progress.CurrentLevel, 1);
    EXPECT_EQ(progress.CurrentPoints, 50);
    EXPECT_EQ(progress.EvolutionUpgrade, nullptr);
    // The tree is done: later refreshes offer nothing more, even with the Terminator body free.
    me.ChangeType(B::Training);
    other.ChangeType(B::Stalker);
    manager.SetEvolutionProgress(me, 50);
    EXPECT_FALSE(HasOffer(me));
}

TEST_F(EvolutionManagerTest, ATerminatorEarnsNothingAndAfterItsDeathStartsAgainAtLevelZero) {
    FakeEvolutionPlayer me;
    manager.RegisterEvolutionObject(me);
    manager.SetEvolutionProgress(me, 40);
    manager.ForceTypeEvolution(me, B::Terminator);
    changes = 0;
    // These 20 points would fill the level from 40 to 50. A Terminator is refused them, and since
    // nothing changed the listeners are not called either.
    manager.SetEvolutionProgress(me, 20);
    EXPECT_EQ(manager.GetEvolutionProgress(me).CurrentPoints, 40);
    EXPECT_EQ(changes, 0);

    // The death: Training, then the reset.
    me.ChangeType(B::Training);
    manager.ResetEvolutionProgress(me);
    EvolutionProgress progress = manager.GetEvolutionProgress(me);
    EXPECT_EQ(progress.CurrentPoints, 0);
    EXPECT_EQ(progress.TargetPoints, 50);
    EXPECT_EQ(progress.CurrentLevel, 0);
    // The same player earns again because its body is Training by now; had it still been a
    // Terminator, this grant would be ignored like the one above.
    manager.SetEvolutionProgress(me, 50);
    EXPECT_TRUE(HasOffer(me));
}

TEST_F(EvolutionManagerTest, AnOfferKeptOverAResetStillLeadsToTheNextLevel) {
    FakeEvolutionPlayer me;
    manager.RegisterEvolutionObject(me);
    manager.SetEvolutionProgress(me, 50);
    // Forced to the Terminator before choosing, then killed.
    manager.ForceTypeEvolution(me, B::Terminator);
    me.ChangeType(B::Training);
    manager.ResetEvolutionProgress(me);
    // Neither the forced body nor the reset withdraws an offer already made. The points are back
    // at 0 while the offer still stands, so an offer does not imply a full level.
    const auto kept = manager.GetEvolutionProgress(me).EvolutionUpgrade;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(manager.GetEvolutionProgress(me).CurrentPoints, 0);

    // Making the choice moves the player on to level 1 without looking at its points, which are 0
    // here. The next full level then offers the Terminator instead of the first bodies again.
    kept->Evaluate(Body(B::Stalker));
    EXPECT_EQ(manager.GetEvolutionProgress(me).CurrentLevel, 1);
    manager.SetEvolutionProgress(me, 100);
    EXPECT_EQ(Offer(me), std::vector<Option>{Body(B::Terminator)});
}

TEST_F(EvolutionManagerTest, RegisteringAPlayerTwiceThrows) {
    FakeEvolutionPlayer me;
    manager.RegisterEvolutionObject(me);
    try {
        manager.RegisterEvolutionObject(me);
        FAIL() << "no throw";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Player has already added");
    }
    // The refused call must leave no trace: one held body and one listener. A second listener
    // would run the refresh twice for each type change.
    EXPECT_EQ(manager.GetUnavailableTypes().size(), 1U);
    EXPECT_EQ(me.typeChanged.ListenerCount(), 1U);
}

TEST_F(EvolutionManagerTest, ForcingATypeNeedsAnEvolutionObject) {
    FakeEvolutionPlayer stranger;
    // For a player that was never registered the call does nothing: it neither throws nor touches
    // the body.
    manager.ForceTypeEvolution(stranger, B::Terminator);
    EXPECT_TRUE(stranger.changes.empty());
    EXPECT_EQ(stranger.type, B::Training);

    FakeEvolutionPlayer me;
    FakeEvolutionPlayer waiting;
    manager.RegisterEvolutionObject(me);
    manager.RegisterEvolutionObject(waiting);
    // At this point Turbo is free, so it is part of this first offer. Forcing the other player to
    // Turbo has to take it out again.
    manager.SetEvolutionProgress(waiting, 50);
    manager.ForceTypeEvolution(me, B::Turbo);
    EXPECT_EQ(me.changes, std::vector<B>{B::Turbo});
    // The change refreshed the other player's offer.
    EXPECT_EQ(Offer(waiting),
              (std::vector<Option>{Body(B::Infected), Body(B::Reaper), Body(B::Stalker), Body(B::Armored)}));
}

TEST_F(EvolutionManagerTest, AnUnknownPlayerReadsLevelZeroWithoutPointsOrOffer) {
    FakeEvolutionPlayer me(B::Stalker);
    manager.RegisterEvolutionObject(me);
    manager.SetEvolutionProgress(me, 50);
    manager.UnregisterEvolutionObject(me);

    // Unregistering drops the progress, so the 50 points are gone. Reading an unknown player gives
    // zeros and a null offer instead of an error.
    const EvolutionProgress progress = manager.GetEvolutionProgress(me);
    EXPECT_EQ(progress.CurrentPoints, 0);
    EXPECT_EQ(progress.CurrentLevel, 0);
    EXPECT_EQ(progress.EvolutionUpgrade, nullptr);
    EXPECT_TRUE(manager.GetUnavailableTypes().empty());
    // The listener has to go with the registration, or a later type change of this player would
    // still call into the manager.
    EXPECT_EQ(me.typeChanged.ListenerCount(), 0U);
    // Nothing reaches a player that is gone.
    manager.SetEvolutionProgress(me, 50);
    manager.ResetEvolutionProgress(me);
    EXPECT_EQ(manager.GetEvolutionProgress(me).CurrentPoints, 0);
}

TEST_F(EvolutionManagerTest, UnregisteringNotifiesAndFreesTheBody) {
    FakeEvolutionPlayer me;
    FakeEvolutionPlayer leaving(B::Turbo);
    manager.RegisterEvolutionObject(me);
    manager.RegisterEvolutionObject(leaving);
    changes = 0;
    manager.UnregisterEvolutionObject(leaving);
    EXPECT_EQ(changes, 1);
    manager.SetEvolutionProgress(me, 50);
    const std::vector<Option> offered = Offer(me);
    ASSERT_FALSE(offered.empty());
    // Turbo comes first in the tree, so it heads the offer as soon as its holder has left. Still
    // held, it would leave Infected in front.
    EXPECT_EQ(offered.front(), Body(B::Turbo));
}

TEST_F(EvolutionManagerTest, TheUnavailableTypesAreTheCurrentBodiesInRegistrationOrder) {
    FakeEvolutionPlayer first(B::Reaper);
    FakeEvolutionPlayer second(B::Training);
    FakeEvolutionPlayer third(B::Reaper);
    for (FakeEvolutionPlayer* player : {&first, &second, &third}) {
        manager.RegisterEvolutionObject(*player);
    }
    second.ChangeType(B::Armored);
    // The list shows the bodies as they are now, not as they were at registration, hence Armored
    // for the second player. Two holders of the same body give two entries; duplicates are not
    // merged.
    EXPECT_EQ(manager.GetUnavailableTypes(), (std::vector<B>{B::Reaper, B::Armored, B::Reaper}));
}

TEST_F(EvolutionManagerTest, TheHeldBodiesComeFromTheGivenSource) {
    FakeEvolutionPlayer me;
    manager.RegisterEvolutionObject(me);
    // No registered player holds Turbo or Stalker, so their absence from the offer can only come
    // from this source.
    manager.SetLockedTypesSource([] { return std::vector<B>{B::Turbo, B::Stalker}; });
    manager.SetEvolutionProgress(me, 50);
    EXPECT_EQ(Offer(me), (std::vector<Option>{Body(B::Infected), Body(B::Reaper), Body(B::Armored)}));
}

TEST_F(EvolutionManagerTest, OptionsAreOfferedByWhatThePlayerAlreadyHas) {
    struct Case {
        const char* name;
        Option option;
        bool offered;
    };
    // The player: a Stalker holding the movement-speed skill and armory 7. Modifier 3 exists.
    const Case cases[] = {
        {"no requirement", {3, UpgradeType::skill, -1, UpgradeType::none}, true},
        {"a held skill",
         {3, UpgradeType::skill, static_cast<int>(StatsModifierType::PASSIVE_IncreaseMovementSpeed),
          UpgradeType::skill},
         true},
        {"a missing skill",
         {3, UpgradeType::skill, static_cast<int>(StatsModifierType::PASSIVE_IncresaseDefens), UpgradeType::skill},
         false},
        {"its body", {3, UpgradeType::ability, static_cast<int>(B::Stalker), UpgradeType::body}, true},
        {"another body", {3, UpgradeType::ability, static_cast<int>(B::Reaper), UpgradeType::body}, false},
        {"a mounted armory", {3, UpgradeType::ability, 7, UpgradeType::ability}, true},
        {"an armory it lacks", {3, UpgradeType::ability, 8, UpgradeType::ability}, false},
        {"an unknown requirement", {3, UpgradeType::skill, 0, static_cast<UpgradeType>(9)}, false},
        {"a free body",
         {static_cast<int>(B::Turbo), UpgradeType::body, static_cast<int>(B::Stalker), UpgradeType::body},
         true},
    };
    for (const Case& c : cases) {
        // The row's option is the only one in the tree. If its requirement is not met, nothing is
        // left and the offer is null, which is why the check below needs only the pointer.
        SetTree({c.option});
        EvolutionManager fresh;
        FakeEvolutionPlayer me(B::Stalker);
        me.modifiers = {StatsModifierType::PASSIVE_IncreaseMovementSpeed};
        me.armories = {7};
        fresh.RegisterEvolutionObject(me);
        fresh.SetEvolutionProgress(me, 50);
        const auto offer = fresh.GetEvolutionProgress(me).EvolutionUpgrade;
        EXPECT_EQ(offer != nullptr, c.offered) << c.name;
    }
}

TEST_F(EvolutionManagerTest, ASkillOrAbilityChoiceAddsItsModifier) {
    const Option skill{3, UpgradeType::skill, -1, UpgradeType::none};
    const Option ability{5, UpgradeType::ability, -1, UpgradeType::none};
    // An option of type none is offered like the others and can be chosen. It adds no modifier and
    // changes no body, but it still uses up the offer.
    const Option nothing{0, UpgradeType::none, -1, UpgradeType::none};
    for (const Option& option : {skill, ability, nothing}) {
        SetTree({option});
        EvolutionManager fresh;
        FakeEvolutionPlayer me;
        fresh.RegisterEvolutionObject(me);
        fresh.SetEvolutionProgress(me, 50);
        const auto offer = fresh.GetEvolutionProgress(me).EvolutionUpgrade;
        ASSERT_NE(offer, nullptr) << option.Id;
        offer->Evaluate(option);
        if (option.Type == UpgradeType::none) {
            EXPECT_TRUE(me.added.empty());
        } else {
            ASSERT_EQ(me.added.size(), 1U) << option.Id;
            // The player must receive the row stored under the option's id, so the expected value
            // is read from the same table instead of being written out here.
            const auto row = ModifiersDataConfig::GetModifier(option.Id);
            ASSERT_NE(row, nullptr) << option.Id;
            EXPECT_EQ(me.added.front(), *row);
        }
        EXPECT_TRUE(me.changes.empty());
        EXPECT_FALSE(fresh.GetEvolutionProgress(me).EvolutionUpgrade);
    }
}

TEST_F(EvolutionManagerTest, ALevelMissingFromTheTreeGivesNoPointsAndNoOffer) {
    auto table = std::make_shared<EvolutionDataConfig::Table>();
    auto node = std::make_shared<EvolutionNode>();
    node->targetPoints = 100;
    node->availableUpgrades = {Body(B::Terminator)};
    table->Set(1, node); // no level 0
    EvolutionDataConfig::SetData(table);

    FakeEvolutionPlayer me;
    manager.RegisterEvolutionObject(me);
    manager.SetEvolutionProgress(me, 50);
    const EvolutionProgress progress = manager.GetEvolutionProgress(me);
    // Without a node the target is 0, and the 50 granted points are cut down to it. A target of 0
    // with 0 points must not count as a full level.
    EXPECT_EQ(progress.CurrentPoints, 0);
    EXPECT_EQ(progress.TargetPoints, 0);
    EXPECT_EQ(progress.EvolutionUpgrade, nullptr);
    // Registering, granting and reading all pass by the missing level, yet it is reported once.
    EXPECT_EQ(WarningsContaining("no evolution node for level 0"), 1);
}

TEST_F(EvolutionManagerTest, AnOptionWithoutItsModifierIsSkipped) {
    // Only the second option has a modifier row. The first is dropped on its own, with one log
    // line, and does not spoil the rest of the offer.
    SetTree({{99, UpgradeType::skill, -1, UpgradeType::none}, {3, UpgradeType::skill, -1, UpgradeType::none}});
    FakeEvolutionPlayer me;
    manager.RegisterEvolutionObject(me);
    manager.SetEvolutionProgress(me, 50);
    EXPECT_EQ(Offer(me), (std::vector<Option>{{3, UpgradeType::skill, -1, UpgradeType::none}}));
    EXPECT_EQ(WarningsContaining("no modifier 99"), 1);

    // A row removed between the offer and the choice applies nothing.
    const auto offer = manager.GetEvolutionProgress(me).EvolutionUpgrade;
    ASSERT_NE(offer, nullptr);
    // An empty table takes the place of the one the offer was built from. The row is looked up
    // again when the choice is made, so the offer can't apply a modifier that no longer exists.
    ModifiersDataConfig::SetData(std::make_shared<ModifiersDataConfig::Table>());
    offer->Evaluate({3, UpgradeType::skill, -1, UpgradeType::none});
    EXPECT_TRUE(me.added.empty());
}

TEST_F(EvolutionManagerTest, AnOfferOutlivingItsPlayerAppliesNothing) {
    FakeEvolutionPlayer me;
    manager.RegisterEvolutionObject(me);
    manager.SetEvolutionProgress(me, 50);
    const auto offer = manager.GetEvolutionProgress(me).EvolutionUpgrade;
    ASSERT_NE(offer, nullptr);
    manager.UnregisterEvolutionObject(me);
    // The local pointer keeps the offer alive, but its player is no longer registered, so the
    // choice must not reach it.
    offer->Evaluate(Body(B::Turbo));
    EXPECT_TRUE(me.changes.empty());
}

TEST_F(EvolutionManagerTest, AnOfferHeldOnlyByItsPlayerCanBeTaken) {
    FakeEvolutionPlayer me;
    manager.RegisterEvolutionObject(me);
    manager.SetEvolutionProgress(me, 50);
    // Taking the raw pointer lets the returned progress go at the end of the line, so the test
    // itself owns no share of the offer.
    const EvolutionUpgrade* offer = manager.GetEvolutionProgress(me).EvolutionUpgrade.get();
    ASSERT_NE(offer, nullptr);
    ASSERT_GE(offer->AvailableUpgrades().size(), 2U);
    // The choice releases the offer while its own option is being applied.
    offer->Evaluate(offer->AvailableUpgrades()[1]);
    // Index 1 of the list Turbo, Infected, Reaper, Stalker, Armored. The option is passed straight
    // out of the offer's own list, so it has to remain usable until the body has changed.
    EXPECT_EQ(me.changes, std::vector<B>{B::Infected});
}

TEST_F(EvolutionManagerTest, SubscribingCallsAtOnceAndUnsubscribingStops) {
    int calls = 0;
    // Only the address matters: it is the key under which the listener is stored and later
    // removed.
    int owner = 0;
    manager.Subscribe(&owner, [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    FakeEvolutionPlayer me;
    manager.RegisterEvolutionObject(me);
    EXPECT_EQ(calls, 2);
    manager.Unsubscribe(&owner);
    manager.SetEvolutionProgress(me, 10);
    EXPECT_EQ(calls, 2);
}

TEST(EvolutionManagerSingletonTest, ASecondActivationThrowsAndClearForgetsSilently) {
    // The active instance is static and may be left over from an earlier test; activating on top
    // of it would throw.
    EvolutionManager::Deactivate();
    EvolutionManager& manager = EvolutionManager::Activate();
    try {
        EvolutionManager::Activate();
        ADD_FAILURE() << "no throw";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "EvolutionManager already activated");
    }
    FakeEvolutionPlayer me;
    manager.RegisterEvolutionObject(me);
    manager.SetEvolutionProgress(me, 30);
    int calls = 0;
    manager.Subscribe(&calls, [&calls] { ++calls; });
    calls = 0;

    // Forgets the players and their progress without calling the listeners, but keeps the
    // subscription: the registration further down raises the count to 1.
    EvolutionManager::Clear();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(manager.GetUnavailableTypes().empty());
    EXPECT_EQ(manager.GetEvolutionProgress(me).CurrentPoints, 0);
    // The player's type change after the battle reaches no evolution state.
    me.ChangeType(B::Turbo);
    EXPECT_EQ(calls, 0);
    manager.RegisterEvolutionObject(me);
    EXPECT_EQ(calls, 1);
    EvolutionManager::Deactivate();
    // Nothing is asserted after this call. It is there to show that a registered player can still
    // change its body once the manager is deactivated.
    me.ChangeType(B::Reaper);
}

} // namespace
