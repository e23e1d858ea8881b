#pragma once

#include <filesystem>

namespace engine {

class Scene;

// Pictures of the current frame, drawn offscreen (no display needed).
class Screenshot {
public:
    static constexpr int DefaultWidth = 1920;
    static constexpr int DefaultHeight = 1080;

    // Renders the scene (world, then UI) at the given size into a PNG file; false (logged) when it fails.
    static bool Save(Scene& scene, const std::filesystem::path& file, int width = DefaultWidth,
                     int height = DefaultHeight);
};

} // namespace engine
