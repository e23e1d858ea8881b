/*
 * Keeps world-space lines and circles in one static pair of lists stamped with a frame number, and
 * strokes them through a view. Adding goes through ForThisFrame, which first empties lists stamped
 * with another frame. Draw only reads them, so several views can show the same shapes.
 */
#include "engine/world/WorldGizmos.h"

#include "engine/Time.h"
#include "engine/render/Renderer.h"
#include "engine/world/WorldView.h"

namespace engine {

WorldGizmos::Lists& WorldGizmos::Shared() {
    static Lists lists;
    return lists;
}

WorldGizmos::Lists& WorldGizmos::ForThisFrame() {
    Lists& lists = Shared();
    std::int64_t frame = Time::FrameCount();
    if (lists.frame != frame) {
        lists.segments.clear();
        lists.rings.clear();
        lists.frame = frame;
    }
    return lists;
}

void WorldGizmos::Line(Vector2 from, Vector2 to, Color color) { ForThisFrame().segments.push_back({from, to, color}); }

void WorldGizmos::Circle(Vector2 center, float radius, Color color) {
    ForThisFrame().rings.push_back({center, radius, color});
}

void WorldGizmos::Polygon(const Vector2* points, int count, Color color) {
    if (points == nullptr || count < 2) {
        return;
    }
    Lists& lists = ForThisFrame();
    for (int i = 0; i < count; ++i) {
        // The modulo closes the outline: 3 points give 0-1, 1-2 and 2-0, while 2 points give the
        // same line there and back.
        lists.segments.push_back({points[i], points[(i + 1) % count], color});
    }
}

void WorldGizmos::Clear() {
    Shared().segments.clear();
    Shared().rings.clear();
}

void WorldGizmos::Draw(const WorldView& view, Renderer& renderer) {
    const Lists& lists = Shared();
    // Only an add or Clear empties the lists, so after a frame without adds they still hold old
    // shapes; the stamp keeps those off the screen.
    if (lists.frame != Time::FrameCount()) {
        return;
    }
    for (const Segment& segment : lists.segments) {
        Vector2 a = view.ToScreen(segment.from);
        Vector2 b = view.ToScreen(segment.to);
        renderer.DrawLine(a.x, a.y, b.x, b.y, StrokePixels, segment.color);
    }
    for (const Ring& ring : lists.rings) {
        Vector2 c = view.ToScreen(ring.center);
        renderer.StrokeCircle(c.x, c.y, ring.radius * view.PixelsPerUnit(), StrokePixels, ring.color);
    }
}

} // namespace engine
