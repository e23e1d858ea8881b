#pragma once

#include "engine/Math.h"
#include "engine/world/WorldRenderer.h"

#include <vector>

namespace engine {

// A polyline through points local to the object (moved, turned and scaled with it), `Width`
// world units thick, in one colour.
class LineRenderer final : public WorldRenderer {
public:
    int PositionCount() const { return static_cast<int>(points_.size()); }
    // Keeps the first points; new points start at the origin.
    void SetPositionCount(int count);
    // Index outside 0..PositionCount()-1: std::out_of_range.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, Vector3 position);
    void SetPositions(const std::vector<Vector3>& positions) { points_ = positions; }

    float Width() const { return width_; }
    void SetWidth(float width) { width_ = width; }
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    bool Prepare(const WorldView& view) override;
    void Draw(Renderer& renderer) const override;

private:
    std::vector<Vector3> points_;
    float width_ = 0.1F;
    Color color_ = Color::White();

    std::vector<Vector2> screenPoints_; // reused from frame to frame
    float pixelWidth_ = 0.0F;
};

} // namespace engine
