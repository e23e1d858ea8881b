#include "app/GameApp.h"

#include "app/MainScene.h"
#include "core/RemoteSettings.h"
#include "core/ResourcesManager.h"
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
#include "engine/audio/AudioBackend.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/services/MobileAds.h"
#include "engine/ui/Screenshot.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiScriptCommands.h"
#include "engine/world/SceneRenderer.h"
#include "game/Game.h"
#include "network/NetworkManager.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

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
    std::string error;
    if (!engine::Application::LockDataFolder(error)) {
        throw UsageError(error);
    }
    engine::Log::SetFile(engine::Application::PersistentDataPath() / "bugarena.log");
    if (cl.trace) {
        try {
            engine::Trace::Open(*cl.trace);
        } catch (const std::runtime_error& e) {
            throw UsageError(e.what());
        }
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

// Without its assets the game would start with every text blank: refuse instead.
bool AssetsPresent() {
    const std::filesystem::path& assets = engine::Application::AssetsPath();
    std::error_code error;
    if (!std::filesystem::is_directory(assets, error)) {
        engine::Log::Error("bugarena: the assets folder " + assets.string() + " does not exist");
        return false;
    }
    if (!std::filesystem::is_regular_file(ResourcesManager::LanguagesPath(), error)) {
        engine::Log::Error("bugarena: the assets folder " + assets.string() + " has no \"languages\" table");
        return false;
    }
    return true;
}

} // namespace

int RunGame(const CommandLine& cl) {
    if (cl.headless) {
        // No display and no sound card: SDL's dummy drivers keep every subsystem usable.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // A bad script is refused before anything starts.
    std::optional<engine::InputScript> script;
    if (cl.inputScript) {
        try {
            script = engine::InputScript::Load(*cl.inputScript);
        } catch (const std::invalid_argument& e) {
            throw UsageError(e.what());
        }
    }
    Configure(cl);
    if (!AssetsPresent()) {
        engine::Trace::Close();
        return 2;
    }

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

    // Headless runs play on SDL's dummy driver, so sound runs as it does with a card.
    engine::SdlMixerAudioBackend mixer;
    std::string audioError;
    if (mixer.Open(audioError)) {
        engine::AudioBackend::SetActive(&mixer);
    } else {
        engine::Log::Warning("No audio: " + audioError);
    }
    // Nobody closes an ad in a headless run: it closes itself unless the data folder says otherwise.
    if (cl.headless) {
        engine::MobileAds::Settings().autoCloseSeconds = 2.0;
    }
    engine::MobileAds::LoadSettings(engine::Application::PersistentDataPath() / engine::MobileAds::SettingsFileName);

    engine::FrameLoop::Options options;
    options.fixedDeltaTime = cl.fixedDt;
    options.maxFrames = cl.frames;
    options.maxSeconds = cl.seconds;
    engine::FrameLoop loop(options);
    if (window) {
        loop.SetEventPump([] { return engine::PumpSdlEvents(); });
    }
    if (script) {
        engine::UiScriptCommands::Register();
        loop.SetInputScript(std::move(*script));
    }

    // Screenshots render the frame offscreen at their moment of game time.
    auto pending = std::make_shared<std::vector<Screenshot>>(cl.screenshots);
    if (!pending->empty()) {
        loop.AddAfterFrame([pending] {
            double now = engine::Time::TimeSinceStart();
            for (auto it = pending->begin(); it != pending->end();) {
                if (now + 1e-9 >= it->seconds) {
                    if (engine::Screenshot::Save(engine::Scene::Current(), it->file, ScreenshotWidth,
                                                 ScreenshotHeight)) {
                        engine::Log::Info("Screenshot written to " + it->file);
                    }
                    it = pending->erase(it);
                } else {
                    ++it;
                }
            }
        });
    }
    loop.AddAfterFrame([] { engine::MobileAds::Update(); });
    engine::UiRenderer::SetClearColor(ClearColor);
    loop.SetRender([&screen] { engine::SceneRenderer::Render(engine::Scene::Current(), screen); });

    // Also when the start or the loop throws: the scene goes before the stores, the renderer and
    // the mixer it uses, not after them in the exit handlers.
    struct TearDown {
        TearDown() = default;
        TearDown(const TearDown&) = delete;
        TearDown& operator=(const TearDown&) = delete;
        ~TearDown() { ShutDownGame(); }
    } tearDown;
    BuildMainScene();
    loop.Run();
    return 0;
}

void ShutDownGame() {
    engine::Application::Quit();
    engine::TaskPool::Shutdown();
    engine::Scene::Current().Clear();
    Game::Shutdown();
    engine::Renderer::SetActive(nullptr);
    engine::AudioBackend::SetActive(nullptr);
    engine::Trace::Close();
}
