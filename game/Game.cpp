/*
 * Starts the game's managers in order, joins them with callbacks, and drives the program from
 * lobby connection to battle as a state machine. Activate finds the Game in the scene and runs
 * Initialize; after Run, each Update makes one step through StepState, and SwitchState goes on
 * into the next state at once. The machine polls: lobby changes come in through TakeLobbyChange,
 * while update answers, loading progress, the room link and the battle are asked in the states
 * that wait on them. RequestRooms only sets a flag, which SearchRoom spends. Shutdown takes the
 * managers down again.
 */
#include "game/Game.h"

#include "battle/GameManager.h"
#include "battle/PlayersManager.h"
#include "battle/ScoreboardManager.h"
#include "battle/camera/CameraSettings.h"
#include "battle/evolution/EvolutionManager.h"
#include "battle/evolution/EvolutionUpgrade.h"
#include "battle/players/LocalPlayer.h"
#include "bots/AiManager.h"
#include "core/Exceptions.h"
#include "core/LoadingProgressManager.h"
#include "core/ResourcesManager.h"
#include "core/UserDataStorage.h"
#include "core/tools/DateTimeOffset.h"
#include "core/tools/KestuPoolManager.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/render/RenderMeter.h"
#include "frontend/controls/BattleControlsUIHolder.h"
#include "frontend/controls/ControlsManager.h"
#include "frontend/services/AdsManager.h"
#include "frontend/services/AnaliticsManager.h"
#include "frontend/ui/BattleFrontend.h"
#include "frontend/ui/EvolutionFeed.h"
#include "frontend/ui/LanguageManager.h"
#include "frontend/ui/LoadingForm.h"
#include "frontend/ui/LoginForm.h"
#include "frontend/ui/LogsManager.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/MessageWindow.h"
#include "frontend/ui/ScoreBoard.h"
#include "frontend/ui/SelectBodyForm.h"
#include "frontend/ui/SystemForm.h"
#include "game/GameDataStorage.h"
#include "game/UpdateManager.h"
#include "weapons/ArmoryManager.h"

#include <array>
#include <cstdio>

namespace {

// The real lobby link behind Game's narrow view of it.
class ServerLinkAdapter final : public ILobbyLink {
public:
    LinkState State() const override { return link_.State(); }
    std::optional<LinkState> TakeStateChange() override { return link_.TakeStateChange(); }
    void Connect() override { link_.Connect(); }
    void RequestGameRoom() override { link_.RequestGameRoom(); }
    bool IsRoomsListAvailable() const override { return link_.IsRoomsListAvailable(); }
    GameRoomProperties GetRoom(int index) const override { return link_.GetRoom(index); }

private:
    NetworkManager::ServerLink link_;
};

// Holds the one replaceable factory. It is a local static, so it is built on first use and the
// returned reference stays valid between calls; while it is empty, Initialize makes a
// ServerLinkAdapter.
std::function<std::unique_ptr<ILobbyLink>()>& LobbyLinkFactory() {
    static std::function<std::unique_ptr<ILobbyLink>()> factory;
    return factory;
}

// Runs the operation on the battle manager of the moment (none outside a battle).
template <class Operation>
void OnBattle(Operation operation) {
    if (::GameManager* manager = Game::GameManager()) {
        operation(*manager);
    }
}

// Fills the test panel's operations. The battle ones go through OnBattle, which looks the manager
// up at the press, so a button pressed outside a battle does nothing instead of using an old
// pointer.
void WireTestPanel() {
    SystemForm::Operations& ops = SystemForm::Ops();
    ops.KillLocalPlayer = [] { OnBattle([](::GameManager& battle) { battle.KillLocalPlayer(); }); };
    ops.SetEvalutionPoints = [] { OnBattle([](::GameManager& battle) { battle.SetEvalutionPoints(); }); };
    ops.SetType = [](BodyType type) { OnBattle([type](::GameManager& battle) { battle.SetType(type); }); };
    ops.UpdateConfigData = [] {
        if (UpdateManager* update = UpdateManager::Instance()) {
            update->ForceConfigurationUpdate();
        }
        OnBattle([](::GameManager& battle) { battle.UpdateLocalPlayersType(); });
    };
    ops.RestartRound = [] { OnBattle([](::GameManager& battle) { battle.RestartRound(); }); };
    ops.CreateNewGameConfig = [] { UpdateManager::CreateConfig(); };
    ops.SetGodMode = [](bool value) {
        OnBattle([value](::GameManager& battle) { battle.SetLocalPlayerInvulnerable(value); });
    };
    ops.Exit = [] { engine::Application::RequestQuit(); };
    ops.SetControlsType = [](PlayerControlsType type) { ControlsManager::SetControlsType(type); };
}

// A bot takes one of the options its evolution offers.
class BotEvolution final : public IAiEvolution {
public:
    int OfferedOptions(BattlePlayer& player) override {
        const EvolutionProgress progress = Progress(player);
        return progress.EvolutionUpgrade ? static_cast<int>(progress.EvolutionUpgrade->AvailableUpgrades().size()) : 0;
    }
    void ApplyOption(BattlePlayer& player, int index) override {
        // The progress is read afresh, so the offer may differ from the one OfferedOptions
        // counted. Hence the range check here: with three options, indexes 0 to 2 are applied, and
        // 3 or -1 is ignored.
        const EvolutionProgress progress = Progress(player);
        if (progress.EvolutionUpgrade && index >= 0 &&
            index < static_cast<int>(progress.EvolutionUpgrade->AvailableUpgrades().size())) {
            progress.EvolutionUpgrade->Evaluate(
                progress.EvolutionUpgrade->AvailableUpgrades()[static_cast<std::size_t>(index)]);
        }
    }

private:
    static EvolutionProgress Progress(BattlePlayer& player) {
        const EvolutionManager* evolution = EvolutionManager::Instance();
        // Without an evolution manager the default progress is returned, which the two methods
        // above check for an upgrade before they use it.
        return evolution != nullptr ? evolution->GetEvolutionProgress(player) : EvolutionProgress{};
    }
};

// The battle screen's upgrade bar, the controls overlay's refill and the bots read evolution here.
void WireEvolutionReaders() {
    // The initialisers are positional: the local player's provider, subscribe, unsubscribe, then
    // the progress reader. Each looks its manager up when called, so the feed can stay wired while
    // the managers come and go.
    EvolutionFeed::Current() = {[]() -> IPlayerEvolutionProvider* {
                                    PlayersManager* players = PlayersManager::Instance();
                                    return players != nullptr ? players->LocalBattlePlayer() : nullptr;
                                },
                                [](const void* owner, const EvolutionFeed::Listener& listener) {
                                    if (EvolutionManager* evolution = EvolutionManager::Instance()) {
                                        evolution->Subscribe(owner, listener);
                                    }
                                },
                                [](const void* owner) {
                                    if (EvolutionManager* evolution = EvolutionManager::Instance()) {
                                        evolution->Unsubscribe(owner);
                                    }
                                },
                                [](const IPlayerEvolutionProvider& player) {
                                    const EvolutionManager* evolution = EvolutionManager::Instance();
                                    return evolution != nullptr ? evolution->GetEvolutionProgress(player)
                                                                : EvolutionProgress{};
                                }};
    BattleControlsUIHolder::Links& links = BattleControlsUIHolder::BattleLinks();
    links.SubscribeEvolution = [](const void* owner, const std::function<void()>& listener) {
        if (EvolutionManager* evolution = EvolutionManager::Instance()) {
            evolution->Subscribe(owner, listener);
        }
    };
    links.UnsubscribeEvolution = [](const void* owner) {
        if (EvolutionManager* evolution = EvolutionManager::Instance()) {
            evolution->Unsubscribe(owner);
        }
    };
    // Static because AiManager is handed its address, which has to stay valid after this function
    // returns.
    static BotEvolution bots;
    if (AiManager* manager = AiManager::Instance()) {
        manager->SetEvolution(&bots);
    }
}

// The local player's evolution after every change, for the end-to-end checks.
void TraceEvolution() {
    // Leaves before the progress is read and the JSON is built, so the listener costs next to
    // nothing when no trace is open.
    if (!engine::Trace::IsOpen()) {
        return;
    }
    const EvolutionManager* evolution = EvolutionManager::Instance();
    const PlayersManager* players = PlayersManager::Instance();
    const BattlePlayer* local = players != nullptr ? players->LocalBattlePlayer() : nullptr;
    if (evolution == nullptr || local == nullptr) {
        return;
    }
    const EvolutionProgress progress = evolution->GetEvolutionProgress(*local);
    nlohmann::json offer = nlohmann::json::array();
    if (progress.EvolutionUpgrade) {
        for (const auto& option : progress.EvolutionUpgrade->AvailableUpgrades()) {
            offer.push_back({{"id", option.Id}, {"type", static_cast<int>(option.Type)}});
        }
    }
    engine::Trace::Write("evolution", {{"points", progress.CurrentPoints},
                                       {"target", progress.TargetPoints},
                                       {"level", progress.CurrentLevel},
                                       {"body", static_cast<int>(local->GetBodyType())},
                                       {"offer", offer}});
}

const char* LinkStateName(ILobbyLink::LinkState state) {
    switch (state) {
    case ILobbyLink::LinkState::None:
        return "None";
    case ILobbyLink::LinkState::Connecting:
        return "Connecting";
    case ILobbyLink::LinkState::Connected:
        return "Connected";
    case ILobbyLink::LinkState::Error:
        return "Error";
    }
    // Reached only by a value outside the enumeration; the debug row then shows an empty name.
    return "";
}

const char* RoomLinkStateName(GameManager::LinkState state) {
    switch (state) {
    case GameManager::LinkState::None:
        return "None";
    case GameManager::LinkState::Connecting:
        return "Connecting";
    case GameManager::LinkState::Connected:
        return "Connected";
    case GameManager::LinkState::Disconnected:
        return "Disconnected";
    case GameManager::LinkState::Error:
        return "Error";
    }
    return "";
}

} // namespace

::KestuPoolManager* Game::KestuPoolManager() { return ::KestuPoolManager::Main(); }

CameraSettings* Game::MainCamera() { return CameraSettings::Main(); }

void Game::SetKestuPoolManager(::KestuPoolManager* pool) { ::KestuPoolManager::SetMain(pool); }

double Game::Time() { return engine::Time::RealtimeSinceStartup(); }

// Has to be called before Activate to have an effect, since Initialize consults the factory once,
// when it creates serverLink_.
void Game::SetLobbyLinkFactory(std::function<std::unique_ptr<ILobbyLink>()> factory) {
    LobbyLinkFactory() = std::move(factory);
}

void Game::Deactivate() {
    SceneSingleton<Game>::Deactivate();
    gameManager_.Reset();
    // Initialize only ever clears this flag, so it is put back to true here for the next
    // activation to start from.
    IsTestMode = true;
}

// Takes the managers down in the reverse of the order in which Initialize brought them up, so a
// manager goes before those activated ahead of it. Two steps stand apart: the resources are
// unloaded first, and gameManager_ is let go last, in Deactivate. A manager added to Initialize
// needs its mirrored place here.
void Game::Shutdown() {
    ResourcesManager::UnloadResources();
    AiManager::Deactivate();
    EvolutionManager::Deactivate();
    PlayersManager::Deactivate();
    ScoreboardManager::Deactivate();
    LogsManager::Deactivate();
    AdsManager::Deactivate();
    ControlsManager::Deactivate();
    ArmoryManager::Deactivate();
    UpdateManager::Deactivate();
    LoadingProgressManager::Deactivate();
    LanguageManager::Deactivate();
    AnaliticsManager::Deactivate();
    UserDataStorage::Deactivate();
    GameDataStorage::Deactivate();
    Deactivate();
}

void Game::Activate() {
    // The lambda supplies the instance to install: the Game component has to be in the current
    // scene already, and activation ends in an exception when it is not.
    Game& game = Install("Game is already active.", []() -> Game& {
        Game* found = engine::Scene::Current().FindObjectOfType<Game>();
        if (found == nullptr) {
            throw InvalidOperationException("Game is not in the scene");
        }
        return *found;
    });
    game.Initialize();
}

void Game::Initialize() {
    // Test mode survives only in a debug build; in others the hot keys in Update are off from here
    // on.
    if (!engine::Application::IsDebugBuild()) {
        IsTestMode = false;
    }
    engine::Application::SetKeepScreenOn(true);
    GameDataStorage::Activate();
    UserDataStorage::Activate();
    UserDataStorage::AddAvailableBodies();
    ResourcesManager::LoadResources();

    // A factory set beforehand supplies the link; otherwise the real one is made. Connect is
    // called straight away, but its outcome is acted on only after Run, when StepState takes the
    // link's state changes.
    serverLink_ = LobbyLinkFactory() ? LobbyLinkFactory()() : std::make_unique<ServerLinkAdapter>();
    serverLink_->Connect();

    AnaliticsManager::SetTestModeSource([] { return Game::IsTestMode; });
    AnaliticsManager::Activate();
    LanguageManager::Activate();
    LoadingProgressManager::Activate();
    UpdateManager::Activate();
    ArmoryManager::Activate();
    ControlsManager::Activate();
    AdsManager::Activate();
    LogsManager::Activate();
    ScoreboardManager::Activate();

    gameManager_ = ::GameManager::Create();
    // These links are lookups, not stored pointers, so the battle sees each manager as it is at
    // the moment of the call. A missing instance stays a null pointer through the cast.
    gameManager_->Armory = [] { return static_cast<IBattleArmory*>(ArmoryManager::Instance()); };
    gameManager_->Bots = [] { return static_cast<IBattleBots*>(AiManager::Instance()); };
    gameManager_->Frontend = [] { return static_cast<IBattleFrontend*>(BattleFrontend::Instance()); };
    gameManager_->GameInBattle = [] {
        return Game::Instance() != nullptr && Game::Instance()->GameState() == GameState::Battle;
    };
    PlayersManager::Activate(gameManager_.Get());
    WireTestPanel();
    PlayersManager::Translate = [](const std::string& key) {
        LanguageManager* languages = LanguageManager::Instance();
        return languages != nullptr ? languages->GetTranslation(key) : key;
    };
    ScoreBoard::AnalyticsSink = [](const std::string&) {
        AnaliticsManager::TelvioEventBattlePlayerExpandsScoreboard();
    };
    LocalPlayer::BodyPlayReporter = [](BodyType type, double seconds) {
        // Analytics wants the body's name, so the type is searched for in the JSON name table; a
        // type without an entry there reports nothing.
        for (const auto& entry : JsonEnum<BodyType>::Names) {
            if (entry.value == type) {
                AnaliticsManager::TelvioEventBattlePlayerBodyTypePlay(std::string(entry.name), seconds);
            }
        }
    };
    EvolutionManager& evolution = EvolutionManager::Activate();
    // The manager serves as its own owner key for the trace listener, since a free function has no
    // object to stand for it.
    evolution.Subscribe(&evolution, TraceEvolution);
    // The players manager sees every body shown in the room; without it the registered players count.
    evolution.SetLockedTypesSource([&evolution] {
        const PlayersManager* players = PlayersManager::Instance();
        return players != nullptr ? players->GetLockedTypes() : evolution.GetUnavailableTypes();
    });
    // Has to come before WireEvolutionReaders, which skips the bots when there is no AiManager
    // instance; in the other order they would be left without their evolution options.
    AiManager::Activate();
    WireEvolutionReaders();
    MenuManager::Create();
    MenuManager::SetLoginHandler([] {
        if (Game* game = Instance()) {
            game->RequestRooms();
        }
    });

    // The hook captures this, so its id is kept for OnDestroy to remove it before the object is
    // gone.
    quitHook_ = engine::Application::AddQuitHook(engine::Application::QuitOrder::Game, [this] { OnApplicationQuit(); });
    engine::Trace::Write("game_activated");
}

// Until this is called Update leaves the state machine alone, so the managers can be activated and
// wired without a state change in between.
void Game::Run() {
    MenuManager::Activate();
    isRunning_ = true;
    engine::Trace::Write("game_run", {{"state", GameStateName(gameState_)}});
}

// A request counts only in the two states whose step is SearchRoom; in others it is dropped, so a
// late press cannot start a search during a battle.
void Game::RequestRooms() {
    if (gameState_ == ::GameState::ReadyToConnect || gameState_ == ::GameState::ReadyToReconnect) {
        isGameRoomRequested_ = true;
    }
}

void Game::Subscribe(const void* owner, const std::function<void()>& listener) {
    stateChanged_.AddAndCall(owner, listener);
}

void Game::Unsubscribe(const void* owner) { stateChanged_.Remove(owner); }

void Game::Update() {
    if (isRunning_) {
        ProcessState();
    }
    if (IsTestMode) {
        CheckTestHotKeys();
    }
}

void Game::OnDestroy() {
    // Zero stands for no hook: an object that was never initialised, or was already cleaned up,
    // has nothing to remove.
    if (quitHook_ != 0) {
        engine::Application::RemoveQuitHook(quitHook_);
        quitHook_ = 0;
    }
}

// Runs once per Update and once more for each state change, since SwitchState calls it too. The
// managers below can therefore be updated several times in one frame, and ticks_ counts steps, not
// frames.
void Game::ProcessState() {
    ++ticks_;
    if (auto* loading = LoadingProgressManager::Instance()) {
        loading->Update();
    }
    if (auto* armory = ArmoryManager::Instance()) {
        armory->Update();
    }
    if (auto* controls = ControlsManager::Instance()) {
        controls->Update();
    }
    UserDataStorage::UpdateGameTimer();
    if (auto* ai = AiManager::Instance()) {
        ai->Update();
    }
    StepState();
}

// Enters the state, steps it at once and only then notifies. The step may switch again, so calls
// nest: ConnectSocial moves straight on to ReadyToConnect, whose listeners are called first, and
// the outer notification then finds gameState_ at ReadyToConnect as well. After a call, gameState_
// need not be the state that was asked for.
void Game::SwitchState(::GameState state) {
    if (state == gameState_) {
        return;
    }
    // Set before EnterState and ProcessState, since the step switches on gameState_; the old value
    // there would run the state being left.
    gameState_ = state;
    engine::Trace::Write("game_state", {{"state", GameStateName(state)}});
    EnterState(state);
    ProcessState();
    stateChanged_.Notify();
}

void Game::EnterState(::GameState state) {
    MenuManager* menu = MenuManager::Instance();
    switch (state) {
    case ::GameState::NoConnection:
        // A replay that waited for the lobby ends here; the retry leads to the login form.
        isGameRoomRequested_ = false;
        replayAwaitsLobby_ = false;
        if (menu != nullptr) {
            // The retry only restarts the link. The machine leaves NoConnection later, when
            // StepState takes a change away from Error.
            menu->ShowConnectionErrorMessage("server_connection_error", [this] { serverLink_->Connect(); });
        }
        break;
    case ::GameState::Update: {
        UpdateManager& update = *UpdateManager::Instance();
        update.CheckGameUpdates();
        if (update.UpdateState() == UpdateType::Soft || update.UpdateState() == UpdateType::Hard) {
            engine::Log::Warning("This version (" + std::to_string(Version) + ") is out of date: the current one is " +
                                 std::to_string(update.ActualVersion()) + ", the oldest still allowed " +
                                 std::to_string(update.MinimalVersion()));
        }
        break;
    }
    case ::GameState::ReadyToConnect:
        if (menu != nullptr) {
            menu->TransitForm<LoginForm>(true, true, false);
        }
        break;
    case ::GameState::ReadyToReconnect:
        // A replay asks for a room by itself, where ReadyToConnect waits for the login form to
        // call RequestRooms.
        isGameRoomRequested_ = true;
        break;
    case ::GameState::ShowRooms:
        // The list has at least been reported available by now: LookingForGameRoom is the only
        // state that leads here, and it checks first. The first room is taken.
        gameManager_->OpenRoomConnection(serverLink_->GetRoom(0));
        break;
    case ::GameState::LookingForGameRoom:
        if (menu != nullptr) {
            menu->TransitForm<LoadingForm>(true, true, true);
        }
        // Relies on SearchRoom having called InitializeProgress just before it switched to this
        // state.
        LoadingProgressManager::Instance()->StartProgress();
        break;
    case ::GameState::None:
    case ::GameState::ConnectSocial:
    case ::GameState::Battle:
    case ::GameState::BattleFinished:
        break;
    }
}

void Game::StepState() {
    using LinkState = ILobbyLink::LinkState;
    switch (gameState_) {
    // The lobby's changes are taken one by one until one moves the machine, so that a retry
    // that failed before this step still passes through None and brings the dialog back.
    case ::GameState::None:
        do {
            if (lobbyState_ == LinkState::Error) {
                SwitchState(::GameState::NoConnection);
                return;
            }
            if (lobbyState_ == LinkState::Connected) {
                // None means no update answer yet, so the first connection passes through Update.
                // After a lost lobby the earlier answer still stands, and the machine goes
                // straight back to ReadyToConnect.
                bool checked = UpdateManager::Instance()->UpdateState() != UpdateType::None;
                SwitchState(checked ? ::GameState::ReadyToConnect : ::GameState::Update);
                return;
            }
        } while (TakeLobbyChange());
        break;
    case ::GameState::NoConnection:
        // Suppose the waiting changes are Connecting, then Error. The first pass sees the old
        // Error and takes Connecting; the second switches to None. The step there takes Error and
        // switches back, and entering NoConnection shows the dialog again. Skipping to the latest
        // change would see Error both times and show nothing.
        do {
            if (lobbyState_ != LinkState::Error) {
                SwitchState(::GameState::None);
                return;
            }
        } while (TakeLobbyChange());
        break;
    case ::GameState::ConnectSocial:
        SwitchState(::GameState::ReadyToConnect);
        break;
    case ::GameState::Update: {
        UpdateType answer = UpdateManager::Instance()->UpdateState();
        if (answer == UpdateType::Actual) {
            engine::Log::Info("Update checking has finished");
            SwitchState(::GameState::ConnectSocial);
        } else if (answer == UpdateType::Soft || answer == UpdateType::Hard) {
            // Asked again on each step while the answer stands, because this state is not left;
            // ShowUpdateMessage itself holds back while the window is open.
            ShowUpdateMessage(answer);
        }
        break;
    }
    case ::GameState::ReadyToConnect:
    case ::GameState::ReadyToReconnect:
        SearchRoom();
        break;
    case ::GameState::ShowRooms: {
        GameManager::LinkState room = gameManager_->RoomLinkState();
        LoadingProgressManager* loading = LoadingProgressManager::Instance();
        // A lost room is checked before the progress, so it ends the wait at once, even with the
        // loading bar half full. Only Error brings a message, and it is asked for after the
        // switch, which opens the login form; Disconnected goes back without a word.
        if (room == GameManager::LinkState::Disconnected || room == GameManager::LinkState::Error) {
            loading->StopProgress();
            SwitchState(::GameState::ReadyToConnect);
            if (room == GameManager::LinkState::Error && MenuManager::Instance() != nullptr) {
                MenuManager::Instance()->ShowConnectionErrorMessage("server_connection_error", [] {});
            }
        } else if (loading->Progress() >= 1.0F) {
            if (room == GameManager::LinkState::None) {
                SwitchState(::GameState::ReadyToConnect);
            } else if (room == GameManager::LinkState::Connected) {
                if (MenuManager* menu = MenuManager::Instance()) {
                    // The body choice is opened before the switch, so it has been asked for by the
                    // time the listeners hear of Battle.
                    menu->TransitForm<SelectBodyForm>(false, false, false);
                }
                SwitchState(::GameState::Battle);
            }
        }
        break;
    }
    case ::GameState::LookingForGameRoom:
        if (LoadingProgressManager::Instance()->Progress() >= 1.0F) {
            SwitchState(::GameState::ReadyToConnect);
        }
        if (serverLink_->IsRoomsListAvailable()) {
            SwitchState(::GameState::ShowRooms);
        }
        break;
    case ::GameState::Battle: {
        ::BattleState battle = gameManager_->BattleState();
        // Finished goes back to the login form, while Replay goes to the state that requests a new
        // room without a press. Other battle states leave the machine here.
        if (battle == ::BattleState::Finished) {
            SwitchState(::GameState::ReadyToConnect);
        } else if (battle == ::BattleState::Replay) {
            SwitchState(::GameState::ReadyToReconnect);
        }
        break;
    }
    case ::GameState::BattleFinished:
        break;
    }
}

// Shared step of ReadyToConnect and ReadyToReconnect. It first takes the waiting lobby changes,
// stopping at an Error, so what follows works with the latest known state. Then it spends the
// request flag, if one is set.
void Game::SearchRoom() {
    using LinkState = ILobbyLink::LinkState;
    do {
        if (lobbyState_ == LinkState::Error) {
            SwitchState(::GameState::NoConnection);
            return;
        }
    } while (TakeLobbyChange());
    if (!isGameRoomRequested_) {
        return;
    }
    // Set for a replay that found the lobby not connected. The request flag stays up meanwhile, so
    // each step comes back here until Connected arrives, and the search then starts once.
    if (replayAwaitsLobby_) {
        if (lobbyState_ != LinkState::Connected) {
            return;
        }
        replayAwaitsLobby_ = false;
    }
    isGameRoomRequested_ = false;
    // The branches below go by the state known before this Connect, since lobbyState_ changes only
    // in TakeLobbyChange. From ReadyToConnect with an unconnected lobby, the press has merely
    // restarted the link, and the player has to press again.
    LinkState noted = lobbyState_;
    serverLink_->Connect();
    if (noted == LinkState::Connected) {
        serverLink_->RequestGameRoom();
        // Prepared before the switch, because entering LookingForGameRoom starts this progress and
        // its first step reads it, both within the SwitchState call.
        LoadingProgressManager::Instance()->InitializeProgress(LoadBattleSeconds, true, {});
        SwitchState(::GameState::LookingForGameRoom);
    } else if (gameState_ == ::GameState::ReadyToReconnect) {
        // A replay has no login form to press again: its request waits for the restarted lobby
        // (an error leads to the dialog as ever).
        isGameRoomRequested_ = true;
        replayAwaitsLobby_ = true;
    }
}

// Takes a single change, so the loops that call it can judge each state in turn. When none is
// waiting, lobbyState_ keeps its value and false ends the loop.
bool Game::TakeLobbyChange() {
    std::optional<ILobbyLink::LinkState> change = serverLink_->TakeStateChange();
    if (!change) {
        return false;
    }
    lobbyState_ = *change;
    return true;
}

void Game::ShowUpdateMessage(UpdateType answer) {
    MenuManager* menu = MenuManager::Instance();
    // The update step calls this again and again, so an open window means there is nothing to do;
    // without the check the message would be requested on every step.
    if (menu == nullptr || !menu->MessageWindow || menu->MessageWindow->IsOpen()) {
        return;
    }
    // Nothing goes on from here: the only way on is a newer version, so the button quits.
    menu->ShowConnectionErrorMessage(answer == UpdateType::Hard ? "update_msg_required" : "update_msg_available", [] {
        engine::Application::RequestQuit();
        engine::Log::Info("Stop game");
    });
}

void Game::CheckTestHotKeys() {
    using engine::Input;
    using engine::KeyCode;
    // Written on every test-mode update, so a time scale set elsewhere lasts until the next one.
    // With the key held, one real second is 0.3 seconds of scaled time.
    engine::Time::SetTimeScale(Input::GetKey(KeyCode::LeftShift) ? 0.3F : 1.0F);
    int touches = Input::TouchCount();
    // Act on the frame in which the count becomes three or four, not on every frame it is held.
    bool becameThree = touches == 3 && lastTouchCount_ != 3;
    bool becameFour = touches == 4 && lastTouchCount_ != 4;
    // Stored after both comparisons, which need the previous count. For counts of 2, 3, 3, 4 over
    // four frames, becameThree is true on the second and becameFour on the fourth.
    lastTouchCount_ = touches;
    if ((Input::GetKeyUp(KeyCode::Alpha1) || becameThree) && gameState_ == ::GameState::Battle) {
        if (MenuManager* menu = MenuManager::Instance()) {
            menu->ShowSystemForm();
        }
    }
    if (Input::GetKeyUp(KeyCode::Space) || becameFour) {
        showDebugInfo_ = !showDebugInfo_;
    }
}

// The line break goes in front, so the finished text starts with an empty line.
void Game::AddRow(const std::string& value) { info_ += "\n" + value; }

// Rebuilds the text in info_ and returns a reference to it, so the next call overwrites what an
// earlier caller still holds. Rows that depend on the battle or the lobby link keep their label
// with an empty value when there is none.
const std::string& Game::DebugInfo() {
    info_.clear();
    ::GameManager* battle = gameManager_.Get();
    AddRow("Time: " + DateTimeOffset::UtcNow().ToString());
    AddRow(std::string("GameState: ") + GameStateName(gameState_));
    AddRow(std::string("ServerLinkState: ") + (serverLink_ ? LinkStateName(serverLink_->State()) : ""));
    AddRow(std::string("GameManagerState: ") + (battle != nullptr ? BattleStateName(battle->BattleState()) : ""));
    AddRow(std::string("RoomLinkState: ") + (battle != nullptr ? RoomLinkStateName(battle->RoomLinkState()) : ""));
    AddRow("1 - cheat menu (Battle only)");
    AddRow("3 - RoomLink generate error");
    AddRow("4 - RoomLink disconnect");
    // Nothing in this game counts protocol pool objects or AI states: the rows keep their places.
    AddRow("ProtocolPoolObjectsTotalCount:0");
    AddRow("ProtocolPoolObjectsCount: \n");
    AddRow("AiState: \n");
    const engine::RenderSecond& render = engine::RenderMeter::Shared().LastSecond();
    std::array<char, 96> row{};
    // snprintf cuts the row at 95 characters plus the terminator, so large numbers shorten the
    // text but cannot overrun the array.
    std::snprintf(row.data(), row.size(), "Render: %.0f draws, %.2f screens (max %.2f), %d textures/s",
                  render.drawCallsPerFrame, render.screensPerFrame, render.maxScreens, render.texturesCreated);
    AddRow(row.data());
    return info_;
}

void Game::OnApplicationQuit() {
    if (::GameManager* battle = gameManager_.Get()) {
        battle->CloseRoomConnection();
        // Set directly and not through SwitchState, so quitting neither enters a state, nor steps
        // the machine, nor calls listeners.
        gameState_ = ::GameState::None;
    }
}
