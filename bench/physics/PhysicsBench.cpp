// Cost of one physics step of a populated arena and its heap allocations (operator new).
#include "bench/physics/ArenaFixture.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/AllocationHook.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Times steering, stepping and event dispatch together, so the reported time includes the small
// cost of Steer.
void PhysicsStep(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Scene scene;
    ArenaFixture arena(scene);
    engine::PhysicsWorld& world = scene.Physics();
    int step = 0;
    // Velocities are set before the step that uses them, and events are dispatched after it. The
    // step number carries on from the warm-up, so timing starts at step 1000.
    auto run = [&] {
        arena.Steer(step++);
        world.Step(engine::Time::FixedDeltaTime());
        world.DispatchEvents();
    };
    for (int i = 0; i < 1000; ++i) { // buffers and Box2D's pools grown
        run();
    }
    // Read after the warm-up, so growth during those 1000 steps is left out of the average.
    long long before = AllocationCount();
    for (auto _ : state) {
        run();
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
    // A snapshot after the last step, not an average over the run.
    state.counters["contacts"] = static_cast<double>(world.Box2D().GetContactCount());
}
BENCHMARK(PhysicsStep);

void OverlapCircleIntoFive(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Scene scene;
    ArenaFixture arena(scene);
    std::array<engine::Collider2D*, 5> buffer{};
    // There is no warm-up here, so anything the first query allocates is counted too.
    long long before = AllocationCount();
    float x = -20.0F;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.Physics().OverlapCircleNonAlloc({x, 0}, 2.0F, buffer));
        // Sweeps the centre along y = 0 in half units. The test comes before the increment, so
        // 20.5 is still queried before x returns to -20.
        x = x > 20.0F ? -20.0F : x + 0.5F;
    }
    state.counters["allocs_per_query"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(OverlapCircleIntoFive);

void RaycastAcross(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Scene scene;
    ArenaFixture arena(scene);
    float y = -14.0F;
    for (auto _ : state) {
        // Starts one unit inside the left wall at x = -24 and climbs gently to the right, so
        // successive rays meet different obstacles.
        benchmark::DoNotOptimize(scene.Physics().Raycast({-23, y}, {1, 0.1F}, 46.0F));
        y = y > 14.0F ? -14.0F : y + 0.25F;
    }
}
BENCHMARK(RaycastAcross);

} // namespace

BENCHMARK_MAIN();
