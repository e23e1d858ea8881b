// Path searches of the bots: on Map_0's graph over every pair of its points, on a 500-point grid for
// scale, and the way from FindPath to its answer on the main thread.
#include "battle/arena/MapLayout.h"
#include "bots/navigation/NavigationSearch.h"
#include "bots/navigation/NavigationSystem.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TaskPool.h"
#include "tests/support/AllocationHook.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>

namespace {

using engine::Vector2;
using Clock = std::chrono::steady_clock;

// Times path searches over navigation graphs, and the whole way of a request through the scene's
// navigation component. The points come from a map layout, with an empty list if it fails to load,
// or from a generated grid. The raw search benchmarks build a graph from them and call the search
// directly, reusing one search object and one path vector. The request benchmark instead hands the
// points to a NavigationSystem and drains continuations itself until the callback sets a flag.
std::vector<NavigationPoint> Map0Points() {
    std::optional<MapLayout> layout = MapLayout::Load(MapLayout::FileOf("Map_0"));
    return layout ? layout->navigationPoints : std::vector<NavigationPoint>{};
}

// 25 × 20 points two units apart, each linked to its eight neighbours, with a wall of missing
// links across the middle but for a gap at one end so that many searches go round it.
std::vector<NavigationPoint> GridPoints() {
    constexpr int W = 25;
    constexpr int H = 20;
    // Ids are row-major, so a link can name a neighbour that has not been built yet: (3, 2) gives
    // 2 * 25 + 3, "G53".
    auto id = [](int x, int y) {
        std::string s = "G";
        s += std::to_string(y * W + x);
        return s;
    };
    std::vector<NavigationPoint> points;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            NavigationPoint p;
            p.Id = id(x, y);
            p.Position = {static_cast<float>(x) * 2.0F, static_cast<float>(y) * 2.0F};
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx;
                    int ny = y + dy;
                    // A link is cut when exactly one end lies in column 12 and both ends lie above
                    // the last two rows. So (11, 5) to (12, 5) is cut, while (11, 17) to (12, 18)
                    // stays because one end is in row 18. The test is symmetric, so a link is
                    // missing from both of its points or from neither.
                    bool crossesWall = (x == W / 2) != (nx == W / 2) && ny < H - 2 && y < H - 2;
                    if ((dx != 0 || dy != 0) && nx >= 0 && nx < W && ny >= 0 && ny < H && !crossesWall) {
                        p.ConnectedPoints.push_back(id(nx, ny));
                    }
                }
            }
            points.push_back(p);
        }
    }
    return points;
}

void AllPairs(benchmark::State& state, const NavigationGraph& graph) {
    NavigationSearch search;
    std::vector<Vector2> path;
    const int n = static_cast<int>(graph.Size());
    double worst = 0.0;
    double total = 0.0;
    for (auto _ : state) {
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) {
                // The framework times the whole sweep of n * n ordered pairs, so the slowest
                // single search needs its own clock reads. Pairs with a equal to b are included.
                auto start = Clock::now();
                bool found = search.Run(graph, graph.Position(a), graph.Position(b), path);
                double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                worst = std::max(worst, us);
                total += us;
                benchmark::DoNotOptimize(found);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * n * n);
    state.counters["pairs"] = n * n;
    state.counters["mean_us"] = total / static_cast<double>(state.iterations() * n * n);
    state.counters["worst_us"] = worst;
}

void BM_Map0AllPairs(benchmark::State& state) {
    NavigationGraph graph(Map0Points());
    AllPairs(state, graph);
}
BENCHMARK(BM_Map0AllPairs)->Unit(benchmark::kMillisecond);

void BM_Grid500RandomPairs(benchmark::State& state) {
    NavigationGraph graph(GridPoints());
    NavigationSearch search;
    std::vector<Vector2> path;
    // The fixed seed gives the same sequence of pairs in every run, which keeps worst_us
    // comparable.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(graph.Size()) - 1);
    double worst = 0.0;
    for (auto _ : state) {
        Vector2 from = graph.Position(pick(rng));
        Vector2 to = graph.Position(pick(rng));
        auto start = Clock::now();
        bool found = search.Run(graph, from, to, path);
        worst = std::max(worst, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        benchmark::DoNotOptimize(found);
    }
    state.counters["points"] = static_cast<double>(graph.Size());
    state.counters["worst_us"] = worst;
}
BENCHMARK(BM_Grid500RandomPairs)->Unit(benchmark::kMicrosecond);

// FindPath on Map_0 to its callback, the frame loop draining continuations every 1/60 s: how many
// drains pass before the answer (1: the next frame), the time it takes, and the main thread's heap
// allocations for one request and its answer.
void BM_FindPathToAnswer(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Scene::ResetCurrent();
    auto* system = engine::Scene::Current().CreateObject("Map")->AddComponent<NavigationSystem>();
    system->NavigationPoints = Map0Points();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-20, 20);
    std::uniform_real_distribution<float> y(-11, 11);
    constexpr auto Frame = std::chrono::microseconds(16667);
    double frames = 0;
    double worstFrames = 0;
    long long allocations = 0;
    // The callbacks write to this and to the flag by reference. Both must outlive each request,
    // which holds because every request is waited for before the function goes on.
    PooledNavigationPath held;
    // Warm the pool and the workers.
    bool answered = false;
    system->FindPath({0, 0}, {5, 5}, [&](PooledNavigationPath path) {
        held = std::move(path);
        answered = true;
    });
    while (!answered) {
        engine::TaskPool::DrainContinuations();
    }
    for (auto _ : state) {
        answered = false;
        auto frameStart = Clock::now();
        {
            // Counting starts before the previous path is released, so that release falls within
            // the figure along with the request and its answer.
            AllocationCounter counter;
            held.reset();
            system->FindPath({x(rng), y(rng)}, {x(rng), y(rng)}, [&](PooledNavigationPath path) {
                held = std::move(path);
                answered = true;
            });
            int drains = 0;
            while (!answered) {
                // Wake times are reckoned from the start of the request, so a late wake does not
                // push back the later ones: the third drain is due at 3 * 16667 = 50001 µs. An
                // answer ready after 3 ms still waits for the first drain at 16667 µs.
                std::this_thread::sleep_until(frameStart + Frame * (drains + 1));
                engine::TaskPool::DrainContinuations();
                ++drains;
            }
            allocations += counter.Count();
            frames += drains;
            worstFrames = std::max(worstFrames, static_cast<double>(drains));
        }
    }
    held.reset();
    engine::Scene::ResetCurrent();
    auto n = static_cast<double>(state.iterations());
    state.counters["frames_mean"] = frames / n;
    state.counters["frames_worst"] = worstFrames;
    state.counters["main_allocs_per_search"] = static_cast<double>(allocations) / n;
}
// Each iteration sleeps for at least one frame, so 60 of them already take about a second.
BENCHMARK(BM_FindPathToAnswer)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

BENCHMARK_MAIN();
