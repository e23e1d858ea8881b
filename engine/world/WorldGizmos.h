#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class Renderer;
class WorldView;

// Immediate world-space outlines (debug drawing): what is added during a frame is drawn over the
// world by every world pass of that frame and dropped when the next frame adds again. Main thread.
class WorldGizmos {
public:
    static constexpr float StrokePixels = 2.0F;

    static void Line(Vector2 from, Vector2 to, Color color);
    static void Circle(Vector2 center, float radius, Color color);
    // A closed outline through `count` points.
    static void Polygon(const Vector2* points, int count, Color color);

    // Draws this frame's gizmos (nothing when none were added this frame).
    static void Draw(const WorldView& view, Renderer& renderer);
    // Drops everything at once.
    static void Clear();

private:
    struct Segment {
        Vector2 from;
        Vector2 to;
        Color color;
    };
    struct Ring {
        Vector2 center;
        float radius;
        Color color;
    };
    struct Lists {
        std::vector<Segment> segments;
        std::vector<Ring> rings;
        std::int64_t frame = -1;
    };
    static Lists& ForThisFrame();
    static Lists& Shared();
};

} // namespace engine
