// A steady frame of a real battle must not touch the heap on the main thread once warm.
#include "tests/support/AllocationHook.h"
#include "tests/support/RealBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

TEST(RealBattleAllocationTest, Probe) {
    realbattle::Battle battle;
    for (int i = 0; i < 1200; ++i) {
        battle.Frame();
    }
    long long total = 0;
    long long worst = 0;
    for (int i = 0; i < 600; ++i) {
        AllocationCounter counter;
        battle.Frame();
        total += counter.Count();
        worst = std::max(worst, counter.Count());
    }
    std::printf("allocations per frame %.2f worst %lld\n", static_cast<double>(total) / 600.0, worst);
}

} // namespace
