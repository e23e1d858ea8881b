#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

class LocalPlayer;
namespace engine {
class SceneObject;
}

namespace engine {
class Template;
}

// The preview of the control settings: a patch of arena floor far from any arena, with a bug
// steered by the real controls.
class ConfigurationScene final : public engine::Component {
public:
    static constexpr const char* Folder = "UI";
    static constexpr const char* TemplateName = "ConfigurationScene";
    // Far from every arena, so that the preview never meets the battle.
    static constexpr engine::Vector2 Position{999.0F, 999.0F};

    // The preview scene's template (registered once).
    static const engine::Template& RegisterTemplate();

    const engine::Template* prefLocalPlayer = nullptr;
    engine::Handle<engine::SceneObject> bugPosition;

    // Spawns the preview bug once: the Negative id, the user's nickname, the Training body,
    // revived at once with the camera on it.
    void SetConfigurationScene();
    void SetTideCameraDistance(float distance);
    // Takes the bug out of the game and destroys the scene.
    void RemoveConfigurationScene();

    LocalPlayer* SpawnedBug() const { return spawnedBug.Get(); }

private:
    engine::Handle<LocalPlayer> spawnedBug;
};
