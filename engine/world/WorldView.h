#pragma once

#include "engine/Math.h"

namespace engine {

// An axis-aligned box in world units.
struct WorldBounds {
    float minX = 0.0F;
    float minY = 0.0F;
    float maxX = 0.0F;
    float maxY = 0.0F;

    void Include(Vector2 p) {
        minX = p.x < minX ? p.x : minX;
        minY = p.y < minY ? p.y : minY;
        maxX = p.x > maxX ? p.x : maxX;
        maxY = p.y > maxY ? p.y : maxY;
    }
    static constexpr WorldBounds At(Vector2 p) { return {p.x, p.y, p.x, p.y}; }
    constexpr WorldBounds Grown(float margin) const {
        return {minX - margin, minY - margin, maxX + margin, maxY + margin};
    }
    constexpr bool Overlaps(const WorldBounds& o) const {
        return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
};

// An orthographic projection of the world onto a screen: world y up, screen pixels y down from
// the top-left, the camera's position at the centre of the screen.
class WorldView {
public:
    WorldView(Vector2 center, float halfHeight, float screenWidth, float screenHeight)
        : center_(center),
          screenWidth_(screenWidth),
          screenHeight_(screenHeight),
          pixelsPerUnit_(screenHeight / (2.0F * halfHeight)) {}

    // Screen pixels per world unit.
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    Vector2 Center() const { return center_; }
    float ScreenWidth() const { return screenWidth_; }
    float ScreenHeight() const { return screenHeight_; }

    Vector2 ToScreen(Vector2 world) const {
        return {screenWidth_ * 0.5F + (world.x - center_.x) * pixelsPerUnit_,
                screenHeight_ * 0.5F - (world.y - center_.y) * pixelsPerUnit_};
    }
    // A world direction (or offset) in screen pixels.
    Vector2 ToScreenVector(Vector2 world) const { return {world.x * pixelsPerUnit_, -world.y * pixelsPerUnit_}; }
    Vector2 ToWorld(Vector2 screen) const {
        return {center_.x + (screen.x - screenWidth_ * 0.5F) / pixelsPerUnit_,
                center_.y - (screen.y - screenHeight_ * 0.5F) / pixelsPerUnit_};
    }
    // The part of the world on screen.
    WorldBounds Visible() const {
        float halfW = screenWidth_ * 0.5F / pixelsPerUnit_;
        float halfH = screenHeight_ * 0.5F / pixelsPerUnit_;
        return {center_.x - halfW, center_.y - halfH, center_.x + halfW, center_.y + halfH};
    }

private:
    Vector2 center_;
    float screenWidth_;
    float screenHeight_;
    float pixelsPerUnit_;
};

} // namespace engine
