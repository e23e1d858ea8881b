/*
 * Opens a real window through SDL, draws one frame with shapes and mixed-script text, and checks
 * that the keep-awake flag turns SDL's screen saver off and on again. A whole frame is run after
 * each change of the flag, before SDL is asked for its state.
 */
#include "RenderTestEnvironment.h"

#include "engine/Application.h"
#include "engine/render/SdlWindowRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// SDL's dummy video driver gives a real window object and renderer without a display.
TEST(WindowRendererTest, OpensLandscapeAndFollowsTheKeepAwakeFlag) {
    std::unique_ptr<engine::SdlWindowRenderer> window;
    try {
        window = std::make_unique<engine::SdlWindowRenderer>("render test", 640, 360);
    } catch (const std::runtime_error& error) {
        // The skip returns from the test body, so the window pointer is not null in anything
        // below.
        GTEST_SKIP() << "no video driver: " << error.what();
    }
    EXPECT_EQ(window->Width(), 640);
    EXPECT_EQ(window->Height(), 360);
    EXPECT_NE(window->WindowId(), 0U);

    engine::Application::SetKeepScreenOn(true);
    window->BeginFrame(engine::Color::Black());
    window->FillRect(engine::Rect{0, 0, 10, 10}, engine::Color::White());
    window->DrawText("Окно 窗口", engine::Rect{0, 0, 640, 360}, engine::TextStyle{});
    window->EndFrame();
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE);

    engine::Application::SetKeepScreenOn(false);
    window->BeginFrame(engine::Color::Black());
    window->EndFrame();
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE);
}

} // namespace
