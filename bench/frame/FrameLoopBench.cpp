// Cost of one idle frame of the running game (menus, no battle) and its heap allocations.
#include "app/MainScene.h"
#include "core/Game.h"
#include "engine/Application.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/UiRenderer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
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

// The running game, built once: its managers can be activated only once per process.
engine::FrameLoop& RunningGame() {
    static engine::NullRenderer renderer;
    static engine::FrameLoop* loop = [] {
        engine::Log::SetEchoToStderr(false);
        auto dataDir = std::filesystem::temp_directory_path() / "bugarena-frame-bench";
        std::filesystem::remove_all(dataDir);
        engine::Application::SetPersistentDataPath(dataDir);
        engine::Renderer::SetActive(&renderer);
        engine::FrameLoop::Options options;
        options.fixedDeltaTime = 1.0 / 60.0;
        auto* created = new engine::FrameLoop(options);
        created->SetRender([] { engine::UiRenderer::Render(engine::Scene::Current(), renderer); });
        BuildMainScene();
        // Past the splash: the game runs its menus and state machine.
        while (Game::Instance() == nullptr || !Game::Instance()->IsRunning()) {
            created->RunFrame();
        }
        for (int i = 0; i < 120; ++i) {
            created->RunFrame();
        }
        return created;
    }();
    return *loop;
}

void IdleFrame(benchmark::State& state) {
    engine::FrameLoop& loop = RunningGame();
    long long before = gAllocations.load();
    long long frames = 0;
    for (auto _ : state) {
        loop.RunFrame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames));
}

BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
