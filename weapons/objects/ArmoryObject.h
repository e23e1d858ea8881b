#pragma once

#include "core/ListenerList.h"
#include "core/tables/CharacteristicType.h"
#include "core/tools/Timeline.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "network/ObjectId.h"
#include "network/records/ArmoryObjectState.h"

#include <array>
#include <cstdint>
#include <vector>

class ArmoryObjectData;
class IPlayerEnvironmentProvider;
class PlayerBodyCollider;
template <class T>
class PoolObject;

namespace engine {
class Collider2D;
class SceneObject;
class Template;
} // namespace engine

// Base of everything a shot puts into the arena. It holds the shot record from activation to its
// end, keeps its own copies of the record's ids (the record goes back to the pool at the end and
// may serve another shot while this object waits for the registry's pass), and offers the end
// protocol, the handling of an end, the contact classification and the splash.
class ArmoryObject : public engine::Component {
public:
    enum class state { None = 0, Start = 1, Idle = 2, Dying = 3, End = 4 };

    // Set on the template.
    std::uint32_t obstacles = 0;
    std::uint32_t players = 0;
    std::int32_t Id = 0;
    engine::SceneObject* bulletObject = nullptr;
    const engine::Template* startEffect = nullptr;
    const engine::Template* endEffect = nullptr;
    ListenerList OnActivated;
    ListenerList OnDeactivated;

    virtual void Activate(PoolObject<ArmoryObjectData>* data);
    virtual void ForcedPredeactivate();
    virtual void Predeactivate() {}
    virtual void Deactivate();
    // False once the object has ended.
    virtual bool UpdateState();
    virtual void SwitchState(state next);
    virtual void FillState() {}
    virtual void ThrowEndReason(ArmoryObjectStateType reasonType);
    virtual void ShowStartEffect();
    virtual void ShowEndEffect();

    void ProcessCommonState(const ArmoryObjectState& end);
    // True for an obstacle (player none) or a player available to the shot (player set).
    bool CheckTarget(const engine::Collider2D& collision, PlayerBodyCollider*& player) const;
    bool IsLifeTimeEnd() const { return progressTime.GetProgress() >= 1.0F; }
    const std::vector<PlayerBodyCollider*>& GetTargetsInArea(float radius);
    void Detonate(float scatteredRange, PlayerBodyCollider* targetPlayer, bool throwEndReason);

    bool IsActive() const { return isActive; }
    state CurrentState() const { return currentState; }
    // The copies taken at activation; valid after the end too.
    const ObjectId& ObjectIdentity() const { return objectId; }
    const ObjectId& OwnerId() const { return ownerId; }
    const ObjectId& TargetId() const { return targetId; }
    std::int32_t ShotArmoryId() const { return armoryId; }
    // Whether a received record can be made into this kind at all (checked on the template).
    virtual bool AcceptsRecord(const ArmoryObjectData& /*shot*/) const { return true; }
    engine::Vector2 StartPosition() const { return startPosition; }
    engine::Vector2 EndPosition() const { return endPosition; }
    engine::Vector2 CurrentPosition() const;
    // The record while running, else null.
    PoolObject<ArmoryObjectData>* Data() const { return armoryObjectData; }
    // The shot's stat (0 when absent), from the copy kept at activation.
    float GetStat(CharacteristicType type) const;

protected:
    void OnDestroy() override;
    // Applies the damage on the victim (ignored when not finite); true when it killed.
    static bool Damage(IPlayerEnvironmentProvider& victim, PoolObject<ArmoryObjectData>* shot, float damage);
    // Takes a fresh record for a burn laid by this object on the player hit through `collider`.
    PoolObject<ArmoryObjectData>* MakeBurnRecord(const ObjectId& victim, std::int32_t burnTemplate,
                                                 engine::Vector2 start, std::int32_t advanced) const;
    // The physics projectiles: velocity along the aim so that the end point is reached at FlyTime
    // (none when FlyTime is not positive: the flight counts as over at once), up axis along the aim.
    void StartFlight();
    // Places the projectile at its end point and stops it.
    void StopFlight();
    // A record of the shot's ids and stats that outlives the end of this object (the caller returns it).
    PoolObject<ArmoryObjectData>* MakeHitRecord() const;
    void PlaceAt(engine::Vector2 position);
    void TurnUp(engine::Vector2 direction);

    PoolObject<ArmoryObjectData>* armoryObjectData = nullptr;
    engine::Vector2 startPosition;
    engine::Vector2 endPosition;
    engine::Vector2 lookDirection;
    Timeline progressTime;
    Timeline animationTime;
    state currentState = state::None;
    bool isActive = false;
    std::vector<PlayerBodyCollider*> targets;

private:
    ObjectId objectId;
    ObjectId ownerId;
    ObjectId targetId;
    std::int32_t armoryId = 0;
    StatsMap stats;
    std::array<engine::Collider2D*, 16> found{};
};
