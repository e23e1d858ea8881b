#pragma once

#include <string>

namespace engine {
class Sprite;
}

// The shots' procedural art, painted once into the shared sprite registry under "Weapons/": the
// tracers, the rockets and the acid blob. Each sprite points up with its centre at the object.
class WeaponArt {
public:
    static constexpr const char* SpriteFolder = "Weapons/";
    static constexpr float PixelsPerUnit = 100.0F;

    // Paints the sprites unless they are there already.
    static void Paint();
    // A sprite of the shots' art, or nullptr.
    static const engine::Sprite* Find(const std::string& name);
};
