#pragma once

#include <memory>

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// Owners of SDL objects; the deleters live in SdlHandles.cpp so that headers need no SDL include.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const;
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A blank RGBA32 surface (every pixel transparent white); null when SDL cannot allocate it.
SurfacePtr MakeRgbaSurface(int width, int height);

} // namespace engine
