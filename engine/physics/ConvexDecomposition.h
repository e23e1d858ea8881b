#pragma once

#include "engine/Math.h"

#include <span>
#include <vector>

namespace engine {

// Splits a simple polygon outline (either winding) into convex pieces of at most `maxVertices`
// vertices each, counter-clockwise. Repeated and collinear points are dropped; an outline with no
// area gives no pieces.
std::vector<std::vector<Vector2>> DecomposeConvex(std::span<const Vector2> outline, int maxVertices);

} // namespace engine
