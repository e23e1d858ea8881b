#include "app/GameApp.h"

#include "app/MainScene.h"
#include "core/Game.h"
#include "core/RemoteSettings.h"
#include "engine/Application.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SdlEventPump.h"
#include "engine/TaskPool.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/ui/Screenshot.h"
#include "engine/ui/UiScriptCommands.h"
#include "engine/ui/UiRenderer.h"
#include "engine/world/SceneRenderer.h"
#include "network/NetworkManager.h"


#include <cstdlib>
#include <memory>

namespace {

constexpr int ScreenshotWidth = 1280;
constexpr int ScreenshotHeight = 720;
constexpr engine::Color ClearColor = engine::Color::Rgb(10, 12, 20);

void Configure(const CommandLine& cl) {
    if (cl.dataDir) {
        engine::Application::SetPersistentDataPath(*cl.dataDir);
    }
    if (cl.assetsDir) {
        engine::Application::SetAssetsPath(*cl.assetsDir);
    }
    engine::Application::SetEditor(cl.editor);
    engine::Log::SetFile(engine::Application::PersistentDataPath() / "bugarena.log");
    if (cl.trace) {
        engine::Trace::Open(*cl.trace);
    }
    if (cl.seed) {
        engine::Random::Seed(*cl.seed);
    }
    for (const auto& [name, value] : cl.remoteSettings) {
        RemoteSettings::Set(name, value);
    }
    if (cl.lobbyHost) {
        NetworkManager::SetLobbyEndpoint(*cl.lobbyHost, cl.lobbyPort);
    }
}

} // namespace

int RunGame(const CommandLine& cl) {
    if (cl.headless) {
        // No display and no sound card: SDL's dummy drivers keep every subsystem usable.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    Configure(cl);

    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::SdlWindowRenderer> window;
    if (cl.headless) {
        renderer = std::make_unique<engine::NullRenderer>(ScreenshotWidth, ScreenshotHeight);
    } else {
        window = std::make_unique<engine::SdlWindowRenderer>("Bug Arena");
    }
    engine::Renderer& screen = window ? static_cast<engine::Renderer&>(*window) : *renderer;
    engine::Renderer::SetActive(&screen);
    engine::Input::SetScreenSize({static_cast<float>(screen.Width()), static_cast<float>(screen.Height())});

    engine::FrameLoop::Options options;
    options.fixedDeltaTime = cl.fixedDt;
    options.maxFrames = cl.frames;
    options.maxSeconds = cl.seconds;
    engine::FrameLoop loop(options);
    if (window) {
        loop.SetEventPump([] { return engine::PumpSdlEvents(); });
    }
    if (cl.inputScript) {
        engine::UiScriptCommands::Register();
        loop.SetInputScript(engine::InputScript::Load(*cl.inputScript));
    }

    // Screenshots render the frame offscreen at their moment of game time.
    auto pending = std::make_shared<std::vector<Screenshot>>(cl.screenshots);
    if (!pending->empty()) {
        loop.AddAfterFrame([pending] {
            double now = engine::Time::TimeSinceStart();
            for (auto it = pending->begin(); it != pending->end();) {
                if (now + 1e-9 >= it->seconds) {
                    if (engine::Screenshot::Save(engine::Scene::Current(), it->file, ScreenshotWidth, ScreenshotHeight)) {
                        engine::Log::Info("Screenshot written to " + it->file);
                    }
                    it = pending->erase(it);
                } else {
                    ++it;
                }
            }
        });
    }
    engine::UiRenderer::SetClearColor(ClearColor);
    loop.SetRender([&screen] { engine::SceneRenderer::Render(engine::Scene::Current(), screen); });

    BuildMainScene();
    loop.Run();

    engine::Application::Quit();
    engine::TaskPool::Shutdown();
    engine::Scene::Current().Clear();
    Game::Shutdown();
    engine::Renderer::SetActive(nullptr);
    engine::Trace::Close();
    return 0;
}
