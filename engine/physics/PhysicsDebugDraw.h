#pragma once

#include "engine/Math.h"

#include <vector>

namespace engine {

class PhysicsWorld;

// One outline to draw, in world units.
struct DebugShape {
    enum class Kind { Circle, Polygon, Line };

    Kind kind = Kind::Line;
    Color color;
    // Circle: centre and radius. Polygon: the closed outline. Line: its two ends.
    Vector2 center;
    float radius = 0.0F;
    std::vector<Vector2> points;
};

// The colliders of a world as plain outlines for whatever draws them: colour by body kind
// (static green, kinematic blue, dynamic pink), triggers yellow, bodies out of the simulation grey.
class PhysicsDebugDraw {
public:
    static constexpr Color StaticColor = Color::Rgb(128, 230, 128);
    static constexpr Color KinematicColor = Color::Rgb(128, 128, 230);
    static constexpr Color DynamicColor = Color::Rgb(230, 128, 179);
    static constexpr Color TriggerColor = Color::Rgb(240, 220, 60);
    static constexpr Color DisabledColor = Color::Rgb(128, 128, 128);

    // Replaces `out` with the outlines of every fixture of the world, in collider order.
    static void Collect(const PhysicsWorld& world, std::vector<DebugShape>& out);
};

} // namespace engine
