#pragma once

#include "core/tables/BodyType.h"

#include <string>

namespace engine {
class SceneObject;
class Sprite;
} // namespace engine

class LifeBar;

// The bugs' procedural art (painted once into the shared sprite registry under "Bugs/") and the
// seven skin templates of the Bodies folder built from it.
class BugArt {
public:
    static constexpr float PixelsPerUnit = 60.0F;
    static constexpr const char* SpriteFolder = "Bugs/";
    // Height in world units of the life bar.
    static constexpr float LifeBarHeight = 0.14F;

    // Paints the sprites (first call only) and registers the skin templates.
    static void Register();
    // "Skin_<body type>".
    static std::string SkinTemplateName(BodyType type);
    // A life bar (back and fill, tiled per division) on a child of `parent` at `height` units above it.
    static LifeBar* BuildLifeBar(engine::SceneObject& parent, float height);
    // A sprite of the bug art, or nullptr.
    static const engine::Sprite* Find(const std::string& name);
};
