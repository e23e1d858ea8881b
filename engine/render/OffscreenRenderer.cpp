/*
 * Draws into a surface in memory through SDL's software renderer, so the result can be saved or
 * read back without a window. The surface is made first and the renderer on top of it, and a
 * failure in either throws from the constructor. SDL may queue draw calls, so Present, SavePng and
 * PixelAt flush before the pixels count as current.
 */
#include "engine/render/OffscreenRenderer.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>
#include <string>

namespace engine {
namespace {

SurfacePtr MakeTarget(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("offscreen size must be positive");
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        throw std::runtime_error(std::string("cannot create the offscreen surface: ") + SDL_GetError());
    }
    return surface;
}

SDL_Renderer* MakeSoftwareRenderer(SDL_Surface* surface) {
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        throw std::runtime_error(std::string("cannot create the software renderer: ") + SDL_GetError());
    }
    return renderer;
}

} // namespace

OffscreenRenderer::OffscreenRenderer(int width, int height) : OffscreenRenderer(MakeTarget(width, height)) {}

// The base is initialised before surface_, so the pointer is read before the move; if the renderer
// cannot be made, the parameter still owns the surface and frees it.
OffscreenRenderer::OffscreenRenderer(SurfacePtr surface)
    : SdlRenderer(MakeSoftwareRenderer(surface.get())), surface_(std::move(surface)) {}

// Members are destroyed before the base class, so Shutdown has to run here, while surface_ still
// exists.
OffscreenRenderer::~OffscreenRenderer() { Shutdown(); }

void OffscreenRenderer::Present() { SDL_RenderFlush(Native()); }

bool OffscreenRenderer::SavePng(const std::filesystem::path& file) {
    SDL_RenderFlush(Native());
    if (IMG_SavePNG(surface_.get(), file.string().c_str()) != 0) {
        Log::Warning("Cannot write screenshot " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

Color OffscreenRenderer::PixelAt(int x, int y) {
    SDL_RenderFlush(Native());
    // Outside the surface the answer equals that for a transparent black pixel.
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
        return Color::Clear();
    }
    SDL_LockSurface(surface_.get());
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    SDL_UnlockSurface(surface_.get());
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    Uint8 a = 0;
    SDL_GetRGBA(pixel, surface_->format, &r, &g, &b, &a);
    return Color::Rgb(r, g, b, a);
}

} // namespace engine
