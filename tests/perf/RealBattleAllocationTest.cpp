// A steady frame of a real battle must not touch the heap on the main thread once warm: every
// allocation of the frame is counted (the game's own loop, its bots firing, the shots and states
// going out through the room link to the stand-in server, Map_0, the scene drawn by the game's
// scene renderer into the null backend, sound on the null backend), nothing subtracted.
//
// Warm means the pools (records, shots, effects, floating numbers, sound players, path searches)
// have reached the sizes the round needs; a pool still grows now and then when the fight reaches
// a new peak. So the round runs minute after minute until one whole minute of frames allocates
// nothing; a source that allocates in steady frames (per frame, per shot, per send, per
// respawn) never gives such a minute.
//
// ALLOC_TRACE=<file> writes the stack of each counted allocation to the file.
#include "tests/support/AllocationHook.h"
#include "tests/support/RealBattle.h"
#include "weapons/ArmoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int Minute = 60 * 60;

TEST(RealBattleAllocationTest, SteadyFramesDoNotAllocate) {
    realbattle::Battle battle;
    // Two minutes of the round first: bots fight, die, respawn and search paths many times over.
    for (int i = 0; i < 2 * Minute; ++i) {
        battle.Frame();
        realbattle::Battle::LetBroadcastsGo();
    }
    std::string minutes;
    bool clean = false;
    std::size_t mostShots = 0;
    for (int minute = 0; minute < 10 && !clean; ++minute) {
        long long total = 0;
        int framesWithAllocations = 0;
        for (int i = 0; i < Minute; ++i) {
            const AllocationCounter counter;
            battle.Frame();
            total += counter.Count();
            framesWithAllocations += counter.Count() > 0 ? 1 : 0;
            mostShots = std::max(mostShots, ArmoryManager::Instance()->ObjectCount());
            realbattle::Battle::LetBroadcastsGo();
        }
        minutes.append(" ").append(std::to_string(total));
        minutes.append(" (").append(std::to_string(framesWithAllocations)).append(" frames)");
        clean = total == 0;
    }
    // The frames measured are a battle: shots flew and the bots were in play.
    EXPECT_GT(mostShots, 0U);
    EXPECT_TRUE(realbattle::Battle::InRound()) << realbattle::Battle::Where();
    EXPECT_TRUE(clean) << "allocations in each minute:" << minutes;
    std::printf("allocations in each minute after the warm-up:%s\n", minutes.c_str());
}

} // namespace
