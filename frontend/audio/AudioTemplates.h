#pragma once

namespace engine {
class SceneObject;
class Template;
} // namespace engine

// The audio templates of the System folder: the two managers and their player.
namespace AudioTemplates {

inline constexpr const char* Folder = "System";
inline constexpr const char* PlayerName = "AudioPlayer";
inline constexpr const char* SoundManagerName = "SoundManager";
inline constexpr const char* MusicManagerName = "MusicManager";

// Registers the templates (and synthesises the clips).
void Register();
// Puts both managers into the scene under `parent` (null: as roots).
void Instantiate(engine::SceneObject* parent = nullptr);

} // namespace AudioTemplates
