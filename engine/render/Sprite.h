#pragma once

#include "engine/render/SdlHandles.h"

#include <cstdint>
#include <string>

namespace engine {

// Edges of a sprite, in its pixels, kept unscaled when it is drawn sliced (nine patches).
struct SpriteBorder {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

// An image in RGBA32 pixels with a name. Renderers upload it to textures on first use.
class Sprite {
public:
    Sprite(std::string name, SurfacePtr pixels, SpriteBorder border = {});

    // The sprite's own name (the last segment of its registry path).
    const std::string& Name() const { return name_; }
    int Width() const;
    int Height() const;
    const SpriteBorder& Border() const { return border_; }
    // The pixels (RGBA32). Never null.
    SDL_Surface* Surface() const { return pixels_.get(); }

    // Unique per sprite for the whole run: renderers key their textures by it.
    std::uint64_t Id() const { return id_; }
    // Grows whenever the pixels are replaced, so that renderers upload them again.
    std::uint32_t Version() const { return version_; }

    // Whether every pixel is fully opaque.
    bool IsOpaque() const { return opaque_; }

    // Replaces the pixels and the border in place; pointers to this sprite stay valid.
    void Replace(SurfacePtr pixels, SpriteBorder border);

private:
    std::string name_;
    SurfacePtr pixels_;
    SpriteBorder border_;
    std::uint64_t id_;
    std::uint32_t version_ = 1;
    bool opaque_ = false;
};

} // namespace engine
