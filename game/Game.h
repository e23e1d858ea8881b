#pragma once

#include "core/ListenerList.h"
#include "core/LoadingProgressManager.h"
#include "core/SceneSingleton.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/GameState.h"
#include "game/ILobbyLink.h"
#include "game/UpdateManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CameraSettings;
class GameManager;
class KestuPoolManager;

// Root of the running application: brings up every store and manager in a fixed order, ticks
// the per-frame managers and runs the GameState machine from the lobby to the battle and back.
class Game : public engine::Component, public SceneSingleton<Game> {
public:
    static constexpr float LoadBattleSeconds = 20.0F;
    static constexpr float LoadMainSeconds = LoadingProgressManager::LoadMainSeconds;

    // On in debug builds only (cleared by Initialize otherwise).
    static inline bool IsTestMode = true;
    static inline int Version = 0;

    static ::GameManager* GameManager() { return gameManager_.Get(); }
    // The scene-object pool every pooled object returns to.
    static ::KestuPoolManager* KestuPoolManager();
    // The camera rig's follow settings of the main scene, or null.
    static CameraSettings* MainCamera();
    static void SetKestuPoolManager(::KestuPoolManager* pool);
    // Real seconds since the application started, unaffected by the time scale.
    static double Time();

    // Finds the Game component in the scene, stores it and runs the start-up; a second call throws.
    static void Activate();
    // Replaces how the lobby link is made (tests); nullptr restores the real one.
    static void SetLobbyLinkFactory(std::function<std::unique_ptr<ILobbyLink>()> factory);
    // Forgets the instance and the battle manager; the next Activate starts afresh.
    static void Deactivate();
    // Deactivates the plain-object managers and the stores in the reverse of the start-up order,
    // after the scene is gone, so that no manager outlives one it is subscribed to.
    static void Shutdown();

    // Activates the menus and starts the per-frame step.
    void Run();
    // Asks for a room search; taken once by the login screen's step. A press that arrives while a
    // search is already under way (the login form still fading out) is dropped.
    void RequestRooms();
    void Subscribe(const void* owner, const std::function<void()>& listener);
    void Unsubscribe(const void* owner);
    ::GameState GameState() const { return gameState_; }
    ILobbyLink& ServerLink() const { return *serverLink_; }
    bool IsRunning() const { return isRunning_; }
    bool ShowDebugInfo() const { return showDebugInfo_; }
    // The overlay's text, rebuilt on each call.
    const std::string& DebugInfo();
    // Runs of the manager ticks so far (diagnostics and tests).
    std::int64_t TickCount() const { return ticks_; }
    // The quit hook: closes the room connection and sets the state to None directly.
    void OnApplicationQuit();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Initialize();
    void SwitchState(::GameState state);
    void ProcessState();
    void EnterState(::GameState state);
    void StepState();
    void SearchRoom();
    // Takes the lobby link's next reported change into lobbyState_; false when none waits.
    bool TakeLobbyChange();
    // An out-of-date version stops the game in Update: the message says what the player must do
    // and is put back if the back key closed it.
    void ShowUpdateMessage(UpdateType answer);
    void CheckTestHotKeys();
    void AddRow(const std::string& value);

    ::GameState gameState_ = ::GameState::None;
    std::unique_ptr<ILobbyLink> serverLink_;
    // The lobby link's state as the steps have seen it, one reported change at a time.
    ILobbyLink::LinkState lobbyState_ = ILobbyLink::LinkState::None;
    bool isGameRoomRequested_ = false;
    // A replay's request waits for the lobby connection it restarted.
    bool replayAwaitsLobby_ = false;
    bool isRunning_ = false;
    bool showDebugInfo_ = false;
    int lastTouchCount_ = 0;
    int quitHook_ = 0;
    std::string info_;
    std::int64_t ticks_ = 0;
    ListenerList stateChanged_;

    static inline engine::Handle<::GameManager> gameManager_;
};
