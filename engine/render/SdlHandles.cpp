#include "engine/render/SdlHandles.h"

#include <SDL.h>

namespace engine {

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

void TextureDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

SurfacePtr MakeRgbaSurface(int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (surface) {
        // Transparent pixels stay white so that linear filtering does not darken the edges.
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
    }
    return surface;
}

} // namespace engine
