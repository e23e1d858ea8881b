// A running round of five players (its own bug moving, four bots, the physics) must not touch
// the heap once warm; the outgoing state broadcast, which queues the encoded pack for the send
// thread, is counted apart and not held to this budget.
#include "tests/support/AllocationHook.h"
#include "tests/support/FivePlayerBattle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr long long BattleFrameBudget = 0;

TEST(BattleFrameAllocationTest, AFrameOfFivePlayersOutsideTheSendStaysInItsBudget) {
    fiveplayers::Battle battle;
    long long send = 0;
    for (int i = 0; i < 600; ++i) {
        battle.Frame(send);
    }
    ASSERT_EQ(battle.players->GetLockedTypes().size(), 5U) << "the bots were not respawned";
    long long worst = 0;
    for (int i = 0; i < 120; ++i) {
        send = 0;
        AllocationCounter counter;
        battle.Frame(send);
        worst = std::max(worst, counter.Count() - send);
    }
    EXPECT_LE(worst, BattleFrameBudget);
}

} // namespace
