#include "tests/engine/physics/PhysicsFixture.h"

#include "bench/physics/ArenaFixture.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> gAllocations{0};
}

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
    long long before = gAllocations.load();
    for (int i = 2000; i < 2500; ++i) {
        step(i);
    }
    EXPECT_EQ(gAllocations.load() - before, 0);
}

} // namespace
