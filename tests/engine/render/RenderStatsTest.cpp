/*
 * Checks what a renderer reports about a frame: draw calls, painted pixels, new textures, and the
 * sums a meter makes of them over a second. The same draws go through a null and an offscreen
 * backend, which must agree, so figures taken without drawing can stand for real ones. Each frame
 * runs from BeginFrame through the draws to EndFrame, and only then are its stats read. The clear
 * counts as one call and one full screen, so expected values are offset by it.
 */
#include "RenderTestEnvironment.h"

#include "engine/Trace.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderMeter.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::Color;
using engine::Rect;
using engine::Renderer;
using engine::SpriteDraw;

constexpr int kWidth = 200;
constexpr int kHeight = 100;
// The unit for "screens": 20000 pixels. The cast makes this and the divisions by it floating
// point.
constexpr double kScreen = static_cast<double>(kWidth) * kHeight;
constexpr Color kRed{1.0F, 0.0F, 0.0F, 1.0F};

// One frame's draws and the pixels they paint besides the clear.
struct Case {
    const char* name;
    std::function<void(Renderer&)> draw;
    // Leaves out the clear; the test adds one for it.
    int drawCalls;
    // Painted area, not covered area: what falls off the screen or outside a clip is left out, and
    // painting the same place twice counts twice.
    double pixels;
};

// Each entry draws through the Renderer interface alone, so it can run on either backend. Shapes
// count by simple areas: the circle of radius 10 as 20 x 20 = 400 rather than about 314, the line
// as 100 long by 4 thick.
std::vector<Case> Cases() {
    return {
        {"nothing", [](Renderer&) {}, 0, 0.0},
        {"a rectangle",
         [](Renderer& r) {
             r.FillRect(Rect{10, 10, 20, 30}, kRed);
         },
         1, 600.0},
        {"half off the screen",
         [](Renderer& r) {
             // Runs to (210, 110) on a 200 x 100 screen, which leaves 10 x 10 pixels.
             r.FillRect(Rect{190, 90, 20, 20}, kRed);
         },
         1, 100.0},
        {"wholly off the screen",
         [](Renderer& r) {
             // Paints nothing yet still costs a call, unlike the transparent rectangle below,
             // which is dropped before it is counted.
             r.FillRect(Rect{300, 10, 20, 20}, kRed);
         },
         1, 0.0},
        {"transparent draws nothing",
         [](Renderer& r) {
             r.FillRect(Rect{0, 0, 50, 50}, Color::Clear());
         },
         0, 0.0},
        {"inside a clip",
         [](Renderer& r) {
             r.PushClip(Rect{0, 0, 20, 20});
             // The clip leaves 10 x 10 of this rectangle. The second one adds its full 100 only
             // because the clip is popped first; under the clip it would add nothing.
             r.FillRect(Rect{10, 10, 20, 20}, kRed);
             r.PopClip();
             r.FillRect(Rect{50, 50, 10, 10}, kRed);
         },
         2, 200.0},
        {"a sprite drawn twice over itself",
         [](Renderer& r) {
             SpriteDraw draw;
             draw.rect = Rect{0, 0, 40, 40};
             r.DrawSprite(draw);
             r.DrawSprite(draw);
         },
         2, 3200.0},
        {"a turned sprite covers its own area",
         [](Renderer& r) {
             SpriteDraw draw;
             draw.rect = Rect{50, 30, 40, 20};
             // Turning keeps the area at 40 x 20 = 800. The upright box around the turned sprite
             // would be about 42.4 on each side, or 1800.
             draw.rotation = 45.0F;
             r.DrawSprite(draw);
         },
         1, 800.0},
        {"a horizontal fill covers its share",
         [](Renderer& r) {
             SpriteDraw draw;
             draw.rect = Rect{0, 0, 100, 10};
             draw.fillMethod = engine::FillMethod::Horizontal;
             draw.fillAmount = 0.25F;
             r.DrawSprite(draw);
         },
         1, 250.0},
        {"a circle covers its square", [](Renderer& r) { r.FillCircle(50, 50, 10, kRed); }, 1, 400.0},
        {"a thick line", [](Renderer& r) { r.DrawLine(10, 50, 110, 50, 4, kRed); }, 1, 400.0},
    };
}

TEST(RenderStatsTest, TheNullAndTheDrawingBackendsCountTheSamePixels) {
    engine::NullRenderer null(kWidth, kHeight);
    engine::OffscreenRenderer offscreen(kWidth, kHeight);
    // Both renderers live through all the cases, so counts carried over from an earlier frame
    // would show up here.
    for (const Case& c : Cases()) {
        for (Renderer* renderer : std::vector<Renderer*>{&null, &offscreen}) {
            renderer->BeginFrame(Color::Black());
            c.draw(*renderer);
            renderer->EndFrame();
            const engine::RenderStats& stats = renderer->LastFrameStats();
            // The clear is one screen and one call.
            EXPECT_EQ(stats.drawCalls, c.drawCalls + 1) << c.name;
            // For the rectangle half off the screen this is 20000 + 100 pixels, and 1.005 screens
            // in the next check.
            EXPECT_NEAR(stats.pixels, kScreen + c.pixels, 1.0) << c.name;
            EXPECT_NEAR(renderer->LastFrameScreens(), 1.0 + c.pixels / kScreen, 1e-3) << c.name;
        }
    }
}

TEST(RenderStatsTest, TextPixelsAreTheTextBlockInBothBackends) {
    engine::NullRenderer null(kWidth, kHeight);
    // Needed for the text and texture tests; the shape cases above agree without it.
    null.SetDetailedStats(true);
    engine::OffscreenRenderer offscreen(kWidth, kHeight);
    engine::TextStyle style;
    style.fontSize = 20.0F;
    style.alignment = engine::TextAnchor::MiddleCenter;
    engine::TextSize size = null.MeasureText("Score", style, 0.0F);
    // An empty measurement would let the pixel check below compare nothing with nothing.
    ASSERT_GT(size.width, 0);
    for (Renderer* renderer : std::vector<Renderer*>{&null, &offscreen}) {
        renderer->BeginFrame(Color::Black());
        renderer->DrawText("Score", Rect{0, 0, 200, 100}, style);
        renderer->EndFrame();
        // The clear and one call for the whole string, not one per letter.
        EXPECT_EQ(renderer->LastFrameStats().drawCalls, 2);
        EXPECT_NEAR(renderer->LastFrameStats().pixels - kScreen, static_cast<double>(size.width) * size.height, 1.0);
    }
}

TEST(RenderStatsTest, ATextureIsCountedWhenItIsMadeNotWhenItIsReused) {
    engine::OffscreenRenderer offscreen(kWidth, kHeight);
    engine::NullRenderer null(kWidth, kHeight);
    null.SetDetailedStats(true);
    engine::TextStyle style;
    engine::SpritePainter painter(8, 8);
    painter.FillRoundedRect(0, 0, 8, 8, 0, kRed);
    // The shared registry outlives this test and keeps the sprite, so the path is one that no real
    // sprite would use.
    const engine::Sprite* sprite =
        engine::SpriteRegistry::Shared().Register("Tests/RenderStats/Square", painter.ToSurface());
    SpriteDraw draw;
    draw.sprite = sprite;
    draw.rect = Rect{0, 0, 8, 8};
    // The same sprite counts as new again for the second renderer, because each one keeps textures
    // of its own.
    for (Renderer* renderer : std::vector<Renderer*>{&offscreen, &null}) {
        std::vector<int> made;
        for (const char* text : {"12", "12", "13", "12"}) {
            renderer->BeginFrame(Color::Black());
            renderer->DrawText(text, Rect{0, 0, 100, 40}, style);
            renderer->DrawSprite(draw);
            renderer->EndFrame();
            made.push_back(renderer->LastFrameStats().texturesCreated);
        }
        // The first frame makes the sprite's texture and one text; "13" is new; "12" is still kept.
        EXPECT_EQ(made, (std::vector<int>{2, 0, 1, 0}));
    }
}

TEST(RenderStatsTest, TheMeterSumsEachSecondAndTracesIt) {
    // The process id keeps test processes running side by side from writing to one file.
    auto trace = std::filesystem::temp_directory_path() / ("render-meter-" + std::to_string(::getpid()) + ".jsonl");
    engine::Trace::Open(trace);
    engine::NullRenderer renderer(kWidth, kHeight);
    engine::RenderMeter meter;
    // The time is handed in, so no test waits for a real second. Each rectangle fills the screen,
    // so a frame with 3 of them counts 4 calls and 4.0 screens.
    auto frame = [&](int rects, double now) {
        renderer.BeginFrame(Color::Black());
        for (int i = 0; i < rects; ++i) {
            renderer.FillRect(Rect{0, 0, kWidth, kHeight}, kRed);
        }
        renderer.EndFrame();
        return meter.AfterFrame(renderer, now);
    };
    EXPECT_FALSE(frame(1, 10.0));
    EXPECT_FALSE(frame(3, 10.5));
    // Nothing is published until a second is complete, although two frames have been measured.
    EXPECT_EQ(meter.LastSecond().frames, 0);
    // One second after the first frame. The frame that closes the second belongs to it, hence
    // three frames and an average of 8 / 3.
    EXPECT_TRUE(frame(1, 11.0));
    const engine::RenderSecond& second = meter.LastSecond();
    EXPECT_EQ(second.frames, 3);
    EXPECT_DOUBLE_EQ(second.drawCallsPerFrame, (2.0 + 4.0 + 2.0) / 3.0);
    EXPECT_DOUBLE_EQ(second.screensPerFrame, (2.0 + 4.0 + 2.0) / 3.0);
    EXPECT_DOUBLE_EQ(second.maxScreens, 4.0);
    // The next second starts empty.
    EXPECT_FALSE(frame(1, 11.5));
    EXPECT_TRUE(frame(1, 12.0));
    // 2.0 and not 4.0: the peak of the second before must not leak into this one.
    EXPECT_DOUBLE_EQ(meter.LastSecond().maxScreens, 2.0);
    // Closed before reading, so that the file is complete.
    engine::Trace::Close();

    std::ifstream file(trace);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(file, line);) {
        auto event = nlohmann::json::parse(line);
        // The trace may hold other events; value() with a default also gets past lines without
        // this key.
        if (event.value("event", "") == "render_stats") {
            lines.push_back(event);
        }
    }
    // Removed before the ASSERT, which would leave the test and the file behind.
    std::filesystem::remove(trace);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].value("frames", 0), 3);
    // The trace carries 8 / 3 rounded to two decimals, while the meter itself keeps the full
    // value.
    EXPECT_DOUBLE_EQ(lines[0].value("screens", 0.0), 2.67);
    EXPECT_DOUBLE_EQ(lines[0].value("max_screens", 0.0), 4.0);
    // The default is -1 because 0 is the expected value; a missing key would otherwise pass.
    EXPECT_EQ(lines[0].value("textures", -1), 0);
}

} // namespace
