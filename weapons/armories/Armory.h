#pragma once

#include "battle/IMountedArmory.h"
#include "core/ListenerList.h"
#include "core/tables/CharacteristicType.h"
#include "core/tools/Timeline.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ArmoryData;
class ArmoryObjectData;
template <class T>
class PoolObject;

namespace engine {
class Animator;
class SceneObject;
} // namespace engine

// A weapon or ability mounted on a battle player: takes the fire input of its cell, keeps the
// reload timer, builds the shot record of each shot and hands it to its player; it animates
// whenever the registry registers a shot of its player and armory id, on every client.
class Armory : public engine::Component, public IMountedArmory {
public:
    // Set on the template.
    std::int32_t Id = 0;
    std::vector<engine::SceneObject*> BulletStartObject;
    ListenerList OnFireActivated;
    ListenerList OnFireDeactivated;
    // The weapon sprite's animator: its trigger "Shot" plays the shot; none does not animate.
    engine::Handle<engine::Animator> animator;
    // The cue of a shot shown (a SoundCue name); none is silent.
    std::string_view ShotClip;

    // IArmoryProvider
    std::string GetIconName() const override;
    std::int32_t GetCellId() const override { return cellId; }
    bool IsIndicatorActive() const override;
    bool PassObstacles() const override;
    std::int32_t GetOrderNumber() const override;
    float GetArmoryActivityProgress() const override { return GetUseProgress(); }
    ArmoryFireType GetFireType() const override { return GetArmoryFireType(); }
    void SetArmoryActivityProgress(float value) override { armoryActivityProgress = value; }
    void SwitchArmoryBusyState() override;

    // IMountedArmory
    int ArmoryId() const override { return Id; }
    void Activate(IPlayerArmoryProvider& player, const ArmoryData& row, int cellId) override;
    void Deactivate() override;
    void OnWeaponFireOn() override;
    void OnWeaponFireOff() override;
    void AutomaticShoot() override;
    void SemiShoot() override;
    float GetArmoryAttackRange() const override { return GetStat(CharacteristicType::ARMORY_Range); }
    engine::Vector2 GetBulletStartPosition(bool local) override;

    virtual void AnimateShot();
    virtual engine::Vector2 GetDirection();
    virtual PoolObject<ArmoryObjectData>* GetArmoryObjectData();
    virtual void UseArmory();
    virtual float GetUseProgress() const;

    void Shoot();
    // The row's stat, 1 when absent.
    float GetStat(CharacteristicType type) const;
    ArmoryFireType GetArmoryFireType() const;
    float GetArmoryDamage() const { return GetStat(CharacteristicType::ARMORY_Power); }
    bool IsReadyForShoot() const { return !isBusy; }
    bool IsWeaponActivated() const { return isWeaponActivated; }
    int ShotsAnimated() const { return shotsAnimated; }
    IPlayerArmoryProvider* Player() const { return playerArmoryProvider.Get(); }

protected:
    // The hash of the animator trigger "Shot", shared by all armories.
    static std::uint32_t ShotHash();
    // Sounds the shot at the armory; once per shot unless a kind spaces them out.
    virtual void PlayShotSound();
    // The position of a start point (or the armory's own), local to the mount or in the world.
    engine::Vector2 PointPosition(const engine::SceneObject* point, bool local) const;

    const ArmoryData* armoryData = nullptr;
    std::int32_t cellId = 0;
    bool isBusy = false;
    // The last press found the ability not ready (abilities keep it apart from isBusy).
    bool refused = false;
    bool isWeaponActivated = false;
    float armoryActivityProgress = 0.0F;
    Timeline shootDelayTimer;
    engine::Handle<IPlayerArmoryProvider> playerArmoryProvider;
    int shotsAnimated = 0;
};
