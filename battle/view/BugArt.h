#pragma once

#include "core/tables/BodyType.h"
#include "engine/Math.h"

#include <string>
#include <string_view>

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
    // The bar's divisions keep their width of health; the bar object is narrowed on x so that a
    // bug of several hundred health carries a bar about twice its own width.
    static constexpr float LifeBarScaleX = 0.2F;
    static constexpr float LaserWidth = 0.035F;
    // Side in world units of every "weapon_<kind>" sprite (machinegun, flamethrower, rocket,
    // sniper, acidgun, rocketgrad, turel): each points up with its mount at the sprite's centre.
    static constexpr float WeaponUnits = 1.8F;
    // How far ahead of the mount a weapon sprite's muzzle lies, in world units; 0.5 for an unknown kind.
    static float WeaponMuzzle(std::string_view kind);
    static constexpr float CorpseUnits = 2.0F;
    static constexpr float BurstUnits = 2.6F;
    static constexpr float RingUnits = 2.4F;
    // The floating number's template in the effects folder; the front end registers it.
    static constexpr const char* NumberTemplateName = "NumberHolderText";
    static constexpr engine::Color LaserColor{1.0F, 0.16F, 0.12F, 0.7F};

    // Paints the sprites (first call only) and registers the skin templates and the three pooled
    // player effects.
    static void Register();
    // "Skin_<body type>".
    static std::string SkinTemplateName(BodyType type);
    // A life bar (back and fill, tiled per division) on a child of `parent` at `height` units above it.
    static LifeBar* BuildLifeBar(engine::SceneObject& parent, float height);
    // A sprite of the bug art, or nullptr.
    static const engine::Sprite* Find(const std::string& name);
};
