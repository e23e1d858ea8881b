/*
 * Steps the bot manager by hand on a controlled clock and checks how bots move between the pending
 * and playing sets, how they are paralysed and how they pick evolution options. A bot added
 * through the fixture enters play after the clock has moved on and the manager has been updated,
 * so many tests start with that pair of calls. The fixture's extension records the respawns, which
 * tells a real respawn from one that did not happen.
 */
#include "tests/bots/BotSceneFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The current time as a float, the type of a bot's pending time, so that the two can be subtracted
// and compared.
float Now() { return static_cast<float>(engine::Time::RealtimeSinceStartup()); }

class AiManagerTest : public BotSceneFixture {};

// Offers a fixed number of options to every player and records the choices.
class FakeEvolution final : public IAiEvolution {
public:
    int options = 0;
    std::map<std::int32_t, std::vector<int>> chosen; // by local id

    // With 0 options the manager must not call ApplyOption, so the map stays empty.
    int OfferedOptions(BattlePlayer&) override { return options; }
    void ApplyOption(BattlePlayer& player, int index) override { chosen[player.Id().LocalId()].push_back(index); }
};

TEST_F(AiManagerTest, ADeadBotRespawnsOnTheFirstStepStrictlyAfterItsPendingTime) {
    AiPlayer* bot = AddBot(2, BodyType::Training);
    ASSERT_NE(bot, nullptr);
    Frame(0.1);
    Bots().Update();
    ASSERT_TRUE(bot->IsPlay());
    ASSERT_TRUE(Bots().IsPlaying(*bot));
    const float diedAt = Now();
    bot->ApplyDamage(nullptr, 1e6F, true);
    Bots().Update();
    ASSERT_TRUE(Bots().IsPending(*bot));
    const float wait = bot->PendingTime - diedAt;
    EXPECT_GE(wait, 5.0F);
    EXPECT_LE(wait, 7.0F);
    // Exactly at the pending time: not yet.
    clock.Advance(static_cast<double>(bot->PendingTime) - engine::Time::RealtimeSinceStartup());
    Bots().Update();
    // The time has reached the pending time but not passed it, so the bot is still dead. The 0.01
    // s added next is what brings it back.
    EXPECT_EQ(bot->BodyState(), BattlePlayerBodyState::Dead);
    clock.Advance(0.01);
    Bots().Update();
    EXPECT_TRUE(bot->IsPlay());
    // One respawn is the bot's first entry into play, the other the return after its death.
    EXPECT_EQ(extension.respawns.size(), 2U);
}

TEST_F(AiManagerTest, ARespawnThatDidNotHappenIsQueuedAgainWithADelay) {
    // A bot the players manager does not know: the respawn leaves it Pending.
    engine::SceneObject* object = engine::Scene::Current().CreateObject("Stray");
    object->AddComponent<PlayerModifiers>();
    auto* bot = object->AddComponent<AiPlayer>();
    bot->FillState(ObjectId(5, 7), "stray", BugControlType::AI);
    // The settings are stored under the id before the bot with that id is registered.
    Bots().AddAiSettings(ObjectId(5, 7), {BodyType::Training, AiDifficultType{}});
    Bots().RegisterAiPlayer(*bot);
    Frame(0.1);
    Bots().Update();
    EXPECT_EQ(bot->BodyState(), BattlePlayerBodyState::Pending);
    EXPECT_TRUE(Bots().IsPending(*bot));
    EXPECT_FALSE(Bots().IsPlaying(*bot));
    // The failed attempt sets a new pending time at least 5 s ahead, so the manager does not try
    // again on each step.
    EXPECT_GE(bot->PendingTime - Now(), 5.0F);
    EXPECT_TRUE(extension.respawns.empty());
}

TEST_F(AiManagerTest, ParalysisReachesOnlyTheBotsRegisteredBefore) {
    AiPlayer* before = AddBot(2, BodyType::Training);
    Bots().ParalyzeAiPlayers();
    AiPlayer* after = AddBot(3, BodyType::Training);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(before->NoMove);
    EXPECT_TRUE(before->NoAttack);
    EXPECT_FALSE(after->NoMove);
    EXPECT_FALSE(after->NoAttack);
    // Unlike the paralysis above, this setting holds for bots already registered and for those
    // added later. It leaves NoAttack alone.
    Bots().SetNoMove(true);
    AiPlayer* third = AddBot(4, BodyType::Training);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(after->NoMove);
    EXPECT_TRUE(third->NoMove);
    EXPECT_FALSE(third->NoAttack);
}

TEST_F(AiManagerTest, AMissingTuningRowLeavesTheBotRegisteredIdleAndTheCallerRunning) {
    AiPlayer* bot = nullptr;
    EXPECT_NO_THROW(bot = AddBot(2, BodyType::Turbo, AiDifficultType::Hard));
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(Bots().GetAiIdList(), std::vector<ObjectId>{ObjectId(5, 2)});
    EXPECT_FALSE(bot->HasSettings());
    // A bot without settings is never queued, so the update below has nothing to respawn. It stays
    // in the id list all the same.
    EXPECT_FALSE(Bots().IsPending(*bot));
    EXPECT_EQ(LogLines("AiManager"), 1);
    Frame(0.1);
    Bots().Update();
    EXPECT_TRUE(extension.respawns.empty());
}

TEST_F(AiManagerTest, AnUnregisteredBotLeavesThePendingAndPlayingSets) {
    AiPlayer* pending = AddBot(2, BodyType::Training);
    AiPlayer* playing = AddBot(3, BodyType::Training);
    ASSERT_NE(pending, nullptr);
    ASSERT_NE(playing, nullptr);
    Frame(0.1);
    Bots().Update();
    ASSERT_TRUE(Bots().IsPlaying(*playing));
    // This bot is in play by now; queueing it gives one bot in each set, so both removals are
    // covered.
    Bots().AddToPendingRespawn(*pending, false);
    Bots().UnregisterAiPlayer(pending->Id());
    Bots().UnregisterAiPlayer(playing->Id());
    EXPECT_FALSE(Bots().IsPending(*pending));
    EXPECT_FALSE(Bots().IsPlaying(*playing));
    EXPECT_TRUE(Bots().GetAiIdList().empty());
    // An id that is not registered is ignored; the test fails here only if the call throws.
    Bots().UnregisterAiPlayer(ObjectId(5, 99));
}

TEST_F(AiManagerTest, ABotInPlayIsCheckedAndDecidesEachStep) {
    AiPlayer* bot = AddBot(2, BodyType::Training);
    AiPlayer* target = AddBot(3, BodyType::Training);
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(target, nullptr);
    Frame(0.1);
    Bots().Update();
    bot->Respawn({0, 0});
    target->Respawn({3, 0});
    // Ten steps of 0.05 s give the bot half a second to find the target 3 units away and open
    // fire.
    for (int i = 0; i < 10; ++i) {
        Frame(0.05);
        Bots().Update();
    }
    EXPECT_TRUE(bot->Flags().hasTarget);
    EXPECT_TRUE(bot->IsFireActive());
    EXPECT_GT(ArmoryOf(*bot, 0)->Count("auto"), 0);
}

TEST_F(AiManagerTest, EvolutionTakesOneOfTheOfferedOptionsForEveryBot) {
    AiPlayer* a = AddBot(2, BodyType::Training);
    AiPlayer* b = AddBot(3, BodyType::Training);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    FakeEvolution evolution;
    Bots().SetEvolution(&evolution);
    Bots().UpdateEvolutionary();
    EXPECT_TRUE(evolution.chosen.empty());
    evolution.options = 3;
    std::map<int, int> seen;
    for (int i = 0; i < 300; ++i) {
        Bots().UpdateEvolutionary();
    }
    ASSERT_EQ(evolution.chosen.size(), 2U);
    for (int index : evolution.chosen[a->Id().LocalId()]) {
        ++seen[index];
    }
    // Over 300 rounds each of the three options has to turn up at least once, so a manager that
    // kept taking the same one would fail.
    EXPECT_EQ(seen.size(), 3U);
    EXPECT_EQ(evolution.chosen[b->Id().LocalId()].size(), 300U);
    // The manager holds a pointer to a local object, so it has to be taken back before the test
    // returns.
    Bots().SetEvolution(nullptr);
}

} // namespace

namespace {

TEST_F(AiManagerTest, ASecondActivationThrowsWithTheManagersName) {
    try {
        // The fixture has already activated the manager, so this single call is the second
        // activation.
        AiManager::Activate();
        ADD_FAILURE() << "no error";
    } catch (const InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "AiManager already activated");
    }
}

} // namespace
