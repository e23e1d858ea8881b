/*
 * Turns a list of local points into screen-space segments in two steps. Prepare transforms the
 * points, rejects lines that cannot be seen and caches the screen points and pixel width; Draw
 * only reads that cache. Draw must therefore follow a Prepare that returned true, since an early
 * rejection leaves older points in place.
 */
#include "engine/world/LineRenderer.h"

#include "engine/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/world/WorldView.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

// A negative count is treated as zero and empties the line.
void LineRenderer::SetPositionCount(int count) { points_.resize(static_cast<std::size_t>(std::max(count, 0))); }

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) {
        throw std::out_of_range("line point index out of range");
    }
    return points_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= PositionCount()) {
        throw std::out_of_range("line point index out of range");
    }
    points_[static_cast<std::size_t>(index)] = position;
}

bool LineRenderer::Prepare(const WorldView& view) {
    if (points_.size() < 2 || width_ <= 0.0F || color_.a <= 0.0F) {
        return false;
    }
    const Transform& transform = GetTransform();
    // The local unit axes in the world, as TransformPoint would give them, walking the parents once each.
    Vector2 origin = transform.Position().XY();
    Quaternion rotation = transform.Rotation();
    Vector3 scale = transform.LossyScale();
    Vector2 axisX = rotation.Rotate({scale.x, 0.0F, 0.0F}).XY();
    Vector2 axisY = rotation.Rotate({0.0F, scale.y, 0.0F}).XY();
    screenPoints_.clear();
    // Starts the bounds at a real point, which the size check above guarantees. With origin (1,
    // 0), no rotation and scale (2, 1, 1), local (3, 0) lands at (7, 0).
    WorldBounds bounds = WorldBounds::At(origin + axisX * points_.front().x + axisY * points_.front().y);
    for (const Vector3& point : points_) {
        Vector2 world = origin + axisX * point.x + axisY * point.y;
        bounds.Include(world);
        screenPoints_.push_back(view.ToScreen(world));
    }
    // The points form the centre line, so half the thickness is added on each side: a width of 0.1
    // grows the bounds by 0.05.
    if (!bounds.Grown(width_ * 0.5F).Overlaps(view.Visible())) {
        return false;
    }
    // Uses only the view's scale; the object's own scale moves the points but does not thicken the
    // line.
    pixelWidth_ = width_ * view.PixelsPerUnit();
    return true;
}

void LineRenderer::Draw(Renderer& renderer) const {
    // Starts at the second point because each segment joins a point to the one before it.
    for (std::size_t i = 1; i < screenPoints_.size(); ++i) {
        const Vector2& a = screenPoints_[i - 1];
        const Vector2& b = screenPoints_[i];
        renderer.DrawLine(a.x, a.y, b.x, b.y, pixelWidth_, color_);
    }
}

} // namespace engine
