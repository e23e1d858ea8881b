/*
 * Runs one mounted weapon from fire input to finished shot record. AutomaticShoot or SemiShoot,
 * whichever fits the row's fire type, calls Shoot; UseArmory then tests the reload timer and
 * leaves its answer in isBusy, and only a ready armory builds a record and hands it to its player.
 * Shoot does not animate: ArmoryManager calls AnimateShot once the shot's object is registered,
 * which needs the registration made in Activate. Without a data row the getters fall back to fixed
 * defaults.
 */
#include "weapons/armories/Armory.h"

#include "battle/IPlayerArmoryProvider.h"
#include "core/SoundCue.h"
#include "core/tables/ArmoryData.h"
#include "core/tools/PoolManager.h"
#include "engine/Animator.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "network/NetworkManager.h"
#include "network/records/ArmoryObjectData.h"
#include "weapons/ArmoryManager.h"

std::string Armory::GetIconName() const { return armoryData != nullptr ? armoryData->IconName : std::string(); }
bool Armory::IsIndicatorActive() const { return armoryData != nullptr && armoryData->IsIndicatorActive; }
bool Armory::PassObstacles() const { return armoryData != nullptr && armoryData->PassObstacles; }
std::int32_t Armory::GetOrderNumber() const { return armoryData != nullptr ? armoryData->OrderNumber : 0; }

// A toggle, so calls must come in pairs: the first marks the armory busy, the second frees it and
// starts the reload.
void Armory::SwitchArmoryBusyState() {
    const bool wasBusy = isBusy;
    isBusy = !isBusy;
    if (wasBusy) {
        shootDelayTimer.StartAnimation(GetStat(CharacteristicType::ARMORY_ReloadTime));
    }
}

void Armory::Activate(IPlayerArmoryProvider& player, const ArmoryData& row, int cell) {
    auto* owner = dynamic_cast<engine::HandleTarget*>(&player);
    playerArmoryProvider = owner != nullptr ? engine::Handle<IPlayerArmoryProvider>(&player, *owner)
                                            : engine::Handle<IPlayerArmoryProvider>();
    // Only the address is kept, so the row must outlive its use by this armory.
    armoryData = &row;
    cellId = cell;
    // A token run of the timer, so a new armory is ready almost at once instead of waiting out a
    // full reload.
    shootDelayTimer.StartAnimation(0.01);
    if (ArmoryManager* registry = ArmoryManager::Instance()) {
        registry->RegisterArmory(player, *this);
    }
}

void Armory::Deactivate() {
    if (ArmoryManager* registry = ArmoryManager::Instance()) {
        registry->UnregisterArmory(*this);
    }
    GetSceneObject().GetScene().Destroy(&GetSceneObject());
}

void Armory::OnWeaponFireOn() {
    // Set before the notice, so listeners already see the new state.
    isWeaponActivated = true;
    OnFireActivated.Notify();
}

void Armory::OnWeaponFireOff() {
    isWeaponActivated = false;
    OnFireDeactivated.Notify();
}

// Each call while the trigger is held tries a shot; the reload timer in UseArmory spaces them out.
void Armory::AutomaticShoot() {
    if (GetArmoryFireType() == ArmoryFireType::Automatic && isWeaponActivated) {
        Shoot();
    }
}

void Armory::SemiShoot() {
    if (GetArmoryFireType() == ArmoryFireType::Semi) {
        Shoot();
    }
}

void Armory::Shoot() {
    UseArmory();
    if (isBusy || refused) {
        return;
    }
    IPlayerArmoryProvider* player = playerArmoryProvider.Get();
    // The reload has already started by now, so the shot is lost. Checking before the record is
    // built avoids taking one from the pool with nobody to receive it.
    if (player == nullptr) {
        return;
    }
    player->ArmoryShoot(GetArmoryObjectData());
}

// A press at progress 0.5 sets isBusy and leaves the timer running, so early presses do not
// lengthen the reload. A press at 1 restarts it and clears isBusy.
void Armory::UseArmory() {
    if (shootDelayTimer.GetProgress() < 1.0F) {
        isBusy = true;
        return;
    }
    shootDelayTimer.StartAnimation(GetStat(CharacteristicType::ARMORY_ReloadTime));
    isBusy = false;
}

float Armory::GetUseProgress() const { return shootDelayTimer.GetProgress(); }

void Armory::AnimateShot() {
    ++shotsAnimated;
    if (engine::Animator* shown = animator.Get()) {
        shown->SetTrigger(ShotHash());
    }
    PlayShotSound();
}

std::uint32_t Armory::ShotHash() {
    static const std::uint32_t hash = engine::Animator::StringToHash("Shot");
    return hash;
}

void Armory::PlayShotSound() { SoundCue::Play(ShotClip, PointPosition(nullptr, false)); }

engine::Vector2 Armory::PointPosition(const engine::SceneObject* point, bool local) const {
    const engine::SceneObject& source = point != nullptr ? *point : GetSceneObject();
    if (!local) {
        return source.GetTransform().Position().XY();
    }
    // Local means the space of the parent object; an armory without a parent gets the world
    // position instead.
    const engine::SceneObject* mount = GetSceneObject().Parent();
    const engine::Vector3 world = source.GetTransform().Position();
    return mount != nullptr ? mount->GetTransform().InverseTransformPoint(world).XY() : world.XY();
}

engine::Vector2 Armory::GetBulletStartPosition(bool local) {
    if (BulletStartObject.empty()) {
        return PointPosition(nullptr, local);
    }
    // Picks a start point at random, so two calls may differ. With three points the index must be
    // 0, 1 or 2: the code relies on an exclusive upper bound.
    const int index = engine::Random::Range(0, static_cast<int>(BulletStartObject.size()));
    return PointPosition(BulletStartObject[static_cast<std::size_t>(index)], local);
}

// The vector's length carries the range: facing (0, 1) with range 8 gives (0, 8), not a unit
// vector.
engine::Vector2 Armory::GetDirection() {
    return GetTransform().Up().XY().Normalized() * GetStat(CharacteristicType::ARMORY_Range);
}

// Takes a record from the pool and fills it, setting the stats even without a row. The start
// position is in world space because other clients use it too; the id is left to the registry.
PoolObject<ArmoryObjectData>* Armory::GetArmoryObjectData() {
    PoolObject<ArmoryObjectData>* shot = NetworkManager::ProtocolPool().Get<ArmoryObjectData>();
    ArmoryObjectData& record = shot->Original;
    IPlayerArmoryProvider* player = playerArmoryProvider.Get();
    record.SetOwnerId(player != nullptr ? player->Id() : ObjectId::Negative());
    record.SetTargetId(ObjectId::Negative());
    record.SetArmoryId(Id);
    record.SetArmoryObjectId(armoryData != nullptr ? armoryData->ArmoryObjectId : 0);
    record.SetAdvancedObjectSettings(-1);
    record.SetStartPosition(GetBulletStartPosition(false));
    record.SetDirection(GetDirection());
    if (armoryData != nullptr) {
        record.SetStatsData(armoryData->ActualStats);
    } else {
        record.SetStatsData({});
    }
    record.SetProvider(this);
    record.SetSenderId(-1);
    return shot;
}

// With no row a range of 1 leaves GetDirection's vector at unit length.
float Armory::GetStat(CharacteristicType type) const {
    return armoryData != nullptr ? armoryData->GetStat(type) : 1.0F;
}

ArmoryFireType Armory::GetArmoryFireType() const {
    return armoryData != nullptr ? armoryData->FireType() : ArmoryFireType::Semi;
}
