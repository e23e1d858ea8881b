#pragma once

#include "battle/IPlayerArmoryProvider.h"
#include "battle/IPlayerEnvironmentProvider.h"
#include "battle/IPlayerEvolutionProvider.h"
#include "battle/players/BattlePlayerBodyState.h"
#include "core/tables/BodyData.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AiPlayer;
class BugBodySkin;
class IMountedArmory;
class LifeBar;
class PlayerBodyPart;
class PlayerModifiers;
class PlayerStateData;
class PlayerTransformData;

namespace engine {
class Collider2D;
class Rigidbody2D;
class TextMesh;
} // namespace engine

// An effect an armory object attaches to a player; it ends early when the player dies.
class IPlayerAttachedEffect {
public:
    virtual ~IPlayerAttachedEffect() = default;
    virtual void Predeactivate() = 0;
};

// One bug of the battle: identity, body type with its skin and armories, stats, the named forces
// that make up its velocity, damage and death, and the state record it sends to the room. Only a
// player simulated on this device (IsLocal) moves by its forces, takes damage and regenerates.
class BattlePlayer : public engine::Component,
                     public IPlayerArmoryProvider,
                     public IPlayerEvolutionProvider,
                     public IPlayerEnvironmentProvider {
public:
    using StateRecord = PoolObject<PlayerStateData>;

    BattlePlayer();
    ~BattlePlayer() override;

    float BodySizeInUnits = 2.0F;
    std::string SortingLayer;
    int SortingOrder = 0;
    engine::TextMesh* NameHolder = nullptr;
    ::LifeBar* LifeBar = nullptr;
    std::vector<PlayerBodyPart*> PlayerBodyParts;

    // IPlayerArmoryProvider
    const ObjectId& Id() const override { return id_; }
    void ArmoryShoot(PoolObject<ArmoryObjectData>* shot) override;

    // IPlayerEvolutionProvider
    KestuEvent<>& OnTypeChanged() override { return onTypeChanged_; }
    void AddModifier(const StatsModifier& modifier) override;
    void ChangeType(::BodyType type) override;
    ::BodyType GetBodyType() const override { return bodyType_; }
    bool MatchModifier(StatsModifierType type) const override;
    bool MatchType(::BodyType type) const override { return type == bodyType_; }
    bool MatchArmory(int armoryId) const override;

    // IPlayerEnvironmentProvider
    KestuEvent<>& PlayerShoot() override { return playerShoot_; }
    KestuEvent<>& PlayerMove() override { return playerMove_; }
    KestuEvent<>& PlayerReceivedDamage() override { return playerReceivedDamage_; }
    bool IsInvisible() const override { return isInvisible_; }
    void SetInvisible(bool invisible) override { isInvisible_ = invisible; }
    bool IsMe() const override { return isMe_; }
    ::BugControlType BugControlType() const override { return controlType_; }
    float CurrentHealth() const override;
    float MovementSpeed() const override;
    void UnbindControls() override {}
    void BindControls() override {}
    bool ApplyDamage(ShotRecord* shot, float damage, bool ignoreDeathSpecialEffect) override;
    void RemoveModifier(StatsModifierType type) override;
    void SetForce(const std::string& effectorName, engine::Vector2 force) override;
    void SetPlayerOpacity(std::span<const std::pair<BodyPartType, float>> opacities) override;
    void SetPlayerColor(std::span<const std::pair<BodyPartType, engine::Color>> colors) override;
    engine::Vector2 Position() const override;
    engine::Quaternion Rotation() const override;
    std::string PlayerName() const override;
    ::BodyType BodyType() const override { return bodyType_; }
    // The body the player had when it last died (a dead Terminator is Training at once).
    ::BodyType BodyTypeAtDeath() const { return bodyTypeAtDeath_; }
    IPlayerEvolutionProvider* EvolutionProvider() override { return this; }
    IArmoryProvider* AvailableArmory() override;
    std::vector<IArmoryProvider*> AvailableAbilities() override;

    // The player's own operations, in slot order.
    virtual void FillState(const ObjectId& id, const std::string& name, ::BugControlType type);
    virtual void RemoveFromGame();
    virtual void Deactivate() {}
    // Takes the record and returns it to its pool.
    virtual void SetPlayerStateData(StateRecord* record);
    virtual void MoveInstant(const PlayerTransformData&) {}
    virtual void Respawn(engine::Vector2 spawnPoint);
    virtual void SetBodyState(BattlePlayerBodyState) {}
    virtual void SetDead(bool ignoreDeathSpecialEffect);
    virtual void SetAlive();
    virtual void SetControlsType() {}
    virtual void SetPlayerName(const std::string& name);
    virtual void SetType(::BodyType type);
    virtual void SetSkin(int skinId);
    virtual void SetArmories(const std::vector<int>& armoryIds);
    virtual void SetBodyActive(bool active);
    virtual void OnMoveAxis(int cellId, engine::Vector2 axis, float value);
    virtual void OnMoveActivate(int) {}
    virtual void OnMoveDeactivate(int cellId);
    virtual void OnFireAxis(int cellId, engine::Vector2 axis, float value);
    virtual void OnFireActivate(int cellId);
    virtual void OnFireDeactivate(int cellId);

    // The bot behind this player, or null for the other kinds.
    virtual AiPlayer* AsAiPlayer() { return nullptr; }

    // The armory of a cell, or null.
    IMountedArmory* GetArmory(int cellId) const;
    // Writes the body state, type, transform and actual stats into the own state record.
    void RefreshPlayerStateData();

    bool IsLocal() const { return isLocal_; }
    bool IsBodyActive() const { return isBodyActive_; }
    bool IsPlay() const;
    bool HasBody() const { return bodySkin_.IsValid(); }
    BattlePlayerBodyState BodyState() const { return bodyState_; }
    // Reading clears it.
    bool IsTypeChangedFlag();
    BugBodySkin* BodySkin() const { return bodySkin_.Get(); }
    const BodyData* BodyRow() const { return bodyData_.get(); }
    PlayerModifiers* CharacterModifiers() const { return characterModifiers_; }
    engine::Rigidbody2D* Rigidbody() const { return rigid_; }
    StateRecord* GetPlayerStateData() const { return playerStateData_; }
    std::size_t ArmoryCount() const { return armoryCells_.size(); }
    // The name of the player's own force.
    const std::string& OwnForceName() const { return ownForceName_; }
    engine::Vector2 Velocity() const;

    // The type has a row whose skin has a template.
    static bool CanTakeType(::BodyType type);

    void AddEffect(IPlayerAttachedEffect& effect);
    void RemoveEffect(IPlayerAttachedEffect& effect);

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The per-frame step of a player simulated here: regeneration.
    virtual void StepFrame();
    void Regenerate();
    void OnModifiersUpdated();
    void SetIsLocal(bool local) { isLocal_ = local; }
    void SetIsMe(bool me) { isMe_ = me; }
    void StoreBodyState(BattlePlayerBodyState state) { bodyState_ = state; }
    void RememberBodyAtDeath(::BodyType type) { bodyTypeAtDeath_ = type; }
    void SetLegsMoving(bool moving);
    // The look that every kind of player gives the body states Pending (the body hidden), Idle
    // and Move (the legs stopped or walking); the others are each kind's own.
    void ShowBodyState(BattlePlayerBodyState state);

private:
    void DeactivateArmories();

    KestuEvent<> onTypeChanged_;
    KestuEvent<> playerShoot_;
    KestuEvent<> playerMove_;
    KestuEvent<> playerReceivedDamage_;
    engine::Handle<BugBodySkin> bodySkin_;
    engine::Rigidbody2D* rigid_ = nullptr;
    std::vector<engine::Collider2D*> ownColliders_;
    std::map<int, IMountedArmory*> armoryCells_;
    std::map<std::string, engine::Vector2, std::less<>> physicMovement_;
    std::vector<IPlayerAttachedEffect*> effectsPool_;
    PlayerModifiers* characterModifiers_ = nullptr;
    ::BodyType bodyType_ = ::BodyType::Training;
    ::BodyType bodyTypeAtDeath_ = ::BodyType::Training;
    std::shared_ptr<const BodyData> bodyData_;
    BattlePlayerBodyState bodyState_ = BattlePlayerBodyState::None;
    float restTime_ = 0.0F;
    bool isTypeChangedFlag_ = false;
    ObjectId id_;
    bool isInvisible_ = false;
    bool isMe_ = false;
    bool isLocal_ = false;
    bool isBodyActive_ = false;
    ::BugControlType controlType_ = ::BugControlType::RemotePlayer;
    StateRecord* playerStateData_ = nullptr;
    std::string ownForceName_;
    std::string name_;
    int lifeBarListener_ = -1;
};
