/*
 * Opens an SDL window with a renderer and shows the frames that SdlRenderer draws into it.
 * OpenWindow yields both or throws, after which the base class owns the renderer and this class
 * the window. Each frame start also brings the screen saver in line with
 * Application::KeepScreenOn, and Present puts the finished frame on the window.
 */
#include "engine/render/SdlWindowRenderer.h"

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"

#include <SDL.h>

#include <stdexcept>
#include <utility>

namespace engine {
namespace {

std::pair<SDL_Window*, SDL_Renderer*> OpenWindow(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    // SDL reads this hint when it creates a window, so it has to be set first.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    Input::SetHasTouchScreen(SDL_GetNumTouchDevices() > 0);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        // The message is copied before the clean-up, whose SDL calls may overwrite it.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open the window: " + error);
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        // The software renderer is the second choice; only when that fails too does the function
        // undo its steps and throw.
        Log::Warning(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot create a renderer: " + error);
    }
    return {window, renderer};
}

} // namespace

// Delegating lets one OpenWindow call supply both the renderer for the base class and the window
// for this one.
SdlWindowRenderer::SdlWindowRenderer(const std::string& title, int width, int height)
    : SdlWindowRenderer(OpenWindow(title, width, height)) {}

SdlWindowRenderer::SdlWindowRenderer(std::pair<SDL_Window*, SDL_Renderer*> opened)
    : SdlRenderer(opened.second), window_(opened.first) {
    FollowKeepAwake();
}

SdlWindowRenderer::~SdlWindowRenderer() {
    // The renderer must go before its window, and the window before the video subsystem. The base
    // destructor's own Shutdown then finds nothing left.
    Shutdown();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowRenderer::WaitsForVsync() const {
    // The flags are read from the renderer in use, since the software fallback is created without
    // asking for vsync.
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(Native(), &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

unsigned SdlWindowRenderer::WindowId() const { return SDL_GetWindowID(window_); }

void SdlWindowRenderer::BeginFrame(Color clear) {
    FollowKeepAwake();
    SdlRenderer::BeginFrame(clear);
}

void SdlWindowRenderer::BeginCoveredFrame() {
    FollowKeepAwake();
    SdlRenderer::BeginCoveredFrame();
}

void SdlWindowRenderer::Present() { SDL_RenderPresent(Native()); }

void SdlWindowRenderer::FollowKeepAwake() {
    // SDL itself blocks the screen saver while a window is open, so the state is read back.
    bool wanted = Application::KeepScreenOn();
    bool blocked = SDL_IsScreenSaverEnabled() == SDL_FALSE;
    // SDL is called only on a change, so running this at each frame start costs little.
    if (wanted == blocked) {
        return;
    }
    if (wanted) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

} // namespace engine
