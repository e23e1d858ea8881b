// Cost of one idle frame of the running game (menus, no battle) and its heap allocations, drawn
// as the game draws it: the scene renderer into the null backend.
#include "app/MainScene.h"
#include "app/RunTeardown.h"
#include "engine/Application.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/render/NullRenderer.h"
#include "engine/world/SceneRenderer.h"
#include "game/Game.h"

#include "tests/support/AllocationHook.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// The running game, built once: its managers can be activated only once per process.
engine::FrameLoop& RunningGame() {
    static engine::NullRenderer renderer{1280, 720};
    static engine::FrameLoop* loop = [] {
        engine::Log::SetEchoToStderr(false);
        auto dataDir = std::filesystem::temp_directory_path() / "bugarena-frame-bench";
        std::filesystem::remove_all(dataDir);
        engine::Application::SetPersistentDataPath(dataDir);
        engine::Renderer::SetActive(&renderer);
        engine::FrameLoop::Options options;
        options.fixedDeltaTime = 1.0 / 60.0;
        auto* created = new engine::FrameLoop(options);
        created->SetRender([] { engine::SceneRenderer::Render(engine::Scene::Current(), renderer); });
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
    long long before = AllocationCount();
    long long frames = 0;
    for (auto _ : state) {
        loop.RunFrame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before) / static_cast<double>(frames));
}

BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The game ends as the game's own run ends it, before the exit handlers destroy the stores.
    { const RunTeardown teardown; }
    return 0;
}
