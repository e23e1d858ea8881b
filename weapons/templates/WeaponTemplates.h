#pragma once

#include <cstdint>
#include <string>

// The templates of the shots: one armory per table row in the "Armory" folder (the weapon's sprite
// on the mount, its start points at the muzzle), one armory object per object id in
// "Armory/Objects" (body, trigger, masks, visible child, start and end effects) and the pooled
// effects they make in "Effects".
class WeaponTemplates {
public:
    static constexpr const char* EffectsFolder = "Effects";
    // Travel of the fastest straight bullet in one physics step (the sniper rifle's 10 units in
    // 0.2 s): a bullet's trigger is at least this long, so it meets whatever it passes in a step.
    static constexpr float FastestBulletStep = 1.0F;
    // The salvo template's paths (the salvo picks 0 to EmittersCount - 2 of the built-in 18).
    static constexpr int SalvoPaths = 18;

    // Paints the art (once) and registers every template. The weapon sprites are the bug view's.
    static void Register();
    // "Armory_<id>" and "ArmoryObject_<id>".
    static std::string ArmoryTemplateName(std::int32_t armoryId);
    static std::string ObjectTemplateName(std::int32_t armoryObjectId);
};
