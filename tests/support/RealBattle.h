#pragma once

// The whole game in a battle, wired as the headless client runs it: the stand-in server on
// loopback (its lobby and a room), the game's main scene and state machine logged in through
// its screens, the state broadcasts and shots on (so every outgoing record goes through the room
// link to the room), Map_0, the armory registry, the bots of the room manager, the scene drawn
// by the game's scene renderer into the null backend and sound on the null audio backend.
//
// The managers of the game start once per process, so one battle serves a whole binary.
#include "app/MainScene.h"
#include "battle/GameManager.h"
#include "battle/players/PlayersManager.h"
#include "engine/Application.h"
#include "engine/FrameLoop.h"
#include "engine/InputScript.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TaskPool.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiScriptCommands.h"
#include "engine/world/SceneRenderer.h"
#include "game/Game.h"
#include "network/NetworkManager.h"
#include "server/GameServer.h"

#include <unistd.h>

#include <asio.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace realbattle {

constexpr double Dt = 1.0 / 60.0;

// Long rounds, so that a benchmark never reaches the end; a short warm-up.
inline constexpr const char* GameData =
    R"({"NetworkActivated":true,"DefaultWarmingTimeSeconds":2,"DefaultRoundTimeSeconds":3000})";

// Login with a nickname, then the Armored body, retried until the screens are there.
inline std::string LoginScript() {
    std::string script = "5.0 mouse_move 640 390\n5.0 mouse_down 0\n5.1 mouse_up 0\n5.2 type Beetle\n5.4 key return\n";
    for (int at = 6; at <= 40; ++at) {
        script += std::to_string(at) + ".0 click LoginButton\n";
        script += std::to_string(at) + ".5 click BodySlot_Armored\n";
    }
    return script;
}

class Battle {
public:
    Battle() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::Log::SetEchoToStderr(false);
        StartServer();
        folder_ = std::filesystem::temp_directory_path() / ("bugarena-real-battle-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "UserData.dat") << R"({"CompleteTutorialsRaw":["TutorialPlay","TutorialSettings"]})";
        std::ofstream(folder_ / "GameData.json") << GameData;
        engine::Application::ResetForTests();
        engine::Application::SetPersistentDataPath(folder_);
        NetworkManager::SetLobbyEndpoint("127.0.0.1", server_->LobbyPort());
        engine::Renderer::SetActive(&renderer);
        engine::AudioBackend::SetActive(&audio);
        engine::UiScriptCommands::Register();
        engine::FrameLoop::Options options;
        options.fixedDeltaTime = Dt;
        loop = std::make_unique<engine::FrameLoop>(options);
        loop->SetInputScript(engine::InputScript::Parse(LoginScript()));
        loop->SetRender([this] { engine::SceneRenderer::Render(engine::Scene::Current(), renderer); });
        BuildMainScene();
        // Frames at about real pace while the sockets work, until the round runs with its bots.
        for (int i = 0; i < 60 * 60 && !InRound(); ++i) {
            loop->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!InRound()) {
            const std::string where = Where();
            StopServer();
            std::filesystem::remove_all(folder_);
            throw std::runtime_error("the battle did not start: " + where);
        }
        Game::GameManager()->SetLocalPlayerInvulnerable(true);
        // The script's retries are done with: the screens they look for are gone.
        loop->SetInputScript(engine::InputScript::Parse(""));
    }

    ~Battle() {
        engine::Application::Quit();
        engine::TaskPool::Shutdown();
        engine::Scene::Current().Clear();
        Game::Shutdown();
        loop.reset();
        engine::Renderer::SetActive(nullptr);
        engine::AudioBackend::SetActive(nullptr);
        StopServer();
        std::filesystem::remove_all(folder_);
    }

    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    // The round runs, the local player fights and the room manager's bots are in play.
    static bool InRound() {
        GameManager* battle = Game::GameManager();
        PlayersManager* players = PlayersManager::Instance();
        return battle != nullptr && players != nullptr && battle->BattleState() == BattleState::Started &&
               players->LocalBattlePlayer() != nullptr && players->GetLockedTypes().size() >= 5;
    }

    void Frame() { loop->RunFrame(); }
    // Lets the broadcast thread send what the frame queued, as the time between two frames of
    // the real game does (the frames here run many times faster than the clock they keep).
    static void LetBroadcastsGo() {
        if (GameManager* battle = Game::GameManager()) {
            battle->RoomLink().WaitForBroadcasts(0.1);
        }
    }

    engine::NullRenderer renderer{1280, 720};
    engine::NullAudioBackend audio;
    std::unique_ptr<engine::FrameLoop> loop;

    // The game state, the battle state and the players, for a start that failed.
    static std::string Where() {
        std::string where = Game::Instance() != nullptr ? GameStateName(Game::Instance()->GameState()) : "no game";
        if (GameManager* battle = Game::GameManager()) {
            where += ", battle state " + std::to_string(static_cast<int>(battle->BattleState()));
        }
        if (PlayersManager* players = PlayersManager::Instance()) {
            where += ", " + std::to_string(players->GetLockedTypes().size()) + " bodies";
        }
        return where;
    }

private:
    void StopServer() {
        if (server_) {
            asio::post(io_, [this] {
                server_->Stop();
                io_.stop();
            });
        }
        if (serverThread_.joinable()) {
            serverThread_.join();
        }
        server_.reset();
    }

    void StartServer() {
        server::GameServer::Options options;
        server_ =
            std::make_unique<server::GameServer>(io_, options, server::GameServer::Clock{}, [](const std::string&) {});
        std::string error;
        if (!server_->Start(error)) {
            throw std::runtime_error("the server did not start: " + error);
        }
        serverThread_ = std::thread([this] { io_.run(); });
    }

    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
    std::unique_ptr<server::GameServer> server_;
    std::thread serverThread_;
    std::filesystem::path folder_;
};

} // namespace realbattle
