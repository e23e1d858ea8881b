// A running round of five players (its own bug moving, four bots thinking, walking and firing, the
// physics) must not touch the heap once warm. Three parts are counted apart: the outgoing state
// broadcast, which queues the encoded pack for the send thread; the bots' shots, the weapons' own
// work; and the bots' path requests, whose closures go to the task pool.
#include "tests/support/AllocationHook.h"
#include "tests/support/FivePlayerBattle.h"

#include <gtest/gtest.h>

#include "engine/Random.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

constexpr long long BattleFrameBudget = 0;
// A request takes a reused search record and hands two closures that hold a plain pointer to the
// task pool, so none of them allocates; the pool's job queue still grows a block now and then and
// a new path record is made while more are lent than ever before (measured: 0 to 13 over some
// 20 requests, depending on how the workers keep up). Each request allocated 4 times before the
// records were reused: the bound is one allocation per request. The bots may settle into a fight
// and stop asking, so the run is cut at 20 requests or 6000 frames.
constexpr int PathRequestsToMeasure = 20;
// The bots' spawn points, aims and wanderings all come from the one generator: a fixed seed gives
// a round whose bots walk, so the path check runs on every run.
constexpr std::uint64_t RoundSeed = 1;

// Seeds the generator before the battle it precedes is built.
struct SeededRandom {
    explicit SeededRandom(std::uint64_t seed) { engine::Random::Seed(seed); }
};

int PathRequestsOf(fiveplayers::Battle& battle) {
    int requests = 0;
    for (const ObjectId& id : AiManager::Instance()->GetAiIdList()) {
        BattlePlayer* player = nullptr;
        if (battle.players->TryGetBattlePlayer(id, player)) {
            if (auto* bot = dynamic_cast<AiPlayer*>(player)) {
                requests += bot->PathRequests();
            }
        }
    }
    return requests;
}

class BattleFrameAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 600; ++i) {
            battle.Frame(send, shots, paths);
        }
        ASSERT_EQ(battle.players->GetLockedTypes().size(), 5U) << "the bots were not respawned";
    }

    SeededRandom seeded{RoundSeed};
    fiveplayers::Battle battle;
    long long send = 0;
    long long shots = 0;
    long long paths = 0;
};

TEST_F(BattleFrameAllocationTest, AFrameOfFivePlayersOutsideTheCountedPartsStaysInItsBudget) {
    long long worst = 0;
    for (int i = 0; i < 120; ++i) {
        send = shots = paths = 0;
        AllocationCounter counter;
        battle.Frame(send, shots, paths);
        worst = std::max(worst, counter.Count() - send - shots - paths);
    }
    EXPECT_LE(worst, BattleFrameBudget);
}

TEST_F(BattleFrameAllocationTest, TheBotsPathRequestsStayInTheirBudget) {
    const int before = PathRequestsOf(battle);
    paths = 0;
    for (int i = 0; i < 6000 && PathRequestsOf(battle) - before < PathRequestsToMeasure; ++i) {
        battle.Frame(send, shots, paths);
        // A bot asks again once its last answer came, and the task pool's answers need real time,
        // which a loaded machine does not give a loop of untimed frames.
        if (i % 50 == 49) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    const int requests = PathRequestsOf(battle) - before;
    ASSERT_GT(requests, 0) << "the bots of this seed asked for no path";
    EXPECT_LE(paths, requests);
}

} // namespace
