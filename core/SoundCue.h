#pragma once

#include "engine/Math.h"

#include <string_view>

// The game's sounds as the layers below the front end raise them: a slot the audio fills at
// start-up. Until then (tests, tools, a build without audio) a cue plays nothing.
class SoundCue final {
public:
    using WorldPlayer = void (*)(std::string_view clip, engine::Vector2 position);
    using InterfacePlayer = void (*)(std::string_view clip);

    // The names the audio registers its clips under; constants, so that a cue builds no string.
    static constexpr std::string_view ShotMachineGun = "shot_machinegun";
    static constexpr std::string_view ShotFlamethrower = "shot_flamethrower";
    static constexpr std::string_view ShotRocket = "shot_rocket";
    static constexpr std::string_view ShotSniper = "shot_sniper";
    static constexpr std::string_view ShotAcid = "shot_acid";
    static constexpr std::string_view ShotSalvo = "shot_salvo";
    static constexpr std::string_view ShotTurret = "shot_turret";
    static constexpr std::string_view Explosion = "explosion";
    static constexpr std::string_view AbilityToughBody = "ability_toughbody";
    static constexpr std::string_view AbilityTurbo = "ability_turbo";
    static constexpr std::string_view AbilityInvisibility = "ability_invisibility";
    static constexpr std::string_view AbilitySelfDestruct = "ability_selfdestruct";
    static constexpr std::string_view AbilityToxicSmoke = "ability_toxicsmoke";
    static constexpr std::string_view Hit = "bug_hit";
    static constexpr std::string_view Death = "bug_death";
    static constexpr std::string_view Respawn = "bug_respawn";

    // Null players empty the slot.
    static void Install(WorldPlayer world, InterfacePlayer ui) {
        world_ = world;
        ui_ = ui;
    }

    // A sound heard from a point of the arena; an empty clip is silence.
    static void Play(std::string_view clip, engine::Vector2 position) {
        if (world_ != nullptr && !clip.empty()) {
            world_(clip, position);
        }
    }

    // A sound of the interface, not placed.
    static void PlayUI(std::string_view clip) {
        if (ui_ != nullptr && !clip.empty()) {
            ui_(clip);
        }
    }

private:
    static inline WorldPlayer world_ = nullptr;
    static inline InterfacePlayer ui_ = nullptr;
};
