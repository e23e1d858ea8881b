/*
 * Holds one bug of a battle together: its body type, skin, mounted armories, modifiers, movement
 * forces and network state record. SetType drives a change of body: it takes the table row, builds
 * the skin, mounts the armories on it, fills the base stats and then tells the listeners. Control
 * input becomes a named force or a call to an armory, and FixedUpdate turns the sum of the forces
 * into the velocity of a local player. ApplyDamage reports hits and kills to the players manager
 * and ends in SetDead when the hit is lethal. FillState has to run before RefreshPlayerStateData
 * has a record to write to.
 */
#include "battle/players/BattlePlayer.h"

#include "network/records/ArmoryObjectData.h"

#include "battle/GameManager.h"
#include "battle/IBattleArmory.h"
#include "battle/IMountedArmory.h"
#include "battle/evolution/EvolutionManager.h"
#include "battle/players/PlayerModifiers.h"
#include "battle/players/PlayersManager.h"
#include "battle/view/BugBodySkin.h"
#include "battle/view/Crosshair.h"
#include "battle/view/LifeBar.h"
#include "battle/view/PlayerBodyPart.h"
#include "battle/view/PlayerEffects.h"
#include "core/ResourcesManager.h"
#include "core/SoundCue.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tables/BodiesDataConfig.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/world/TextMesh.h"
#include "network/NetworkManager.h"
#include "network/records/DamageReceivedData.h"
#include "network/records/KillData.h"
#include "network/records/PlayerStateData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

float GameTime() { return static_cast<float>(engine::Time::RealtimeSinceStartup()); }

// The reward of a hit, rounded up; beyond the int range it saturates.
std::int32_t RewardOf(float coefficient, float damage) {
    // A coefficient of 0.5 and a damage of 7 give 3.5, rounded up to 4. The product is taken in
    // double, which two floats cannot overflow.
    const double reward = std::ceil(static_cast<double>(coefficient) * static_cast<double>(damage));
    // The negated comparison also catches a result that is not a number. Converting such a value,
    // or one outside the int range, would be undefined behaviour.
    if (!(reward > static_cast<double>(std::numeric_limits<std::int32_t>::min()))) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (reward >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(reward);
}

// True when the mask covers all bits of the part: part 2 is inside mask 6 (2 & 6 is 2), but part 6
// is not inside mask 2 (6 & 2 is 2, not 6).
bool Inside(BodyPartType part, BodyPartType mask) { return (part & mask) == part; }

// The prototype of the armory template that stands for an armory id.
IMountedArmory* FindArmoryPrototype(int armoryId) {
    // The interface is not an engine component type, so the components are probed by cast. The
    // first match wins, and handles whose prototype is gone are skipped.
    for (const auto& handle : ResourcesManager::Armory()) {
        engine::SceneObject* prototype = handle.Get();
        if (prototype == nullptr) {
            continue;
        }
        for (const auto& component : prototype->Components()) {
            auto* armory = dynamic_cast<IMountedArmory*>(component.get());
            if (armory != nullptr && armory->ArmoryId() == armoryId) {
                return armory;
            }
        }
    }
    return nullptr;
}

float ZAngle(engine::Quaternion rotation) { return rotation.EulerAngles().z; }

} // namespace

BattlePlayer::BattlePlayer() = default;

BattlePlayer::~BattlePlayer() {
    // Covers a player whose OnDestroy did not run. OnDestroy clears the pointer, so the record is
    // not returned to the pool twice.
    if (playerStateData_ != nullptr) {
        playerStateData_->Return();
        playerStateData_ = nullptr;
    }
}

// May run twice, since FillState calls it when the modifiers are not yet found. The collider list
// is therefore cleared before it is filled.
void BattlePlayer::Awake() {
    rigid_ = GetComponent<engine::Rigidbody2D>();
    ownColliders_.clear();
    GetSceneObject().GetComponentsInChildren<engine::Collider2D>(ownColliders_, true);
    characterModifiers_ = GetComponent<PlayerModifiers>();
    // This name is the key of the bug's own steering force, which keeps it apart from the forces
    // that effectors set under their names.
    ownForceName_ = GetSceneObject().Name();
}

void BattlePlayer::OnDestroy() {
    // The evolution manager keeps the player's address: a player destroyed without being removed
    // (a scene torn down mid-battle) must not stay behind in it.
    if (EvolutionManager* evolution = EvolutionManager::Instance();
        evolution != nullptr && evolution->IsRegistered(*this)) {
        evolution->UnregisterEvolutionObject(*this);
    }
    // The outgoing pack may still refer to the record: the players manager rebuilds it after any
    // removal, before the next send.
    if (playerStateData_ != nullptr) {
        playerStateData_->Return();
        playerStateData_ = nullptr;
    }
}

// ---- the three interfaces ----

void BattlePlayer::ArmoryShoot(PoolObject<ArmoryObjectData>* shot) {
    // Listeners hear of the shot before it is registered, and also when there is no registry to
    // take it.
    playerShoot_.Invoke();
    GameManager* battle = GameManager::Instance();
    IBattleArmory* armory = battle != nullptr ? battle->ArmoryRegistry() : nullptr;
    // The registry lives for the whole run once the game is up; the records are its own.
    if (armory != nullptr) {
        armory->RegisterArmoryObject(shot, false);
    }
}

void BattlePlayer::AddModifier(const StatsModifier& modifier) {
    if (characterModifiers_ != nullptr) {
        characterModifiers_->AddModifier(modifier);
    }
}

void BattlePlayer::RemoveModifier(StatsModifierType type) {
    if (characterModifiers_ != nullptr) {
        characterModifiers_->RemoveModifier(type);
    }
}

void BattlePlayer::ChangeType(::BodyType type) {
    // The effect comes before SetType, so it takes its rotation from the skin that is about to be
    // replaced. A player not in play changes without it.
    if (IsPlay()) {
        PlayerEffects::Show(PlayerEffects::Kind::TypeUpgrade, Position(), Rotation());
    }
    SetType(type);
    if (characterModifiers_ != nullptr) {
        // Has to follow SetType, which fills the base stats of the new body; earlier, the call
        // would run with the stats of the old one.
        characterModifiers_->SetMaxHitPoints();
    }
}

bool BattlePlayer::MatchModifier(StatsModifierType type) const {
    return characterModifiers_ != nullptr && characterModifiers_->ContainsModifier(type);
}

bool BattlePlayer::MatchArmory(int armoryId) const {
    return std::any_of(armoryCells_.begin(), armoryCells_.end(),
                       [armoryId](const auto& cell) { return cell.second->ArmoryId() == armoryId; });
}

float BattlePlayer::CurrentHealth() const {
    return characterModifiers_ != nullptr ? static_cast<float>(characterModifiers_->CurrentHealth()) : 0.0F;
}

float BattlePlayer::MovementSpeed() const {
    return characterModifiers_ != nullptr ? characterModifiers_->MovementSpeed() : 0.0F;
}

// Returns true just for the hit that kills. The order is fixed: the modifiers take the damage, the
// reward record goes out, then the kill record, and SetDead comes last.
bool BattlePlayer::ApplyDamage(ShotRecord* shot, float damage, bool ignoreDeathSpecialEffect) {
    // Damage powers come from peers' shot records: a value that is not a number changes nothing.
    if (!isLocal_ || !std::isfinite(damage) || characterModifiers_ == nullptr) {
        return false;
    }
    // A hit without a shot has the Negative id as its damager. It earns no reward record, but a
    // lethal one still produces a kill record with that id as the killer.
    const ObjectId damager = shot != nullptr ? shot->Original.OwnerId() : ObjectId::Negative();
    const bool lethal = characterModifiers_->SetMortalDamage(damage);
    PlayersManager* players = PlayersManager::Instance();
    if (!(damager == ObjectId::Negative())) {
        PoolObject<DamageReceivedData>* record = NetworkManager::ProtocolPool().Get<DamageReceivedData>();
        record->Original.SetDamagerId(damager);
        record->Original.SetReceiverId(id_);
        const float coefficient = bodyData_ != nullptr ? static_cast<float>(bodyData_->RewardPerDamageCoef) : 0.0F;
        record->Original.SetRewardCount(RewardOf(coefficient, damage));
        // The manager takes over the record. Without a manager it goes back to the pool here, as
        // nobody else would return it; the kill record below follows the same rule.
        if (players != nullptr) {
            players->PlayerReceivedDamage(record);
        } else {
            record->Return();
        }
    }
    // A body that is already dead can still be hit and reported as damaged, but it must not be
    // killed a second time.
    if (!lethal || bodyState_ == BattlePlayerBodyState::Dead) {
        return false;
    }
    PoolObject<KillData>* kill = NetworkManager::ProtocolPool().Get<KillData>();
    kill->Original.SetKillerId(damager);
    kill->Original.SetVictimId(id_);
    if (players != nullptr) {
        players->PlayerKilled(kill);
    } else {
        kill->Return();
    }
    SetDead(ignoreDeathSpecialEffect);
    return true;
}

// Sets the force of one effector and does not add to it: (1, 0) followed by (2, 0) under the same
// name leaves (2, 0). A zero force keeps its entry and adds nothing to Velocity.
void BattlePlayer::SetForce(const std::string& effectorName, engine::Vector2 force) {
    auto found = physicMovement_.find(effectorName);
    if (found != physicMovement_.end()) {
        found->second = force;
    } else {
        physicMovement_.emplace(effectorName, force);
    }
}

// Covers the player's own parts and those of the current skin. Nothing is remembered for later
// skins, so the values have to be set again after a change of skin.
void BattlePlayer::SetPlayerOpacity(std::span<const std::pair<BodyPartType, float>> opacities) {
    BugBodySkin* skin = bodySkin_.Get();
    for (const auto& [mask, opacity] : opacities) {
        for (PlayerBodyPart* part : PlayerBodyParts) {
            if (part != nullptr && Inside(part->bodyPartType, mask)) {
                part->SetOpacity(opacity);
            }
        }
        if (skin != nullptr) {
            for (PlayerBodyPart* part : skin->playerBodyParts) {
                if (part != nullptr && Inside(part->bodyPartType, mask)) {
                    part->SetOpacity(opacity);
                }
            }
        }
    }
}

// Entries are applied in order, so a later one wins where masks overlap. With mask 3 red and then
// mask 1 blue, a part with bit 1 ends blue and a part with bit 2 stays red.
void BattlePlayer::SetPlayerColor(std::span<const std::pair<BodyPartType, engine::Color>> colors) {
    BugBodySkin* skin = bodySkin_.Get();
    for (const auto& [mask, color] : colors) {
        for (PlayerBodyPart* part : PlayerBodyParts) {
            if (part != nullptr && Inside(part->bodyPartType, mask)) {
                part->SetColor(color);
            }
        }
        if (skin != nullptr) {
            for (PlayerBodyPart* part : skin->playerBodyParts) {
                if (part != nullptr && Inside(part->bodyPartType, mask)) {
                    part->SetColor(color);
                }
            }
        }
    }
}

engine::Vector2 BattlePlayer::Position() const { return GetTransform().Position().XY(); }

// The facing is that of the skin's chest, not of the player's own transform, which steering does
// not turn here.
engine::Quaternion BattlePlayer::Rotation() const {
    BugBodySkin* skin = bodySkin_.Get();
    return skin != nullptr ? skin->GetChestRotation() : engine::Quaternion::Identity();
}

std::string BattlePlayer::PlayerName() const { return NameHolder != nullptr ? NameHolder->Text() : name_; }

// Cell 0 is the one SetArmories gives to a primary weapon; the result is null when none is
// mounted.
IArmoryProvider* BattlePlayer::AvailableArmory() { return GetArmory(0); }

std::vector<IArmoryProvider*> BattlePlayer::AvailableAbilities() {
    std::vector<IArmoryProvider*> abilities;
    const int cells = static_cast<int>(armoryCells_.size());
    for (int cell = 1; cell < cells; ++cell) {
        if (IMountedArmory* armory = GetArmory(cell)) {
            abilities.push_back(armory);
        }
    }
    return abilities;
}

// ---- the player's own operations ----

void BattlePlayer::FillState(const ObjectId& id, const std::string& name, ::BugControlType type) {
    // The object may be filled before its Awake has run, and the steps below need the components.
    if (characterModifiers_ == nullptr) {
        Awake();
    }
    // A repeated fill keeps the record it already holds instead of taking another from the pool.
    if (playerStateData_ == nullptr) {
        playerStateData_ = NetworkManager::ProtocolPool().Get<::PlayerStateData>();
    }
    playerStateData_->Original.SetId(id);
    id_ = id;
    controlType_ = type;
    SetPlayerName(name);
    SetBodyState(BattlePlayerBodyState::Pending);
    if (characterModifiers_ != nullptr) {
        characterModifiers_->Init([this] { OnModifiersUpdated(); }, isLocal_);
    }
    // A negative value means not yet subscribed. Without this test a second fill would add a
    // second listener, and one life change would raise the damage event twice.
    if (LifeBar != nullptr && lifeBarListener_ < 0) {
        lifeBarListener_ = LifeBar->ChangeLife.AddListener([this] { playerReceivedDamage_.Invoke(); });
    }
}

void BattlePlayer::RemoveFromGame() {
    // The armories go first, while they can still be reached through armoryCells_; the player's
    // own object is destroyed last.
    Deactivate();
    DeactivateArmories();
    GetSceneObject().GetScene().Destroy(&GetSceneObject());
}

// Nothing is read from the record; it just goes back to its pool.
void BattlePlayer::SetPlayerStateData(StateRecord* record) {
    if (record != nullptr) {
        record->Return();
    }
}

// Moves the object and nothing more; showing the body again is the work of SetAlive.
void BattlePlayer::Respawn(engine::Vector2 spawnPoint) {
    GetTransform().SetPosition({spawnPoint.x, spawnPoint.y, 0.0F});
}

void BattlePlayer::SetDead(bool ignoreDeathSpecialEffect) {
    // Has to be stored before the Terminator branch below changes bodyType_ to Training.
    bodyTypeAtDeath_ = bodyType_;
    // An effect may detach itself while it ends.
    const std::vector<IPlayerAttachedEffect*> effects = effectsPool_;
    for (IPlayerAttachedEffect* effect : effects) {
        effect->Predeactivate();
    }
    if (bodyType_ == ::BodyType::Terminator) {
        // SetType is used and not ChangeType, so a dying body gets no upgrade effect and no
        // SetMaxHitPoints call. The evolution then starts again from level 0.
        SetType(::BodyType::Training);
        if (EvolutionManager* evolution = EvolutionManager::Instance()) {
            evolution->ResetEvolutionProgress(*this);
        }
    }
    isInvisible_ = true;
    if (characterModifiers_ != nullptr) {
        characterModifiers_->RemoveModifiers();
    }
    SetBodyActive(false);
    SoundCue::Play(SoundCue::Death, Position());
    // The flag drops just the corpse effect; the death sound above is played either way.
    if (!ignoreDeathSpecialEffect) {
        PlayerEffects::Show(PlayerEffects::Kind::Corpse, Position(), Rotation());
    }
}

// The sound and the effect are placed at the current position, so Respawn has to move the player
// before this is called.
void BattlePlayer::SetAlive() {
    isInvisible_ = false;
    SetBodyActive(true);
    SoundCue::Play(SoundCue::Respawn, Position());
    PlayerEffects::Show(PlayerEffects::Kind::Respawn, Position(), engine::Quaternion::Identity());
}

void BattlePlayer::SetPlayerName(const std::string& name) {
    name_ = name;
    if (NameHolder != nullptr) {
        NameHolder->SetText(name);
        // With no layer given, the holder keeps the sorting layer it already has.
        if (!SortingLayer.empty()) {
            NameHolder->SetSortingLayerName(SortingLayer);
        }
        NameHolder->SetSortingOrder(SortingOrder);
        NameHolder->GetSceneObject().SetActive(true);
    }
}

// Looks up in advance what SetType and SetSkin will need, without changing the player. The skin id
// is checked against the enum's bounds before it is cast to a BodyType.
bool BattlePlayer::CanTakeType(::BodyType type) {
    const std::shared_ptr<const BodyData> row = BodiesDataConfig::GetStats(type);
    return row != nullptr && row->skinId >= 0 && row->skinId <= static_cast<int>(::BodyType::Terminator) &&
           ResourcesManager::GetSkin<BugBodySkin>(static_cast<::BodyType>(row->skinId)) != nullptr;
}

// An unknown type changes nothing. The skin comes before the armories because they are mounted on
// it, and the listeners come last so that they see the finished change. If SetSkin keeps the old
// skin, the remaining steps still run and mount the new armories on that one.
void BattlePlayer::SetType(::BodyType type) {
    std::shared_ptr<const BodyData> row = BodiesDataConfig::GetStats(type);
    if (row == nullptr) {
        engine::Log::Error("BattlePlayer: the body type " + std::to_string(static_cast<int>(type)) +
                           " has no row: the type is kept");
        return;
    }
    bodyType_ = type;
    bodyData_ = std::move(row);
    SetSkin(bodyData_->skinId);
    SetArmories(bodyData_->ArmoriesId);
    if (characterModifiers_ != nullptr) {
        characterModifiers_->FillBaseStats(bodyData_->stats);
    }
    isTypeChangedFlag_ = true;
    onTypeChanged_.Invoke();
}

// Builds the new skin from its template, hands it the state of the old one and then retires the
// old one. Each failure returns before the old skin is touched, so the player keeps a usable body.
void BattlePlayer::SetSkin(int skinId) {
    const BugBodySkin* prototype = skinId >= 0 && skinId <= static_cast<int>(::BodyType::Terminator)
                                       ? ResourcesManager::GetSkin<BugBodySkin>(static_cast<::BodyType>(skinId))
                                       : nullptr;
    const engine::Template* origin = prototype != nullptr ? prototype->GetSceneObject().Origin() : nullptr;
    if (origin == nullptr) {
        engine::Log::Error("BattlePlayer: the skin " + std::to_string(skinId) + " has no template: the skin is kept");
        return;
    }
    BugBodySkin* old = bodySkin_.Get();
    const bool moving = old != nullptr && old->IsMoving();
    // With no old skin this is false, so a player's first skin starts hidden until
    // SetBodyActive(true) shows it.
    const bool active = old != nullptr && old->GetSceneObject().ActiveSelf();
    const engine::Transform& place = old != nullptr ? old->GetTransform() : GetTransform();
    const engine::Vector3 position = place.Position();
    const engine::Quaternion rotation = place.Rotation();
    const bool hasWeaponRotation = old != nullptr && old->weapon != nullptr;
    // The world rotation is kept, so the weapon goes on pointing the same way when the body
    // changes in mid-aim.
    const engine::Quaternion weaponRotation = hasWeaponRotation ? old->weapon->Rotation() : engine::Quaternion();

    engine::SceneObject* object = origin->Instantiate(&GetSceneObject(), position, rotation);
    auto* skin = object->GetComponent<BugBodySkin>();
    if (skin == nullptr) {
        // The instance is already a child of the player, so it has to be destroyed or it would
        // stay there as a stray object.
        object->GetScene().Destroy(object);
        engine::Log::Error("BattlePlayer: the skin " + std::to_string(skinId) + " has no skin component");
        return;
    }
    if (skin->weapon != nullptr) {
        if (hasWeaponRotation) {
            skin->weapon->SetRotation(weaponRotation);
        } else {
            skin->weapon->SetLocalRotation(engine::Quaternion::Identity());
        }
    }
    skin->Activate();
    if (old != nullptr) {
        old->Deactivate();
    }
    object->SetActive(active);
    skin->SetIsMoving(moving);
    // The handle is switched before SetControlsType runs, so from that call on bodySkin_ yields
    // the new skin.
    bodySkin_ = skin;
    SetControlsType();
}

// The cells hold bare pointers to components that belong to scene objects. The map is emptied in
// the same call that destroys those objects, since GetArmory would otherwise hand out dead
// pointers.
void BattlePlayer::DeactivateArmories() {
    for (auto& [cell, armory] : armoryCells_) {
        armory->Deactivate();
        if (auto* component = dynamic_cast<engine::Component*>(armory)) {
            component->GetSceneObject().GetScene().Destroy(&component->GetSceneObject());
        }
    }
    armoryCells_.clear();
}

// Replaces the whole set. The old armories are gone even when there is no skin to mount new ones
// on.
void BattlePlayer::SetArmories(const std::vector<int>& armoryIds) {
    DeactivateArmories();
    BugBodySkin* skin = bodySkin_.Get();
    if (skin == nullptr) {
        return;
    }
    // Abilities are numbered from 1 in list order, and a skipped id uses up no number: if the
    // first ability has no row, the second one gets cell 1.
    int nextAbilityCell = 1;
    for (int armoryId : armoryIds) {
        const std::shared_ptr<const ArmoryData> row = ArmoryDataConfig::GetStats(armoryId);
        IMountedArmory* prototype = FindArmoryPrototype(armoryId);
        auto* prototypeComponent = dynamic_cast<engine::Component*>(prototype);
        const engine::Template* origin =
            prototypeComponent != nullptr ? prototypeComponent->GetSceneObject().Origin() : nullptr;
        // A bad id costs the player that one armory; the rest of the list is still mounted.
        if (row == nullptr || origin == nullptr) {
            engine::Log::Warning("BattlePlayer: the armory " + std::to_string(armoryId) +
                                 (row == nullptr ? " has no row" : " has no template") + ": skipped");
            continue;
        }
        engine::Transform* mount = row->IsPrimary ? skin->weapon : skin->ability;
        // A skin without the wanted mount carries the armory on its own transform. As a child of
        // the mount, the armory moves and turns with it.
        engine::Transform& at = mount != nullptr ? *mount : skin->GetTransform();
        engine::SceneObject* object = origin->Instantiate(&at.Owner(), at.Position(), at.Rotation());
        IMountedArmory* armory = nullptr;
        for (const auto& component : object->Components()) {
            if (auto* found = dynamic_cast<IMountedArmory*>(component.get()); found != nullptr) {
                armory = found;
                break;
            }
        }
        if (armory == nullptr) {
            object->GetScene().Destroy(object);
            continue;
        }
        const int cell = row->IsPrimary ? 0 : nextAbilityCell++;
        // Stored before Activate, so GetArmory already finds the armory while it is being
        // activated.
        armoryCells_[cell] = armory;
        armory->Activate(*this, *row, cell);
    }
    // Both calls wait for the end of the loop, when the new armories are in place. The crosshair
    // gets a null armory when no primary weapon was mounted.
    skin->RefreshBodyComponents();
    skin->InitializeCrosshair(GetArmory(0), isMe_);
}

void BattlePlayer::SetBodyActive(bool active) {
    if (LifeBar != nullptr) {
        LifeBar->SetActive(active);
    }
    if (NameHolder != nullptr) {
        NameHolder->GetSceneObject().SetActive(active);
    }
    // Cleared when showing as well as when hiding, so a bug does not come back with the steering
    // it had before. Forces of other effectors are left alone.
    SetForce(ownForceName_, {});
    if (rigid_ != nullptr) {
        rigid_->SetSimulated(active);
    }
    for (engine::Collider2D* collider : ownColliders_) {
        collider->SetEnabled(active);
    }
    if (BugBodySkin* skin = bodySkin_.Get()) {
        skin->SetIsMoving(false);
        skin->GetSceneObject().SetActive(active);
        // Changes together with the skin's own state. Without a skin the flag keeps its value, as
        // there is no body to show.
        isBodyActive_ = active;
    }
}

// The axis turns the head, and the force follows the head and not the axis, so the bug steers
// round towards the input. A head direction of (0, 1) at speed 3 sets the force (0, 3); the length
// of the axis does not scale it.
void BattlePlayer::OnMoveAxis(int, engine::Vector2 axis, float) {
    if (axis.SqrMagnitude() > 0.0F) {
        playerMove_.Invoke();
    }
    BugBodySkin* skin = bodySkin_.Get();
    if (skin == nullptr) {
        return;
    }
    const float speed = MovementSpeed();
    skin->SetHeadRotation(axis, speed);
    skin->SetBodyRotationSpeed(speed);
    SetForce(ownForceName_, skin->GetHeadDirection() * speed);
}

// The steering force has to be zeroed here, as it would otherwise stay in the sum and keep the bug
// moving.
void BattlePlayer::OnMoveDeactivate(int) { SetForce(ownForceName_, {}); }

void BattlePlayer::OnFireAxis(int cellId, engine::Vector2 axis, float value) {
    if (BugBodySkin* skin = bodySkin_.Get()) {
        // The weapon is turned before the armory is asked to shoot, so the shot is made with the
        // new aim.
        skin->SetWeaponRotation(axis, value);
    }
    if (IMountedArmory* armory = GetArmory(cellId)) {
        armory->AutomaticShoot();
    }
}

void BattlePlayer::OnFireActivate(int cellId) {
    BugBodySkin* skin = bodySkin_.Get();
    // The crosshair belongs to the primary weapon in cell 0, so ability cells leave it alone.
    if (cellId == 0 && skin != nullptr && skin->crosshair != nullptr) {
        skin->crosshair->IsFireActive(true);
    }
    if (IMountedArmory* armory = GetArmory(cellId)) {
        armory->OnWeaponFireOn();
    }
}

void BattlePlayer::OnFireDeactivate(int cellId) {
    BugBodySkin* skin = bodySkin_.Get();
    if (cellId == 0 && skin != nullptr && skin->crosshair != nullptr) {
        skin->crosshair->IsFireActive(false);
    }
    if (IMountedArmory* armory = GetArmory(cellId)) {
        armory->OnWeaponFireOff();
        // SemiShoot is requested once, on release, while AutomaticShoot is requested with each
        // axis event during the hold.
        armory->SemiShoot();
    }
}

// Gives null for an empty cell, which callers have to check, since input may name a cell that this
// body does not fill.
IMountedArmory* BattlePlayer::GetArmory(int cellId) const {
    auto found = armoryCells_.find(cellId);
    return found != armoryCells_.end() ? found->second : nullptr;
}

// Overwrites the one record the player holds, so whoever refers to it sees the new values. Does
// nothing before FillState or after OnDestroy, when there is no record.
void BattlePlayer::RefreshPlayerStateData() {
    if (playerStateData_ == nullptr) {
        return;
    }
    ::PlayerStateData& record = playerStateData_->Original;
    record.SetBodyState(static_cast<std::int32_t>(bodyState_));
    record.SetBodyType(bodyType_);
    float body = 0.0F;
    float weapon = 0.0F;
    BugBodySkin* skin = bodySkin_.Get();
    // While the body is hidden both angles go out as 0; position and stats are still written.
    if (isBodyActive_ && skin != nullptr) {
        body = ZAngle(skin->GetChestRotation());
        weapon = ZAngle(skin->GetWeaponRotation());
    }
    record.SetTransformData(Position(), body, weapon);
    if (characterModifiers_ != nullptr) {
        record.SetStatsData(characterModifiers_->ActualStats());
    }
}

// Rise counts as being in play; Pending and Dead do not.
bool BattlePlayer::IsPlay() const {
    return bodyState_ == BattlePlayerBodyState::Idle || bodyState_ == BattlePlayerBodyState::Move ||
           bodyState_ == BattlePlayerBodyState::Rise;
}

// Reading clears the flag: after one change the first call gives true and the next false, so a
// second reader would miss the change.
bool BattlePlayer::IsTypeChangedFlag() {
    const bool flag = isTypeChangedFlag_;
    isTypeChangedFlag_ = false;
    return flag;
}

// Steering of (0, 3) and an effector's (1, 0) give (1, 3). The sum is not limited to the movement
// speed.
engine::Vector2 BattlePlayer::Velocity() const {
    engine::Vector2 sum;
    for (const auto& [name, force] : physicMovement_) {
        sum = sum + force;
    }
    return sum;
}

void BattlePlayer::AddEffect(IPlayerAttachedEffect& effect) {
    // An effect is held once however often it is added, so SetDead calls its Predeactivate a
    // single time. The pool does not own effects: one must be removed before it is destroyed.
    if (std::find(effectsPool_.begin(), effectsPool_.end(), &effect) == effectsPool_.end()) {
        effectsPool_.push_back(&effect);
    }
}

void BattlePlayer::RemoveEffect(IPlayerAttachedEffect& effect) {
    effectsPool_.erase(std::remove(effectsPool_.begin(), effectsPool_.end(), &effect), effectsPool_.end());
}

// Shows a state without storing it in bodyState_. States that fall to the default change nothing
// here; hiding and showing at death and return is done by SetDead and SetAlive.
void BattlePlayer::ShowBodyState(BattlePlayerBodyState state) {
    switch (state) {
    case BattlePlayerBodyState::Pending:
        SetBodyActive(false);
        break;
    case BattlePlayerBodyState::Idle:
        SetLegsMoving(false);
        break;
    case BattlePlayerBodyState::Move:
        SetLegsMoving(true);
        break;
    default:
        break;
    }
}

void BattlePlayer::SetLegsMoving(bool moving) {
    if (BugBodySkin* skin = bodySkin_.Get()) {
        skin->SetIsMoving(moving);
    }
}

// ---- frame and physics steps ----

void BattlePlayer::Update() { StepFrame(); }

void BattlePlayer::StepFrame() {
    // Health is restored just for local players; StepFrame does nothing for the others.
    if (isLocal_) {
        Regenerate();
    }
}

void BattlePlayer::Regenerate() {
    if (!HasBody() || characterModifiers_ == nullptr || bodyData_ == nullptr ||
        characterModifiers_->CurrentHealth() >= characterModifiers_->MaxHealth()) {
        return;
    }
    const float now = GameTime();
    // The delay counts from the last hit: with a hit at 10 and a delay of 3, nothing is restored
    // until the time is past 13. A new hit starts the wait again.
    if (!(now > characterModifiers_->LastHitTime() + bodyData_->HealthRestDelay)) {
        return;
    }
    if (now > restTime_) {
        characterModifiers_->AddHitPoints(bodyData_->HealthPerRest);
        // HealthRestSpeed is the pause between two portions, so a larger value heals more slowly.
        // It counts from now, so a long frame yields one portion and the missed ones are not made
        // up.
        restTime_ = now + bodyData_->HealthRestSpeed;
    }
}

void BattlePlayer::FixedUpdate() {
    if (isLocal_ && rigid_ != nullptr) {
        // The velocity is overwritten in each physics step, so a push set directly on the
        // rigidbody would be lost; it has to go through SetForce.
        rigid_->SetVelocity(Velocity());
    }
}

void BattlePlayer::OnModifiersUpdated() {
    // A hidden body has no visible skin or life bar to refresh, so the update is dropped and not
    // kept for later.
    if (!isBodyActive_) {
        return;
    }
    if (BugBodySkin* skin = bodySkin_.Get()) {
        skin->SetMoveSpeed(MovementSpeed());
    }
    if (LifeBar != nullptr && characterModifiers_ != nullptr) {
        LifeBar->SetProgress(characterModifiers_->CurrentHealth(), characterModifiers_->MaxHealth());
    }
}
