#pragma once

#include "battle/BattleState.h"
#include "battle/IAiPlayerManagerExtension.h"
#include "battle/IArmoryManagerExtension.h"
#include "battle/IBattleArmory.h"
#include "battle/IBattleBots.h"
#include "battle/IBattleFrontend.h"
#include "battle/IPlayersManagerExtension.h"
#include "battle/PlayersManager.h"
#include "battle/ScoreBoardData.h"
#include "core/SceneSingleton.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "network/RoomData.h"
#include "network/RoomLink.h"
#include "network/ServerLink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Map;

// The battle manager: runs one battle in one room on this device. It owns the room link and the
// room's state of the current room connection and the battle's map, steps the BattleState
// machine each frame, pumps the room's inbound records into the battle and turns kills into
// scores.
class GameManager : public engine::Component,
                    public SceneSingleton<GameManager>,
                    public IPlayersManagerExtension,
                    public IArmoryManagerExtension,
                    public IAiPlayerManagerExtension {
public:
    using LinkState = NetworkManager::RoomLink::LinkState;
    using BotRequest = std::pair<BodyType, AiDifficultType>;

    static constexpr float checkAbsentPlayerTime = 5.0F;
    // The outgoing state goes out once more than this much frame time has summed up.
    static constexpr float OutgoingUpdateInterval = 0.05F;
    static constexpr const char* TemplateName = "GameManager";

    // Registers the battle manager template in the System folder (replacing one of that name).
    static const engine::Template& RegisterTemplate();
    // Instantiates the battle manager template and initialises it; a second call throws.
    static GameManager* Create();

    // Physics layer mask of the bugs' bodies; the map copies it when it is created.
    std::uint32_t PlayersLayer = 0;
    // Inbound records the pump handles in one frame at most: enough for every state, shot and
    // kill a full room sends in a frame, few enough to keep the frame short.
    int IncomingRecordsPerFrame = 64;
    // The body-selection form has been shown; needed to leave None.
    bool IsBattleLoaded = false;
    // The local player has chosen a body in this battle.
    bool IsPlayerReadyToPlay = false;

    // The higher layers the battle reaches, looked up at each use (wired by the start-up).
    std::function<IBattleArmory*()> Armory;
    std::function<IBattleBots*()> Bots;
    std::function<IBattleFrontend*()> Frontend;
    // Whether the game's own state machine is already in its Battle state (wired by the start-up).
    std::function<bool()> GameInBattle;

    void OpenRoomConnection(const NetworkManager::ServerLink::GameRoomProperties& room, const std::string& mapId = {});
    // The departures of this client's users, the connection dropped, every routine stopped.
    void CloseRoomConnection();

    LinkState RoomLinkState() const;
    ::BattleState BattleState() const { return battleState_; }
    bool IsActivated() const { return isActivated; }
    // The room's server closed the connection during this battle (not this client): the round
    // ended as Finishing without finishing.
    bool IsConnectionLost() const { return connectionLost_; }
    const NetworkManager::RoomData::BattleTime& BattleTimer() const { return roomLink_->Data().Time(); }
    // The local human user's id in the room; Negative before the room names it.
    ObjectId LocalUserId() const;
    NetworkManager::RoomLink& RoomLink() { return *roomLink_; }
    NetworkManager::RoomData& RoomData() { return roomLink_->Data(); }
    Map* CurrentMap() const { return currentMap.Get(); }
    // The frame-stepped routines of the current room connection that still run.
    std::size_t RunningRoutines() const;

    // The armory registry and the bot manager above the battle, or null.
    IBattleArmory* ArmoryRegistry() const { return ArmoryOutlet(); }
    IBattleBots* BotManager() const { return BotsOutlet(); }

    void InitiatePlayer(int mainPlayerBodyId);
    void ReplayBattle();
    void SpawnAiPlayers(const std::vector<BotRequest>& bots);
    void RemoveAiPlayers();
    const NetworkUser* GetNetworkPlayer(const ObjectId& id) const;
    // A spawn point of the current map; without a map (logged once) the origin.
    engine::Vector2 GetRandomSpawnPoint();
    // Every room user in room order, sorted by kills (stable).
    std::vector<ScoreBoardData> GetScoreData() const;

    // Test operations of the test panel. Those of the local player do nothing without one (after
    // the round-end clear the panel can still be open).
    // 999 damage without a shot record.
    void KillLocalPlayer();
    // Adds or removes the system invulnerability modifier.
    void SetLocalPlayerInvulnerable(bool isInvul);
    // Forces the local player's body type through evolution.
    void SetType(BodyType type);
    // The local player and every bot forced again to their current skin's type (after the
    // configuration was refreshed).
    void UpdateLocalPlayersType();
    // Respawns and revives the players simulated here.
    void RestartRound();
    // 20 evolution points for the local player.
    void SetEvalutionPoints();
    // Five upgrade rows with random numbers in the kill feed.
    void AddLog();

    // The kill and damage routines, for records made here or received from the room.
    void ProcessKillData(PoolObject<KillData>* kill);
    void ProcessDamageReceived(PoolObject<DamageReceivedData>* damage);

    // IPlayersManagerExtension
    void PlayerKilled(PoolObject<KillData>* kill) override { ProcessKillData(kill); }
    void PlayerReceivedDamage(PoolObject<DamageReceivedData>* damage) override { ProcessDamageReceived(damage); }
    void RegisterEvolutionObject(BattlePlayer& player) override;
    void UnregisterEvolutionObject(BattlePlayer& player) override;
    void AddEvolutionPoints(BattlePlayer& player, int value) override;
    void RegisterAiPlayer(AiPlayer& bot) override;
    void RespawnPlayer(PoolObject<PlayerRespawnData>* respawn) override;
    void SendBattleMessage(PoolObject<BattleMessageData>* message) override;
    using IPlayersManagerExtension::InstantiateBattlePlayer;
    engine::SceneObject* InstantiateBattlePlayer(const engine::Template& player, engine::Vector2 position,
                                                 engine::Quaternion rotation) override;

    // IArmoryManagerExtension
    void SendCreateArmoryObjectData(const UArmoryObjectData& shot) override;
    void SendArmoryObjectStateData(const UArmoryObjectState& end) override;

    // Test seam of the game's own tests: while a room link state is set, Game sees it and the
    // state machine holds; the battle state holds until the next step changes it.
    void SetRoomLinkStateForTests(std::optional<LinkState> state) { roomLinkStateForTests_ = state; }
    void SetBattleStateForTests(::BattleState state) { battleState_ = state; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Initialize();
    void SwitchState(::BattleState state);
    void EnterState(::BattleState state);
    void ProcessState();
    void ProcessNone();
    void ProcessRound();
    void Clear();
    // `source` names where the id came from for the trace: the room's own state or a map record.
    void TryCreateMap(std::int32_t mapId, const char* source);
    void SpawnBots();
    // True when a death was counted here.
    bool ProcessVictimState(const BattlePlayer& victim, const KillData& kill, const KillLogData& line);
    void ShowNextFormAfterRound();
    // Marks the round as cut short when the room link disconnected without this client asking.
    void NoteConnectionLost(LinkState link);
    // The forced exit's message: the damaged map when there is one, else the connection error.
    void ShowForceExitMessage(IBattleFrontend& frontend, IBattleFrontend::Action action);
    bool IsRoomManager() const { return roomLink_->Data().Manager().IsMe(); }
    float LoadingProgress() const;

    // The pump: the inbound queues in order, each emptied before the next.
    engine::Routine ProcessIncomingDataWork();
    engine::Routine ProcessOutgoingDataWork();
    engine::Routine SendManagerClaimWork();
    engine::Routine CheckAbsentPlayersWork();
    // Handles one record of the queue; false when the queue is empty.
    bool HandleIncoming(int queue);

    IBattleArmory* ArmoryOutlet() const { return Armory ? Armory() : nullptr; }
    IBattleBots* BotsOutlet() const { return Bots ? Bots() : nullptr; }
    IBattleFrontend* FrontendOutlet() const { return Frontend ? Frontend() : nullptr; }

    std::unique_ptr<NetworkManager::RoomLink> roomLink_;
    engine::Handle<Map> currentMap;
    bool replayBattle = false;
    bool isRoomClosed = false;
    bool isActivated = false;
    int networkPlayersCount = 0;
    bool isAISpawned = false;
    float playerAFKAccumulatorTime = 0.0F;
    float playerAFKSeconds = 20.0F;
    std::vector<engine::RoutineHandle> work;
    ::BattleState battleState_ = ::BattleState::None;
    // A map id without a row or template: logged once per battle, then no map is made.
    bool mapCreationFailed = false;
    bool missingMapReported = false;
    bool connectionLost_ = false;
    // The map that could not be made from the game's data (its name), or empty.
    std::string damagedMap_;
    std::optional<LinkState> roomLinkStateForTests_;
    std::vector<PoolObject<PlayerStateData>*> outgoingStates_;
};
