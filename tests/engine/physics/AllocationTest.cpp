#include "tests/engine/physics/PhysicsFixture.h"

#include "bench/physics/ArenaFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/AllocationHook.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

class AllocationTest : public PhysicsFixture {};

// Bugs run through the arena, in and out of a trigger zone: once the buffers have grown, a step
// with its events and queries allocates nothing.
TEST_F(AllocationTest, SteadyStepsAllocateNothing) {
    ArenaFixture arena(GetScene());
    engine::PhysicsWorld& world = World();
    std::array<engine::Collider2D*, 5> buffer{};
    auto step = [&](int i) {
        arena.Steer(i);
        world.Step(engine::Time::FixedDeltaTime());
        world.DispatchEvents();
        world.OverlapCircleNonAlloc({0, 0}, 6.0F, buffer);
        world.Raycast({-20, 0}, {1, 0}, 40.0F);
    };
    for (int i = 0; i < 2000; ++i) {
        step(i);
    }
    long long before = AllocationCount();
    for (int i = 2000; i < 2500; ++i) {
        step(i);
    }
    EXPECT_EQ(AllocationCount() - before, 0);
}

} // namespace
