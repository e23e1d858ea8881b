/*
 * Renders in software into a surface in memory, which can then be saved as a PNG or read pixel by
 * pixel. The surface is made first and handed to the private constructor, which builds the
 * renderer on it before taking ownership. SDL may queue drawing commands, so presenting, saving
 * and reading each flush the queue first.
 */
#include "engine/render/OffscreenRenderer.h"

#include "engine/Log.h"
#include "engine/RegularFile.h"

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

// The base is initialised before the member, so the pointer is read while `surface` still holds it
// and the move comes after.
OffscreenRenderer::OffscreenRenderer(SurfacePtr surface)
    : SdlRenderer(MakeSoftwareRenderer(surface.get())), surface_(std::move(surface)) {}

// Members are destroyed before the base class, so Shutdown is called here, while surface_ still
// exists.
OffscreenRenderer::~OffscreenRenderer() { Shutdown(); }

void OffscreenRenderer::Present() { SDL_RenderFlush(Native()); }

bool OffscreenRenderer::SavePng(const std::filesystem::path& file) {
    SDL_RenderFlush(Native());
    // Encoded in memory, then written like every other file: only to a regular file, opened
    // without waiting, so a FIFO at the target cannot hang the game.
    std::string png;
    SDL_RWops* out = SDL_AllocRW();
    if (out == nullptr) {
        Log::Warning("Cannot write screenshot " + file.string() + ": " + SDL_GetError());
        return false;
    }
    // The callbacks are plain function pointers and cannot capture, so data1 carries the string's
    // address to them. `png` must outlive the stream.
    out->type = SDL_RWOPS_UNKNOWN;
    out->hidden.unknown.data1 = &png;
    out->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    out->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        // Only the end can be reached: the encoder appends.
        return (whence == RW_SEEK_END || whence == RW_SEEK_CUR) && offset == 0 ? size : -1;
    };
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of objects, not bytes: size 4 and count 10 append 40 bytes and
        // return 10.
        return count;
    };
    out->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    // The final 1 hands the stream over to be closed, and the close callback frees it, so the code
    // after this must not free `out`.
    if (IMG_SavePNG_RW(surface_.get(), out, 1) != 0) {
        Log::Warning("Cannot write screenshot " + file.string() + ": " + IMG_GetError());
        return false;
    }
    // The picture is fully encoded by now, so an encoding failure leaves the target file
    // untouched.
    std::string error;
    if (!RegularFile::Write(file, png, false, error)) {
        Log::Warning("Cannot write screenshot " + file.string() + ": " + error);
        return false;
    }
    return true;
}

Color OffscreenRenderer::PixelAt(int x, int y) {
    SDL_RenderFlush(Native());
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
        return Color::Clear();
    }
    SDL_LockSurface(surface_.get());
    // The pitch is a row's length in bytes and may include padding, so the row is found by byte
    // arithmetic and only then indexed as 32-bit pixels.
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
