/*
 * Keeps a list of points and a cursor; running past the end is noticed when the position is next
 * read, not when the cursor moves.
 */
#include "bots/navigation/NavigationPath.h"

void NavigationPath::SetPath(std::span<const engine::Vector2> points) {
    isPathEnd = false;
    currentIndex = 0;
    navigationPath.assign(points.begin(), points.end());
}

engine::Vector2 NavigationPath::GetCurrentPosition() {
    if (currentIndex >= 0 && static_cast<std::size_t>(currentIndex) < navigationPath.size()) {
        return navigationPath[static_cast<std::size_t>(currentIndex)];
    }
    isPathEnd = true;
    return navigationPath.empty() ? engine::Vector2() : navigationPath.back();
}
