#pragma once

#include "engine/Math.h"

#include <span>
#include <vector>

// A path a leader runs along: graph positions from the start's point to the end's point.
class NavigationPath {
public:
    // Replaces the points; back at the first one, the end flag cleared. Keeps the storage.
    void SetPath(std::span<const engine::Vector2> points);
    // The point at the current index; past the last one it sets the end flag and gives the last
    // point (the origin for an empty path).
    engine::Vector2 GetCurrentPosition();
    void MoveNext() { ++currentIndex; }
    bool IsPathEnd() const { return isPathEnd; }

    std::vector<engine::Vector2> navigationPath;
    int currentIndex = 0;
    bool isPathEnd = false;
};
