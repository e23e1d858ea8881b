#pragma once

#include <string_view>

// The game's sounds and music, synthesised into the clip registry by name (no recorded sound).
namespace GameClips {

inline constexpr std::string_view ButtonClick = "ui_click";
inline constexpr std::string_view ToggleClick = "ui_toggle";
inline constexpr std::string_view Dialog = "ui_dialog";
inline constexpr std::string_view ShotMachineGun = "shot_machinegun";
// Loops while the flame runs.
inline constexpr std::string_view ShotFlamethrower = "shot_flamethrower";
inline constexpr std::string_view ShotRocket = "shot_rocket";
inline constexpr std::string_view ShotSniper = "shot_sniper";
inline constexpr std::string_view ShotAcid = "shot_acid";
inline constexpr std::string_view ShotSalvo = "shot_salvo";
inline constexpr std::string_view ShotTurret = "shot_turret";
inline constexpr std::string_view Explosion = "explosion";
inline constexpr std::string_view AbilityToughBody = "ability_toughbody";
inline constexpr std::string_view AbilityTurbo = "ability_turbo";
inline constexpr std::string_view AbilityInvisibility = "ability_invisibility";
inline constexpr std::string_view AbilitySelfDestruct = "ability_selfdestruct";
inline constexpr std::string_view AbilityToxicSmoke = "ability_toxicsmoke";
inline constexpr std::string_view Hit = "bug_hit";
inline constexpr std::string_view Death = "bug_death";
inline constexpr std::string_view Respawn = "bug_respawn";
inline constexpr std::string_view KillBanner = "sting_kill";
inline constexpr std::string_view RoundEnd = "sting_round_end";
inline constexpr std::string_view FireRingFilled = "fire_ring_filled";
// Looping music.
inline constexpr std::string_view MenuMusic = "music_menu";
inline constexpr std::string_view BattleMusic = "music_battle";

// Synthesises every clip into the shared registry (once; later calls do nothing).
void Register();

} // namespace GameClips
