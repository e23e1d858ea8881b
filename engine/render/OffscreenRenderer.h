#pragma once

#include "engine/render/SdlRenderer.h"

#include <filesystem>

namespace engine {

// Draws into a software surface of a fixed size; needs no display. Used for screenshots and tests.
class OffscreenRenderer final : public SdlRenderer {
public:
    // Throws std::runtime_error when the surface or the software renderer cannot be made.
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer() override;

    // Writes the current picture as a PNG; false (and a warning) when the file cannot be written.
    bool SavePng(const std::filesystem::path& file);
    // The colour of one pixel of the current picture (transparent outside the surface).
    Color PixelAt(int x, int y);
    // The surface drawn into (ARGB8888).
    SDL_Surface* Surface() const { return surface_.get(); }

private:
    explicit OffscreenRenderer(SurfacePtr surface);
    void Present() override;

    SurfacePtr surface_;
};

} // namespace engine
