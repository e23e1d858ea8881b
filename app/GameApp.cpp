#include "app/GameApp.h"

#include "app/MainScene.h"
#include "app/RunTeardown.h"
#include "core/RemoteSettings.h"
#include "core/ResourcesManager.h"
#include "core/StorageFile.h"
#include "core/ValueRanges.h"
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
#include "engine/render/RenderMeter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/services/MobileAds.h"
#include "engine/ui/Screenshot.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiScriptCommands.h"
#include "engine/world/SceneRenderer.h"
#include "frontend/ui/LanguageManager.h"
#include "game/Game.h"
#include "network/NetworkManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Also the size of the headless renderer, so a run without a window lays out its screen at the
// size of its screenshots.
constexpr int ScreenshotWidth = 1280;
constexpr int ScreenshotHeight = 720;
constexpr engine::Color ClearColor = engine::Color::Rgb(10, 12, 20);

// Applies the settings that live in global state. The data path must be set before the folder is
// locked, and the lock must be held before the log file is opened inside that folder; otherwise a
// second process could write to a log already in use.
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
            // A trace file that cannot be opened is reported as a usage error, so main exits with
            // 2 rather than 1.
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
    // The reader's own rules, so that a table passing here is never refused later.
    const std::filesystem::path table = ResourcesManager::LanguagesPath();
    if (!std::filesystem::exists(table, error)) {
        engine::Log::Error("bugarena: the assets folder " + assets.string() + " has no \"languages\" table");
        return false;
    }
    std::string reason;
    const std::optional<std::string> text = StorageFile::ReadAll(table, reason);
    if (text) {
        reason = LanguageManager::TableProblem(*text);
    }
    if (!reason.empty()) {
        engine::Log::Error("bugarena: the \"languages\" table " + table.string() + " cannot be used: " + reason);
        return false;
    }
    return true;
}

} // namespace

int RunGame(const CommandLine& cl) {
    engine::Application::HandleProcessSignals();
    if (cl.headless) {
        // No display and no sound card: SDL's dummy drivers keep every subsystem usable.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // A bad script or a screenshot that cannot be written is refused before anything starts; the
    // UI's commands are known by then, so every line of the script is checked.
    engine::UiScriptCommands::Register();
    CheckScreenshotFolders(cl);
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
        auto null = std::make_unique<engine::NullRenderer>(ScreenshotWidth, ScreenshotHeight);
        // The trace's render statistics count text pixels as a window would.
        null->SetDetailedStats(cl.trace.has_value());
        renderer = std::move(null);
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
    engine::MobileAds::LoadSettings(engine::Application::PersistentDataPath() / engine::MobileAds::SettingsFileName,
                                    [](const std::string& key, double& value, double fallback) {
                                        return ValueRanges::Apply(key, value, fallback,
                                                                  engine::MobileAds::SettingsFileName);
                                    });

    engine::FrameLoop::Options options;
    options.fixedDeltaTime = cl.fixedDt;
    options.maxFrames = cl.frames;
    options.maxSeconds = cl.seconds;
    engine::FrameLoop loop(options);
    if (window) {
        loop.SetEventPump([] { return engine::PumpSdlEvents(); });
        loop.SetPresentWaits(window->WaitsForVsync());
    }
    if (script) {
        loop.SetInputScript(std::move(*script));
    }

    // Screenshots render the frame offscreen at their moment of game time.
    // A screenshot that is not written fails the run: the first failure ends it.
    auto pending = std::make_shared<std::vector<Screenshot>>(cl.screenshots);
    auto failure = std::make_shared<std::string>();
    if (!pending->empty()) {
        loop.AddAfterFrame([pending, failure] {
            double now = engine::Time::TimeSinceStart();
            for (auto it = pending->begin(); it != pending->end();) {
                if (now + 1e-9 >= it->seconds) {
                    if (engine::Screenshot::Save(engine::Scene::Current(), it->file, ScreenshotWidth,
                                                 ScreenshotHeight)) {
                        engine::Log::Info("Screenshot written to " + it->file);
                    } else if (failure->empty()) {
                        *failure = "cannot write screenshot " + it->file + " (bugarena.log has the reason)";
                        engine::Application::RequestQuit();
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
    loop.SetRender([&screen] {
        engine::SceneRenderer::Render(engine::Scene::Current(), screen);
        engine::RenderMeter::Shared().AfterFrame(screen);
    });

    // Declared after everything the scene uses, so that it ends first, also on an exception.
    RunTeardown teardown;
    BuildMainScene();
    loop.Run();
    if (failure->empty() && !pending->empty()) {
        char text[160];
        std::snprintf(text, sizeof text, "the run ended at %.2f s of game time, before the screenshot at %.2f s: ",
                      engine::Time::TimeSinceStart(), pending->front().seconds);
        *failure = text + pending->front().file;
    }

    if (!failure->empty()) {
        throw std::runtime_error(*failure);
    }
    return 0;
}
