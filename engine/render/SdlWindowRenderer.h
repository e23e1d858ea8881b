#pragma once

#include "engine/render/SdlRenderer.h"

#include <string>
#include <utility>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// A real window: landscape, resizable, vsync; keeps the screen awake while
// Application::KeepScreenOn() is set.
class SdlWindowRenderer final : public SdlRenderer {
public:
    // Opens the window (starting SDL's video subsystem); throws std::runtime_error when it cannot.
    SdlWindowRenderer(const std::string& title, int width = 1280, int height = 720);
    ~SdlWindowRenderer() override;

    SDL_Window* Window() const { return window_; }
    // SDL's id of the window (to match window events).
    unsigned WindowId() const;

    void BeginFrame(Color clear) override;
    void BeginCoveredFrame() override;
    // Whether presenting waits for the display's refresh.
    bool WaitsForVsync() const;

private:
    explicit SdlWindowRenderer(std::pair<SDL_Window*, SDL_Renderer*> opened);
    void Present() override;
    void FollowKeepAwake();

    SDL_Window* window_;
};

} // namespace engine
