/*
 * Holds a sprite's pixels and forces them into RGBA32, both on construction and on replacement, so
 * the opacity scan can read alpha at a fixed byte. Ids come from a process-wide atomic counter
 * that starts at 1, and a replacement keeps the id while raising the version.
 */
#include "engine/render/Sprite.h"

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace engine {
namespace {

std::uint64_t NextSpriteId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

SurfacePtr RequireRgba(SurfacePtr pixels) {
    if (!pixels) {
        throw std::invalid_argument("a sprite needs pixels");
    }
    if (pixels->format->format == SDL_PIXELFORMAT_RGBA32) {
        return pixels;
    }
    SurfacePtr converted(SDL_ConvertSurfaceFormat(pixels.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) {
        throw std::runtime_error(std::string("cannot convert sprite pixels: ") + SDL_GetError());
    }
    return converted;
}

bool AllOpaque(SDL_Surface* surface) {
    // RGBA32 keeps alpha in the fourth byte of every pixel.
    const auto* rows = static_cast<const Uint8*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        // Rows are pitch bytes apart, which may exceed w * 4, so padding is never read as alpha.
        // Pixel x = 2 has its alpha at byte 11.
        const Uint8* row = rows + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            if (row[x * 4 + 3] != 255) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

Sprite::Sprite(std::string name, SurfacePtr pixels, SpriteBorder border)
    : name_(std::move(name)),
      pixels_(RequireRgba(std::move(pixels))),
      border_(border),
      id_(NextSpriteId()),
      opaque_(AllOpaque(pixels_.get())) {}

int Sprite::Width() const { return pixels_->w; }

int Sprite::Height() const { return pixels_->h; }

void Sprite::Replace(SurfacePtr pixels, SpriteBorder border) {
    // Null or unconvertible pixels throw before the assignment, leaving the old picture, border
    // and version in place.
    pixels_ = RequireRgba(std::move(pixels));
    border_ = border;
    opaque_ = AllOpaque(pixels_.get());
    ++version_;
}

} // namespace engine
