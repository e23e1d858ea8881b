#pragma once

#include "engine/Math.h"

#include <string>

namespace engine {
class Template;
}

// The short sprite effects of a bug's life, taken from the scene-object pool: they fade and go
// back to the pool by themselves.
class PlayerEffects {
public:
    enum class Kind { Corpse, TypeUpgrade, Respawn };

    static constexpr const char* Folder = "Effects";

    // Shows the effect at the point (depth 0) with the rotation; nothing before the art is
    // registered or without a pool.
    static void Show(Kind kind, engine::Vector2 position, engine::Quaternion rotation);
    // "PlayerCorpse", "PlayerTypeUpgrade", "PlayerRespawn" in the Effects folder.
    static std::string TemplateName(Kind kind);
    static const engine::Template* FindTemplate(Kind kind);
};
