#pragma once

#include "battle/players/BattlePlayer.h"
#include "bots/navigation/NavigationPathPool.h"
#include "core/tables/AiDifficultType.h"
#include "core/tables/AiSettings.h"
#include "core/tools/Timeline.h"
#include "engine/Handle.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class IArmoryProvider;
class IMountedArmory;
class NavigationLeader;
class PlayerBodyCollider;

namespace engine {
class Collider2D;
class SceneObject;
} // namespace engine

// A bot of this client, simulated here like the local player. Every CheckTargetIntervalTime it
// weighs the players in reach and sets its flags; every frame it aims, fires, uses its ability and
// runs its movement states, walking the waypoint graph behind a navigation leader.
class AiPlayer : public BattlePlayer {
public:
    using SettingsType = std::pair<::BodyType, AiDifficultType>;

    enum class MoveState {
        None = 0,
        Retreating = 1,
        Following = 2,
        Strafe = 3,
        Stay = 4,
        Hunting = 5,
        KeepingDistance = 6
    };

    struct TargetSettings {
        float Weight = 0.0F;
        bool IsPoorlyVisible = false;
        float CurrentHealth = 0.0F;
        engine::Vector2 Position;
    };

    // What the check knows of one player found by the scan.
    struct Candidate {
        const void* key = nullptr;
        engine::Vector2 position;
        float health = 0.0F;
        float speed = 0.0F;
        bool invisible = false;
        bool behindSmoke = false;
        bool behindObstacle = false;
    };

    // What the check knows of the bot itself and its armories.
    struct SelfView {
        engine::Vector2 position;
        float health = 0.0F;
        float speed = 0.0F;
        ::BodyType body = ::BodyType::Training;
        bool invisible = false;
        float range = 0.0F;
        float power = 0.0F;
        bool passObstacles = false;
        bool hasAbility = false;
        bool abilityReady = false;
        float abilityPower = 0.0F;
        float abilityRange = 0.0F;
        int bullets = 0;
        bool suicideBulletNear = false;
        bool crossfire = false;
        float lastHp = 0.0F;
    };

    // The flags and points of the last check.
    struct Indicators {
        float aggressionTotalPoints = 0.0F;
        float stressTotalPoints = 0.0F;
        float abilityTotalPoints = 0.0F;
        bool ableToShoot = false;
        bool ableToAbility = false;
        bool hasTarget = false;
        bool retreat = false;
        bool keepDistance = false;
        bool takenFire = false;
        engine::Vector2 retreatDirection;
        int targetIndex = -1;
        TargetSettings currentTargetSettings;
    };

    static constexpr int ScanSlots = 5;

    std::uint32_t PlayersMask = 0;
    std::uint32_t ObstaclesMask = 0;
    std::uint32_t VisibilityObstacleMask = 0;
    std::uint32_t BulletsMask = 0;
    bool NoMove = false;
    bool NoAttack = false;
    // Game time after which a pending bot respawns.
    float PendingTime = 0.0F;

    AiPlayer* AsAiPlayer() override { return this; }

    void FillState(const ObjectId& id, const std::string& name, ::BugControlType type) override;
    void Deactivate() override;
    void Respawn(engine::Vector2 spawnPoint) override;
    void SetBodyState(BattlePlayerBodyState state) override;
    void UnbindControls() override;
    void SetDead(bool ignoreDeathSpecialEffect) override;
    void SetAlive() override;
    void SetType(::BodyType type) override;
    void SetArmories(const std::vector<int>& armoryIds) override;
    void OnMoveAxis(int cellId, engine::Vector2 axis, float value) override;
    void OnMoveDeactivate(int cellId) override;
    void OnFireAxis(int cellId, engine::Vector2 axis, float value) override;

    // Takes a copy of the tuning row of the pair and the body type; throws KeyNotFoundException
    // when the table has no such row.
    void SetSettings(const SettingsType& settings);
    const AiSettings& Settings() const { return settings_; }
    bool HasSettings() const { return hasSettings_; }

    void CheckIndicators();
    void MakeDecision();
    void UpdateBehaviour();
    void ProcessMoveState();
    void SwitchMoveState(MoveState state);
    // Virtual for the allocation checks, which count a request's task closures apart.
    virtual void FindPath(engine::Vector2 endPoint, engine::Vector2 direction);
    void RefreshNavigationLeader(PooledNavigationPath navigationPath);
    void FollowPath(engine::Vector2 leaderPosition);

    // The weighing of one check over what the scans found, in scan order. Fills `weights` with
    // each candidate's record.
    static Indicators Evaluate(const AiSettings& settings, const SelfView& self, std::span<const Candidate> candidates,
                               std::vector<TargetSettings>& weights);

    MoveState GetMoveState() const { return moveState_; }
    Indicators& Flags() { return flags_; }
    const Indicators& Flags() const { return flags_; }
    bool IsMovePath() const { return isMovePath_; }
    bool IsFireActive() const { return isFireActive_; }
    bool IsRun() const { return isRun_; }
    float AimingAngleError() const { return aimingAngleError_; }
    float CurrentRotationSpeed() const { return currentRotationSpeed_; }
    NavigationLeader* Leader() const { return navigationLeader_.Get(); }
    const PlayerBodyCollider* CurrentTarget() const { return currentTarget_.Get(); }
    // Path requests made so far and those not answered yet (diagnostics, tests).
    int PathRequests() const { return pathRequests_; }
    int PathsInFlight() const { return pathsInFlight_; }

protected:
    void OnDestroy() override;

private:
    void StopLeader();
    void ReleaseMovement();
    engine::Vector2 TargetPosition() const { return flags_.currentTargetSettings.Position; }
    engine::Vector2 BackwardDirection() const;
    void EngageChoice();
    void ReAim();

    AiSettings settings_;
    bool hasSettings_ = false;
    MoveState moveState_ = MoveState::None;
    Indicators flags_;
    engine::Handle<NavigationLeader> navigationLeader_;
    Timeline reAimTimeline_;
    engine::Handle<PlayerBodyCollider> currentTarget_;
    IMountedArmory* mainArmory_ = nullptr;
    IArmoryProvider* mainArmoryProvider_ = nullptr;
    bool isMovePath_ = false;
    bool isFireActive_ = false;
    bool isRun_ = false;
    float currentRotationSpeed_ = 2.0F;
    float reactionAccumulatorTime_ = 0.0F;
    float refreshTargetPositionAccumulatorTime_ = 0.0F;
    float aimingAngleError_ = 0.0F;
    int lastHpAmount_ = 0;
    std::array<engine::Collider2D*, ScanSlots> playersOverlapResult_{};
    std::array<engine::Collider2D*, ScanSlots> bulletsOverlapResult_{};
    std::vector<Candidate> candidates_;
    std::vector<engine::Handle<PlayerBodyCollider>> candidateColliders_;
    std::vector<TargetSettings> weightedTargets_;
    // Only the newest request's answer is applied; older ones may arrive last.
    unsigned pathSerial_ = 0;
    int pathRequests_ = 0;
    int pathsInFlight_ = 0;
};

// The bot's masks, size and body parts on the template's root, which already carries its
// modifiers and `bot` (the template below; tests that build a bot of their own).
void BuildAiPlayer(engine::SceneObject& root, AiPlayer& bot);

// The bot template of the Players folder.
void RegisterAiPlayerTemplate();
