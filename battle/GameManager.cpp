/*
 * Runs one battle on a client, from opening the room connection to the forms after the round. Two
 * flows meet here: Update steps a state machine driven by the room link, the round clock and the
 * loading progress, while routines started by OpenRoomConnection move records between the link's
 * queues and the players, armory and frontend. Both share roomLink_ and isActivated, so Initialize
 * stops old routines before it replaces the link. Kills and deaths are counted in the room's data,
 * from which the score rows are built.
 */
#include "battle/GameManager.h"

#include "battle/BattleLayers.h"
#include "battle/ScoreboardManager.h"
#include "battle/arena/Map.h"
#include "battle/evolution/EvolutionManager.h"
#include "battle/players/BattlePlayer.h"
#include "battle/view/BugBodySkin.h"
#include "core/Exceptions.h"
#include "core/GameDataView.h"
#include "core/LoadingProgressManager.h"
#include "core/ResourcesManager.h"
#include "core/tables/BodiesDataConfig.h"
#include "core/tables/MapsDataConfig.h"
#include "core/tables/StatsModifier.h"
#include "core/tables/StatsModifierType.h"
#include "core/tools/KestuPoolManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "network/NetworkManager.h"
#include "network/records/ArmoryObjectData.h"
#include "network/records/ArmoryObjectState.h"
#include "network/records/BattleMessageData.h"
#include "network/records/DamageReceivedData.h"
#include "network/records/KillData.h"
#include "network/records/PlayerRespawnData.h"
#include "network/records/PlayerStateData.h"

#include <algorithm>
#include <random>

namespace {

// The inbound queues in the order the incoming routine serves them.
enum Queue {
    // The values are the case labels of HandleIncoming and the scan order of
    // ProcessIncomingDataWork, so moving one changes which records are applied first. Users come
    // before states, so that within a pass a player is registered before the state records that
    // name it.
    IncomingUsers,
    OutgoingUsers,
    PlayersStateData,
    ArmoryObjects,
    ArmoryObjectsStates,
    KillDataQueue,
    PlayersRespawnData,
    DamageReceivedDataQueue,
    IncomingMapData,
    BattleMessages,
    QueueCount
};

// Without game data the answer is no, and OpenRoomConnection then starts neither the sender nor
// the absence check.
bool NetworkActivated() {
    const IGameData* settings = GameDataView::Current();
    return settings != nullptr && settings->NetworkActivated();
}

int RoomConnectionLimit() {
    const IGameData* settings = GameDataView::Current();
    return settings != nullptr ? settings->DefaultRoomConnectionLimit() : 5;
}

// Claims go out one second sooner than RoomManagerClaimTime, so that the next one is sent before
// that time has passed. With no network manager the period is 4 - 1 = 3 s.
double ClaimPeriod() {
    const NetworkManager* network = NetworkManager::Instance();
    return (network != nullptr ? network->RoomManagerClaimTime : 4) - 1.0;
}

void RefreshScoreboard() {
    if (ScoreboardManager* scoreboard = ScoreboardManager::Instance()) {
        scoreboard->RefreshScoreboardData();
    }
}

void BuildGameManager(engine::SceneObject& root) {
    root.AddComponent<GameManager>()->PlayersLayer = BattleLayers::PlayersMask;
}

} // namespace

const engine::Template& GameManager::RegisterTemplate() {
    return engine::TemplateRegistry::Register(ResourcesManager::SystemFolder, TemplateName, BuildGameManager);
}

// The factory builds the object from the template ResourcesManager has, or else from the
// code-built one registered on the spot. Initialize runs after that, so the returned manager
// already has a room link; most methods use roomLink_ without a null test.
GameManager* GameManager::Create() {
    GameManager& manager = Install("GameManager already created and activated", []() -> GameManager& {
        const engine::Template* prototype = ResourcesManager::GetGameManager();
        if (prototype == nullptr) {
            prototype = &RegisterTemplate();
        }
        GameManager* made = prototype->Instantiate()->GetComponent<GameManager>();
        if (made == nullptr) {
            throw InvalidOperationException("The battle manager template has no GameManager");
        }
        return *made;
    });
    manager.Initialize();
    return &manager;
}

// Brings back the state of a fresh battle, on creation and again for each room connection. A new
// field that lasts for one battle must be reset here, or its value leaks into the next one.
void GameManager::Initialize() {
    // What an earlier room connection left running (its link lost while loading never reached a
    // round end) must not outlive it: its routines, its link and its players.
    for (const engine::RoutineHandle& routine : work) {
        StopRoutine(routine);
    }
    work.clear();
    // The old link is told to disconnect before Clear drops the players, and both happen before
    // the new link takes its place.
    if (roomLink_) {
        roomLink_->Disconnect();
        Clear();
    }
    roomLink_ = std::make_unique<NetworkManager::RoomLink>();
    if (Map* map = currentMap.Get()) {
        map->GetSceneObject().GetScene().Destroy(&map->GetSceneObject());
    }
    currentMap.Reset();
    replayBattle = false;
    // Each battle gives its player the whole time to choose a body.
    playerAFKAccumulatorTime = 0.0F;
    isRoomClosed = false;
    isAISpawned = false;
    networkPlayersCount = 0;
    battleState_ = ::BattleState::None;
    IsBattleLoaded = false;
    IsPlayerReadyToPlay = false;
    mapCreationFailed = false;
    missingMapReported = false;
    connectionLost_ = false;
    damagedMap_.clear();
    if (IBattleFrontend* frontend = FrontendOutlet()) {
        frontend->ClearLogs();
    }
    ScoreboardManager::Clear();
    if (KestuPoolManager* pool = KestuPoolManager::Main()) {
        pool->ClearPool();
    }
    // Set last: it opens the state machine in Update and keeps the routine loops running, so both
    // find everything above already reset.
    isActivated = true;
}

// Initialize must come first: it stops and empties work, and sets isActivated, without which the
// routine loops would end at once. Reading records and sending claims run in either mode; sending
// states and removing absent players are for a networked game only.
void GameManager::OpenRoomConnection(const NetworkManager::ServerLink::GameRoomProperties& room, const std::string&) {
    Initialize();
    work.push_back(StartRoutine(ProcessIncomingDataWork()));
    work.push_back(StartRoutine(SendManagerClaimWork()));
    if (NetworkActivated()) {
        work.push_back(StartRoutine(ProcessOutgoingDataWork()));
        work.push_back(StartRoutine(CheckAbsentPlayersWork()));
    }
    // The pump is announced before Connect, so that records arriving with the connection find a
    // reader.
    roomLink_->SetInboundPumped(true);
    roomLink_->Connect(room);
}

// Can run twice for one battle: ProcessRound calls it when the clock runs out, and EnterState
// again on Finishing. The link object itself stays, so the score code can still read the local id
// from its room data.
void GameManager::CloseRoomConnection() {
    roomLink_->Disconnect();
    // Nothing reads the queues any more: what waits there goes back to the pool.
    roomLink_->SetInboundPumped(false);
    for (const engine::RoutineHandle& routine : work) {
        StopRoutine(routine);
    }
    work.clear();
}

// A state forced by a test wins over the link's own. Update then leaves the state machine alone,
// so the forced value drives no transition.
GameManager::LinkState GameManager::RoomLinkState() const {
    if (roomLinkStateForTests_) {
        return *roomLinkStateForTests_;
    }
    return roomLink_->State();
}

// While the room data holds no local id, the negative id takes its place, so callers can look up
// or compare ids without a test of their own.
ObjectId GameManager::LocalUserId() const {
    const std::optional<ObjectId>& id = roomLink_->Data().LocalUserId();
    return id.has_value() ? *id : ObjectId::Negative();
}

std::size_t GameManager::RunningRoutines() const {
    return static_cast<std::size_t>(
        std::count_if(work.begin(), work.end(), [](const engine::RoutineHandle& h) { return h.IsRunning(); }));
}

void GameManager::Update() {
    if (isActivated && !roomLinkStateForTests_) {
        ProcessState();
    }
    if (PlayersManager* players = PlayersManager::Instance()) {
        players->TracePlayers();
        players->FlushDropLog();
    }
}

void GameManager::OnDestroy() {
    work.clear();
    roomLink_.reset();
}

// ---- the state machine ----

void GameManager::SwitchState(::BattleState state) {
    // Transitions go through here, and a request for the present state is dropped, so that the
    // one-time effects of EnterState do not repeat. battleState_ changes before EnterState, and
    // the final ProcessState steps the new state in the same frame. Calls can therefore nest, as
    // when Prewarming with its warm-up already over goes straight on to Started.
    if (state == battleState_) {
        return;
    }
    const ::BattleState previous = battleState_;
    battleState_ = state;
    engine::Trace::Write("battle_state", {{"state", BattleStateName(state)}, {"from", BattleStateName(previous)}});
    EnterState(state);
    if (state == ::BattleState::ForceExit) {
        // Given up before the game reached its battle: the game's own room step brings the login
        // form, so the dialog only informs and the battle ends at once (no loading form would
        // ever run the clock this state waits for).
        const bool gameInBattle = GameInBattle && GameInBattle();
        if (previous == ::BattleState::None && !IsBattleLoaded && !gameInBattle) {
            if (IBattleFrontend* frontend = FrontendOutlet()) {
                ShowForceExitMessage(*frontend, [] {});
            }
            SwitchState(::BattleState::Finished);
        } else if (IBattleFrontend* frontend = FrontendOutlet()) {
            // The dialog can outlive this manager, so the action holds a handle and looks the
            // manager up again when it runs. The loading form it opens is what lets the progress
            // reach 1 and ForceExit end.
            engine::Handle<GameManager> self(this);
            ShowForceExitMessage(*frontend, [self] {
                if (GameManager* manager = self.Get()) {
                    if (IBattleFrontend* shown = manager->FrontendOutlet()) {
                        shown->ShowLoading();
                    }
                }
            });
        }
        return;
    }
    ProcessState();
}

void GameManager::EnterState(::BattleState state) {
    IBattleFrontend* frontend = FrontendOutlet();
    switch (state) {
    case ::BattleState::Prewarming:
        // Without the network nobody else is to join, so the room is closed at once; otherwise the
        // room manager closes it later, in ProcessRound.
        if (!NetworkActivated()) {
            roomLink_->SendCloseRoomForConnections();
        }
        if (IBattleArmory* armory = ArmoryOutlet()) {
            armory->LinkGameManager(this);
        }
        break;
    case ::BattleState::Started:
        // Bots are registered by the room manager alone, or each client would add its own set.
        if (IsRoomManager()) {
            SpawnBots();
        }
        break;
    case ::BattleState::PlayerNotResponse: {
        // The idle player leaves the room first. The battle then waits in this state until the
        // message's action sets replayBattle, which ProcessState reads to go on to Finishing and
        // from there to Replay.
        CloseRoomConnection();
        if (IBattleBots* bots = BotsOutlet()) {
            bots->ParalyzeAiPlayers();
        }
        if (frontend != nullptr) {
            frontend->ShowBackground();
            engine::Handle<GameManager> self(this);
            frontend->ShowMessageWithTimer(
                "you_are_miss_battle",
                [self] {
                    if (GameManager* manager = self.Get()) {
                        manager->replayBattle = true;
                    }
                },
                5);
        }
        break;
    }
    case ::BattleState::ForceExit:
    case ::BattleState::Finishing: {
        // The player's place and score are taken before Clear takes the players away. With no
        // scoreboard, no frontend or no row for the local id, nothing is reported.
        int place = 0;
        ScoreBoardData row;
        if (ScoreboardManager* scoreboard = ScoreboardManager::Instance();
            scoreboard != nullptr && frontend != nullptr &&
            scoreboard->TryGetPlayerScoresData(LocalUserId(), place, row)) {
            frontend->SendBattleEnd(place, row.Kills, row.Deaths);
        }
        CloseRoomConnection();
        Clear();
        if (LoadingProgressManager* loading = LoadingProgressManager::Instance()) {
            // The progress starts over here because ProcessState ends Finishing and ForceExit at a
            // value of 1, and SwitchState runs it right after this for Finishing: the full bar
            // left from loading must not count.
            loading->InitializeProgress(LoadingProgressManager::LoadMainSeconds, true, {});
        }
        if (state == ::BattleState::Finishing) {
            ShowNextFormAfterRound();
            if (connectionLost_ && frontend != nullptr) {
                // The results stay behind the message with their play-again and exit buttons.
                frontend->ShowConnectionErrorMessage("connection_lost_battle", [] {});
            }
        }
        break;
    }
    case ::BattleState::Finished:
    case ::BattleState::Replay:
        // Stops the state machine in Update and lets the routine loops end; the next Initialize
        // turns it on again.
        isActivated = false;
        break;
    case ::BattleState::None:
        break;
    }
}

void GameManager::ShowNextFormAfterRound() {
    IBattleFrontend* frontend = FrontendOutlet();
    if (frontend == nullptr) {
        return;
    }
    // The screen the player is on when the round ends picks the next one. A body selection still
    // open gives way to the loading form.
    switch (frontend->CurrentScreen()) {
    case IBattleFrontend::Screen::BattleForm:
        // A round cut short by a lost server did not finish: no "round over" banner for it.
        if (connectionLost_) {
            frontend->ShowBattleOver();
        } else {
            frontend->ShowBattleOverMessage();
        }
        break;
    case IBattleFrontend::Screen::SelectBody:
        frontend->ShowLoading();
        break;
    case IBattleFrontend::Screen::KillMessage:
    case IBattleFrontend::Screen::Result:
    case IBattleFrontend::Screen::Other:
        // Any other screen (the control settings among them) would start no clock and leave
        // the player in an empty arena: it leads to the battle-over form as the death screens do.
        frontend->ShowBattleOver();
        break;
    }
}

void GameManager::NoteConnectionLost(LinkState link) {
    // Only a link that reads Disconnected without this client having asked for it counts as lost;
    // an Error leads to ForceExit with its own message. Call this before SwitchState, since
    // entering Finishing reads connectionLost_ to choose the form and then closes the link itself.
    if (link != LinkState::Disconnected || roomLink_->IsDisconnectRequested()) {
        return;
    }
    connectionLost_ = true;
    engine::Log::Warning("Room link: the server closed the connection during the battle");
}

void GameManager::ShowForceExitMessage(IBattleFrontend& frontend, IBattleFrontend::Action action) {
    // TryCreateMap fills damagedMap_ when it fails, so a name here means that the map, not the
    // server, is at fault.
    if (damagedMap_.empty()) {
        frontend.ShowConnectionErrorMessage("server_connection_error", std::move(action));
    } else {
        frontend.ShowErrorMessage("map_data_damaged", {damagedMap_}, std::move(action));
    }
}

void GameManager::Clear() {
    // Empties the managers of the battle but leaves the link, the map and the state as they are;
    // Initialize renews those.
    if (IBattleArmory* armory = ArmoryOutlet()) {
        armory->UnlinkGameManager();
    }
    if (IBattleBots* bots = BotsOutlet()) {
        bots->Clear();
    }
    EvolutionManager::Clear();
    PlayersManager::Clear();
}

float GameManager::LoadingProgress() const {
    // No loading manager reads as 0, so states that wait for a full bar stay where they are.
    const LoadingProgressManager* loading = LoadingProgressManager::Instance();
    return loading != nullptr ? loading->Progress() : 0.0F;
}

void GameManager::ProcessState() {
    switch (battleState_) {
    case ::BattleState::None:
        ProcessNone();
        break;
    case ::BattleState::Prewarming:
    case ::BattleState::Started:
        ProcessRound();
        break;
    case ::BattleState::PlayerNotResponse:
        // replayBattle is set by the action of the timed message or by ReplayBattle. It stays set
        // through Finishing, where it selects Replay instead of Finished.
        if (replayBattle) {
            SwitchState(::BattleState::Finishing);
        }
        break;
    case ::BattleState::ForceExit:
    case ::BattleState::Finishing:
        if (LoadingProgress() >= 1.0F) {
            SwitchState(battleState_ == ::BattleState::Finishing && replayBattle ? ::BattleState::Replay
                                                                                 : ::BattleState::Finished);
        }
        break;
    case ::BattleState::Finished:
    case ::BattleState::Replay:
        break;
    }
}

void GameManager::ProcessNone() {
    // Loading phase: wait for the link, get a map, then wait until the bar is full and
    // IsBattleLoaded is set. The room manager makes the map from the room's own data, while other
    // clients wait for the map record that HandleIncoming takes from its queue.
    const LinkState link = roomLink_->State();
    if (IsBattleLoaded && (link == LinkState::Disconnected || link == LinkState::Error)) {
        // Lost between the full bar and the body selection: end as in the round.
        NoteConnectionLost(link);
        SwitchState(link == LinkState::Disconnected ? ::BattleState::Finishing : ::BattleState::ForceExit);
        return;
    }
    if (link != LinkState::Connected) {
        return;
    }
    LoadingProgressManager* loading = LoadingProgressManager::Instance();
    if (currentMap) {
        if (loading != nullptr) {
            loading->ReduceProgressTime(0.5F);
        }
    } else {
        const bool manager = IsRoomManager();
        if (manager && !mapCreationFailed) {
            // There is one attempt only: a failure sets mapCreationFailed, which the test below
            // turns into ForceExit in the same step.
            TryCreateMap(roomLink_->Data().Map().Id(), "room");
        }
        // A map the game's data cannot make will not come later: give up at once.
        if (!currentMap && (mapCreationFailed || (!manager && LoadingProgress() >= 0.8F))) {
            // A client that is not the room manager waits for the map record until 80% of the
            // loading progress: at 0.79 it still waits, at 0.8 without a map it gives up.
            SwitchState(::BattleState::ForceExit);
            return;
        }
    }
    if (LoadingProgress() >= 1.0F && IsBattleLoaded) {
        NetworkManager::RoomData::BattleTime& clock = roomLink_->Data().Time();
        // A client that became the room manager late keeps the round that already runs.
        if (IsRoomManager() && !clock.IsActive()) {
            // The manager's start moment serves the whole room, so it is sent as soon as it is
            // set.
            clock.SetStartTimeNow();
            roomLink_->SendRoomBattleTime();
        }
        SwitchState(::BattleState::Prewarming);
    }
}

void GameManager::ProcessRound() {
    // The warm-up and the battle proper share these link checks and the clock. A closed connection
    // ends the round with its results, a link error with ForceExit.
    const LinkState link = roomLink_->State();
    if (link == LinkState::Disconnected) {
        NoteConnectionLost(link);
        SwitchState(::BattleState::Finishing);
        return;
    }
    if (link == LinkState::Error) {
        SwitchState(::BattleState::ForceExit);
        return;
    }
    NetworkManager::RoomData::BattleTime& clock = roomLink_->Data().Time();
    if (link == LinkState::Connected && !clock.IsActive() && IsRoomManager()) {
        // The manager that entered the round before starting the clock left, and this client
        // took the role: without a start nobody would ever leave the warm-up.
        clock.SetStartTimeNow();
        roomLink_->SendRoomBattleTime();
    }
    if (link != LinkState::Connected || !clock.IsActive()) {
        return;
    }
    clock.UpdateTime();
    if (battleState_ == ::BattleState::Prewarming) {
        // The room closes once, when the clock says so or when it is full: with the fallback limit
        // of 5, the fifth player closes it. isRoomClosed keeps the message from going out each
        // frame, and the manager test leaves it to one client.
        const bool full = roomLink_->Data().GetPlayersCount() >= RoomConnectionLimit();
        if ((clock.IsReadyToClose() || full) && !isRoomClosed && IsRoomManager()) {
            isRoomClosed = true;
            roomLink_->SendCloseRoomForConnections();
        }
        if (clock.Warming() < 0.0) {
            SwitchState(::BattleState::Started);
        }
        return;
    }
    if (!IsPlayerReadyToPlay) {
        // Idle time adds up only in the battle, not in the warm-up, until InitiatePlayer marks the
        // player ready. The limit must be passed, not just reached, and the sum is tested before
        // this frame's time is added.
        if (playerAFKAccumulatorTime > playerAFKSeconds) {
            playerAFKAccumulatorTime = 0.0F;
            SwitchState(::BattleState::PlayerNotResponse);
        } else {
            playerAFKAccumulatorTime += engine::Time::DeltaTime();
        }
    }
    if (clock.Battle() < 0.0) {
        // A round that runs out of time does not pass through NoteConnectionLost, so this planned
        // disconnect is not reported as a lost server.
        CloseRoomConnection();
        SwitchState(::BattleState::Finishing);
    }
}

// ---- map, bots, spawn points ----

void GameManager::TryCreateMap(std::int32_t mapId, const char* source) {
    // Each lookup runs only if the one before it succeeded, so a single null test covers a missing
    // row, template, instance or Map component. The id comes from the room data on the room
    // manager and from a map record otherwise; the callers here first check that no map exists
    // yet.
    std::shared_ptr<const MapData> row = MapsDataConfig::GetMap(mapId);
    const engine::Template* prototype = row ? ResourcesManager::GetMap(row->Id) : nullptr;
    engine::SceneObject* object = prototype != nullptr ? prototype->Instantiate(&GetSceneObject()) : nullptr;
    Map* map = object != nullptr ? object->GetComponent<Map>() : nullptr;
    if (map == nullptr) {
        // An object made without a Map is taken out of the scene again, since currentMap would
        // never refer to it and Initialize could not remove it.
        if (object != nullptr) {
            object->GetScene().Destroy(object);
        }
        // A template that made no map has logged its file and the reason already.
        if (!mapCreationFailed && object == nullptr) {
            engine::Log::Error("GameManager: the map " + std::to_string(mapId) + " cannot be made (" +
                               (row ? "no template " + row->Id : std::string("no row in the maps table")) + ")");
        }
        mapCreationFailed = true;
        damagedMap_ = row ? row->Id : std::to_string(mapId);
        return;
    }
    map->SetPlayersMask(PlayersLayer);
    currentMap = map;
    // Received positions are held to this floor from now on.
    roomLink_->SetArenaBounds(map->HalfSize);
    engine::Trace::Write("map_loaded", {{"map", row->Id}, {"id", mapId}, {"from", source}});
}

engine::Vector2 GameManager::GetRandomSpawnPoint() {
    if (Map* map = currentMap.Get()) {
        return map->GetRandomSpawnPoint();
    }
    // Reported once per battle, so that repeated requests do not fill the log; the caller gets a
    // default vector.
    if (!missingMapReported) {
        missingMapReported = true;
        engine::Log::Error("GameManager: a spawn point was asked for without a map");
    }
    return {};
}

void GameManager::SpawnBots() {
    if (isAISpawned) {
        return;
    }
    // One bot is requested for each available body that is not locked: with bodies 1, 2 and 3
    // available and 2 locked, the requests are for 1 and 3. isAISpawned limits this to one set per
    // battle.
    std::vector<BodyType> locked;
    if (const PlayersManager* players = PlayersManager::Instance()) {
        locked = players->GetLockedTypes();
    }
    std::vector<BotRequest> requests;
    for (int type : BodiesDataConfig::GetAvailableBodies()) {
        const auto body = static_cast<BodyType>(type);
        if (std::find(locked.begin(), locked.end(), body) == locked.end()) {
            requests.emplace_back(body, AiDifficultType{}); // Easy
        }
    }
    SpawnAiPlayers(requests);
    isAISpawned = true;
}

void GameManager::SpawnAiPlayers(const std::vector<BotRequest>& bots) {
    IBattleBots* botManager = BotsOutlet();
    for (const BotRequest& request : bots) {
        // The room hands out the id, and the bot's settings are then stored under it.
        const ObjectId id = roomLink_->RegisterAIPlayer();
        if (botManager != nullptr) {
            botManager->AddAiSettings(id, request);
        }
    }
}

void GameManager::RemoveAiPlayers() {
    if (IBattleBots* bots = BotsOutlet()) {
        for (const ObjectId& id : bots->GetAiIdList()) {
            roomLink_->UnregisterPlayer(id);
        }
    }
}

void GameManager::InitiatePlayer(int mainPlayerBodyId) {
    // Ends the idle count in ProcessRound, even if there is no players manager to preset the body
    // in.
    IsPlayerReadyToPlay = true;
    if (PlayersManager* players = PlayersManager::Instance()) {
        players->PresetLocalPlayerBody(mainPlayerBodyId);
    }
}

void GameManager::ReplayBattle() {
    // Only the wish is noted here; the move to Replay happens in ProcessState once the loading
    // progress is full.
    replayBattle = true;
    if (IBattleFrontend* frontend = FrontendOutlet()) {
        frontend->ShowLoading();
    }
}

const NetworkUser* GameManager::GetNetworkPlayer(const ObjectId& id) const {
    NetworkUser* user = nullptr;
    return roomLink_->Data().TryGetPlayer(id, user) ? user : nullptr;
}

std::vector<ScoreBoardData> GameManager::GetScoreData() const {
    std::vector<ScoreBoardData> rows;
    const PlayersManager* players = PlayersManager::Instance();
    // Rows come from the room's users, not from the battle players, so a user who has no body in
    // the arena still gets a row, with the default body type.
    for (const NetworkUser* user : roomLink_->Data().GetPlayers()) {
        ScoreBoardData row;
        row.Id = user->PlayerId();
        row.Name = user->Nickname();
        row.Kills = user->Kills();
        row.Deaths = user->Deaths();
        row.BugControlType = user->ControlType();
        BattlePlayer* player = nullptr;
        if (players != nullptr && players->TryGetBattlePlayer(user->PlayerId(), player)) {
            row.bodyType = player->BodyType();
        }
        rows.push_back(std::move(row));
    }
    // Stable, so equal kills keep the room's order: kills 2, 5, 2 become 5, then the first 2, then
    // the second.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ScoreBoardData& a, const ScoreBoardData& b) { return a.Kills > b.Kills; });
    return rows;
}

// ---- test operations ----

void GameManager::KillLocalPlayer() {
    const PlayersManager* players = PlayersManager::Instance();
    if (BattlePlayer* local = players != nullptr ? players->LocalBattlePlayer() : nullptr) {
        local->ApplyDamage(nullptr, 999.0F, false);
    }
}

void GameManager::SetLocalPlayerInvulnerable(bool isInvul) {
    const PlayersManager* players = PlayersManager::Instance();
    BattlePlayer* local = players != nullptr ? players->LocalBattlePlayer() : nullptr;
    if (local == nullptr) {
        return;
    }
    if (!isInvul) {
        local->RemoveModifier(StatsModifierType::ACTIVE_SystemInvulnerability);
        return;
    }
    StatsModifier invulnerability;
    invulnerability.modifierName = StatsModifierType::ACTIVE_SystemInvulnerability;
    invulnerability.endTime = 99999.0F;
    invulnerability.modifiers.Set(CharacteristicType::PLAYER_ReceivedDamageCoef, -1.0F);
    local->AddModifier(invulnerability);
}

void GameManager::SetType(BodyType type) {
    const PlayersManager* players = PlayersManager::Instance();
    BattlePlayer* local = players != nullptr ? players->LocalBattlePlayer() : nullptr;
    if (EvolutionManager* evolution = EvolutionManager::Instance(); local != nullptr && evolution != nullptr) {
        evolution->ForceTypeEvolution(*local, type);
    }
}

void GameManager::UpdateLocalPlayersType() {
    const PlayersManager* players = PlayersManager::Instance();
    EvolutionManager* evolution = EvolutionManager::Instance();
    if (players == nullptr || evolution == nullptr) {
        return;
    }
    for (BattlePlayer* player : players->Players()) {
        // Remote players are left out: their body is decided on their own client and arrives in
        // their state records.
        const bool ours = player == players->LocalBattlePlayer() || player->BugControlType() == BugControlType::AI;
        if (const BugBodySkin* skin = player->BodySkin(); ours && skin != nullptr) {
            evolution->ForceTypeEvolution(*player, skin->type);
        }
    }
}

void GameManager::RestartRound() {
    if (PlayersManager* players = PlayersManager::Instance(); players != nullptr && players->LocalBattlePlayer()) {
        players->RespawnAndReviveLocalPlayers();
    }
}

void GameManager::SetEvalutionPoints() {
    if (PlayersManager* players = PlayersManager::Instance()) {
        players->LocalPlayerAddEvolutionPoints(20);
    }
}

void GameManager::AddLog() {
    IBattleFrontend* frontend = FrontendOutlet();
    if (frontend == nullptr) {
        return;
    }
    // Its own generator, kept between calls: the texts differ from run to run even with a seeded
    // engine::Random, and this takes no draws from it.
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> number(1, 499);
    for (int i = 0; i < 5; ++i) {
        const std::string left = "LeftPart " + std::to_string(number(random));
        frontend->PushLogUpgradeEvent(left, "LeftPart " + std::to_string(number(random)));
    }
}

// ---- kills and damage ----

void GameManager::ProcessKillData(PoolObject<KillData>* kill) {
    // Scores a kill from two sides, each only where that fighter is run: the kill point here if
    // the killer is local, the death in ProcessVictimState by the victim's control type. Either
    // fighter may be unknown by now, so both pointers can stay null. The holder is returned once
    // on each path, after its data has been used.
    const PlayersManager* players = PlayersManager::Instance();
    BattlePlayer* killer = nullptr;
    BattlePlayer* victim = nullptr;
    if (players != nullptr) {
        players->TryGetBattlePlayer(kill->Original.KillerId(), killer);
        players->TryGetBattlePlayer(kill->Original.VictimId(), victim);
    }
    if (engine::Trace::IsOpen()) {
        const ObjectId& killerId = kill->Original.KillerId();
        const ObjectId& victimId = kill->Original.VictimId();
        engine::Trace::Write("player_died", {{"id", {victimId.NetworkId(), victimId.LocalId()}},
                                             {"killer", {killerId.NetworkId(), killerId.LocalId()}}});
    }
    KillLogData line;
    line.KillerName = killer != nullptr ? killer->PlayerName() : std::string();
    line.VictimName = victim != nullptr ? victim->PlayerName() : std::string();
    line.IsKillerMe = killer != nullptr && killer->IsMe();
    line.IsVictimMe = victim != nullptr && victim->IsMe();
    line.IsSamePlayer = killer != nullptr && victim != nullptr && killer->Id() == victim->Id();
    IBattleFrontend* frontend = FrontendOutlet();
    bool scored = false;

    if (killer != nullptr && killer->IsLocal()) {
        if (victim == nullptr) {
            // Without the victim neither its body nor a self-kill can be judged, so no point is
            // given and only the log line remains, with an empty victim name.
            kill->Return();
            if (frontend != nullptr) {
                frontend->PushLogKillEvent(line);
            }
            return;
        }
        const bool selfKill = victim->Id() == killer->Id();
        // The body at the kill: the victim's own state record of its death may have been applied
        // first, and it shows a dead Terminator as Training. One that destroys itself is not the
        // Terminator's killer.
        const BodyType killed =
            victim->BodyState() == BattlePlayerBodyState::Dead ? victim->BodyTypeAtDeath() : victim->BodyType();
        if (killed == BodyType::Terminator && !selfKill) {
            if (EvolutionManager* evolution = EvolutionManager::Instance()) {
                evolution->ForceTypeEvolution(*killer, BodyType::Terminator);
            }
        }
        if (!selfKill) {
            // A kill in the warm-up gives no point, but the table is refreshed all the same.
            if (battleState_ != ::BattleState::Prewarming) {
                roomLink_->Data().AddPlayerKillPoint(killer->Id());
            }
            scored = true;
        }
    }
    if (victim != nullptr && ProcessVictimState(*victim, kill->Original, line)) {
        scored = true;
    }
    // Once both sides are counted: the table (and the round's end event read from it) shows the
    // last death too.
    if (scored) {
        RefreshScoreboard();
    }
    // kill->Original must not be read past this point, since the pool may hand the holder out
    // again; the log line was filled beforehand.
    kill->Return();
    if (frontend != nullptr) {
        frontend->PushLogKillEvent(line);
    }
}

bool GameManager::ProcessVictimState(const BattlePlayer& victim, const KillData& kill, const KillLogData& line) {
    // The result tells the caller whether the scores changed. The client that runs the victim
    // sends the kill to the room; for a RemotePlayer nothing is sent or counted, as that is its
    // own client's task.
    switch (victim.BugControlType()) {
    case BugControlType::AI:
        roomLink_->Data().AddPlayerDeathPoint(victim.Id());
        roomLink_->SendKillData(kill);
        return true;
    case BugControlType::LocalPlayer:
        roomLink_->SendKillData(kill);
        // The player's own death counts and brings up the kill message only while the round is on.
        // One applied after the battle has moved to another state is still sent, but changes no
        // score here.
        if (battleState_ == ::BattleState::Prewarming || battleState_ == ::BattleState::Started) {
            roomLink_->Data().AddPlayerDeathPoint(victim.Id());
            if (IBattleFrontend* frontend = FrontendOutlet()) {
                frontend->ShowKillMessage(line);
            }
            return true;
        }
        return false;
    case BugControlType::RemotePlayer:
        return false;
    }
    return false;
}

void GameManager::ProcessDamageReceived(PoolObject<DamageReceivedData>* damage) {
    const PlayersManager* players = PlayersManager::Instance();
    BattlePlayer* damager = nullptr;
    BattlePlayer* receiver = nullptr;
    if (players != nullptr) {
        players->TryGetBattlePlayer(damage->Original.DamagerId(), damager);
        players->TryGetBattlePlayer(damage->Original.ReceiverId(), receiver);
    }
    if (damager != nullptr && damager->BugControlType() == BugControlType::RemotePlayer && receiver != nullptr &&
        receiver->IsLocal()) {
        // Only a hit by a remote player on a fighter run here is reported to the room. The data is
        // sent before the holder goes back to the pool.
        roomLink_->SendDamageReceivedData(damage->Original);
    }
    damage->Return();
}

// ---- extensions ----

void GameManager::RegisterEvolutionObject(BattlePlayer& player) {
    // With no evolution manager active, this call and the two below do nothing.
    if (EvolutionManager* evolution = EvolutionManager::Instance()) {
        evolution->RegisterEvolutionObject(player);
    }
}

void GameManager::UnregisterEvolutionObject(BattlePlayer& player) {
    if (EvolutionManager* evolution = EvolutionManager::Instance()) {
        evolution->UnregisterEvolutionObject(player);
    }
}

void GameManager::AddEvolutionPoints(BattlePlayer& player, int value) {
    if (EvolutionManager* evolution = EvolutionManager::Instance()) {
        evolution->SetEvolutionProgress(player, value);
    }
}

void GameManager::RegisterAiPlayer(AiPlayer& bot) {
    if (IBattleBots* bots = BotsOutlet()) {
        bots->RegisterAiPlayer(bot);
    }
}

void GameManager::RespawnPlayer(PoolObject<PlayerRespawnData>* respawn) {
    // The holder goes to the link, so it is not returned here.
    roomLink_->SendPlayerRespawnMessage(respawn);
}

void GameManager::SendBattleMessage(PoolObject<BattleMessageData>* message) {
    roomLink_->SendBattleMessageData(message);
}

engine::SceneObject* GameManager::InstantiateBattlePlayer(const engine::Template& player, engine::Vector2 position,
                                                          engine::Quaternion rotation) {
    return player.Instantiate(nullptr, {position.x, position.y, 0.0F}, rotation);
}

void GameManager::SendCreateArmoryObjectData(const UArmoryObjectData& shot) { roomLink_->SendCreateArmoryObject(shot); }

void GameManager::SendArmoryObjectStateData(const UArmoryObjectState& end) { roomLink_->SendDestroyArmoryObject(end); }

// ---- the network pump ----

bool GameManager::HandleIncoming(int queue) {
    // Takes at most one record from the given queue and applies it; false means the queue was
    // empty, which tells the scan to move on. A pool holder goes to the manager that uses it and
    // is returned here when there is none, or it would be lost to the pool.
    NetworkManager::RoomData::MessagesPool& queues = roomLink_->Data().IncomingMessages();
    PlayersManager* players = PlayersManager::Instance();
    switch (queue) {
    case IncomingUsers: {
        if (queues.IncomingUsers.empty()) {
            return false;
        }
        // Copied before pop_front, which destroys the element that front refers to.
        NetworkUser user = queues.IncomingUsers.front();
        queues.IncomingUsers.pop_front();
        if (players != nullptr) {
            players->RegisterBattlePlayer(user);
        }
        RefreshScoreboard();
        return true;
    }
    case OutgoingUsers: {
        if (queues.OutgoingUsers.empty()) {
            return false;
        }
        ObjectId id = queues.OutgoingUsers.front();
        queues.OutgoingUsers.pop_front();
        if (players != nullptr) {
            players->UnregisterBattlePlayer(id);
        }
        RefreshScoreboard();
        return true;
    }
    case PlayersStateData: {
        PoolObject<::PlayerStateData>* record = queues.PlayersStateData.TryPop();
        if (record == nullptr) {
            return false;
        }
        if (players != nullptr) {
            players->SetPlayersStateData(record);
        } else {
            record->Return();
        }
        RefreshScoreboard();
        return true;
    }
    case ArmoryObjects: {
        PoolObject<ArmoryObjectData>* shot = queues.ArmoryObjects.TryPop();
        if (shot == nullptr) {
            return false;
        }
        if (IBattleArmory* armory = ArmoryOutlet()) {
            armory->RegisterArmoryObject(shot, true);
        } else {
            shot->Return();
        }
        return true;
    }
    case ArmoryObjectsStates: {
        PoolObject<ArmoryObjectState>* end = queues.ArmoryObjectsStates.TryPop();
        if (end == nullptr) {
            return false;
        }
        if (IBattleArmory* armory = ArmoryOutlet()) {
            armory->ChangeArmoryObjectState(end, true);
        } else {
            end->Return();
        }
        return true;
    }
    case KillDataQueue: {
        PoolObject<::KillData>* kill = queues.KillData.TryPop();
        if (kill == nullptr) {
            return false;
        }
        ProcessKillData(kill);
        return true;
    }
    case PlayersRespawnData: {
        PoolObject<::PlayerRespawnData>* respawn = queues.PlayersRespawnData.TryPop();
        if (respawn == nullptr) {
            return false;
        }
        if (players != nullptr) {
            players->RespawnRemotePlayer(respawn);
        } else {
            respawn->Return();
        }
        return true;
    }
    case DamageReceivedDataQueue: {
        PoolObject<::DamageReceivedData>* damage = queues.DamageReceivedData.TryPop();
        if (damage == nullptr) {
            return false;
        }
        ProcessDamageReceived(damage);
        return true;
    }
    case IncomingMapData: {
        if (queues.IncomingMapData.empty()) {
            return false;
        }
        const std::int32_t mapId = queues.IncomingMapData.front().Id();
        queues.IncomingMapData.pop_front();
        // A map already made wins: a later record is taken off the queue and dropped.
        if (!currentMap) {
            TryCreateMap(mapId, "record");
        }
        return true;
    }
    case BattleMessages: {
        PoolObject<BattleMessageData>* message = queues.BattleMessages.TryPop();
        if (message == nullptr) {
            return false;
        }
        IBattleFrontend* frontend = FrontendOutlet();
        if (frontend != nullptr && frontend->CurrentScreen() == IBattleFrontend::Screen::BattleForm) {
            frontend->ShowBattleMessage(message);
        } else {
            // Not shown later; the holder goes back so that the pool does not grow.
            message->Return();
        }
        return true;
    }
    default:
        return false;
    }
}

engine::Routine GameManager::ProcessIncomingDataWork() {
    while (isActivated) {
        // A frame handles what waits, up to the bound, and the next frame resumes at the queue
        // it stopped at; a pass ends in a frame that finds the rest of the queues empty, so a
        // record that arrives in an earlier queue waits for the next pass.
        int budget = std::max(1, IncomingRecordsPerFrame);
        int resumeAt = -1;
        for (int queue = 0; queue < QueueCount;) {
            if (HandleIncoming(queue)) {
                // resumeAt is the last queue that gave a record in this frame, or -1 if none did.
                // With a budget of 2 and three waiting users, frame one takes two, frame two takes
                // the third and finds the rest empty, and frame three looks again from queue 0;
                // finding nothing, it ends the pass.
                resumeAt = queue;
                if (--budget == 0) {
                    co_await engine::NextFrame{};
                    budget = std::max(1, IncomingRecordsPerFrame);
                    resumeAt = -1;
                }
            } else if (++queue == QueueCount && resumeAt >= 0) {
                co_await engine::NextFrame{};
                budget = std::max(1, IncomingRecordsPerFrame);
                queue = resumeAt;
                resumeAt = -1;
            }
        }
        // Catches a change in the number of players that no queue record announced, and rebuilds
        // the table only when the number differs.
        const int count = roomLink_->Data().NetworkPlayerCount();
        if (count != networkPlayersCount) {
            RefreshScoreboard();
            networkPlayersCount = count;
        }
        co_await engine::NextFrame{};
    }
    // Reached when isActivated has gone false. A routine stopped by CloseRoomConnection does not
    // get here, so that method clears the flag itself.
    roomLink_->SetInboundPumped(false);
}

engine::Routine GameManager::ProcessOutgoingDataWork() {
    while (roomLink_->State() != LinkState::Connected) {
        co_await engine::NextFrame{};
    }
    float accumulator = 0.0F;
    // Read once, so a changed OutgoingUpdateInterval takes effect with the next connection.
    const float interval = OutgoingUpdateInterval;
    while (isActivated) {
        accumulator += engine::Time::DeltaTime();
        // With an interval of 0.1 s and frames of 0.04 s the sum reads 0.04, 0.08, 0.12, so the
        // third frame sends. The 0.02 left over is dropped: a long frame leads to one send, not to
        // a burst.
        if (accumulator > interval) {
            roomLink_->SendLocalUsersState();
            // The states kept in outgoingStates_ are refreshed before they are sent; only when
            // that reports false is the pack given to the link anew.
            if (PlayersManager* players = PlayersManager::Instance();
                players != nullptr && !players->TryRefreshPlayersStateData(outgoingStates_)) {
                roomLink_->UpdatePlayersStatePack(outgoingStates_);
            }
            roomLink_->SendLocalPlayersState();
            accumulator = 0.0F;
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine GameManager::SendManagerClaimWork() {
    while (roomLink_->State() != LinkState::Connected) {
        co_await engine::NextFrame{};
    }
    while (isActivated) {
        // The first claim goes out as soon as the link is up, and ClaimPeriod is asked again for
        // each wait.
        roomLink_->SendRoomClaim();
        co_await engine::WaitForSeconds{ClaimPeriod()};
    }
}

engine::Routine GameManager::CheckAbsentPlayersWork() {
    while (roomLink_->State() != LinkState::Connected) {
        co_await engine::NextFrame{};
    }
    while (isActivated) {
        std::vector<ObjectId>& absent = roomLink_->Data().GetAbsentPlayers();
        // Copied and emptied before the loop, so that UnregisterPlayer cannot disturb the list
        // being walked, and an id added meanwhile waits for the next check.
        const std::vector<ObjectId> ids = absent;
        absent.clear();
        for (const ObjectId& id : ids) {
            roomLink_->UnregisterPlayer(id);
        }
        co_await engine::WaitForSeconds{checkAbsentPlayerTime};
    }
}
