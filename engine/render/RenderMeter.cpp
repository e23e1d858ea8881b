/*
 * Adds up finished frames and, once at least a second has passed, turns the sums into per-frame
 * figures and starts again. It reads the renderer's last finished frame, so it must run once per
 * frame, after the frame has ended.
 */
#include "engine/render/RenderMeter.h"

#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Two decimals are plenty for a trace line and keep it short.
double Rounded(double value) { return std::round(value * 100.0) / 100.0; }

} // namespace

void RenderMeter::AfterFrame(const Renderer& renderer) { AfterFrame(renderer, Time::RealtimeSinceStartup()); }

bool RenderMeter::AfterFrame(const Renderer& renderer, double now) {
    // A negative start means no frame has been seen; the first call opens the period at its own
    // time and so cannot close it.
    if (secondStart_ < 0.0) {
        secondStart_ = now;
    }
    const RenderStats& frame = renderer.LastFrameStats();
    double screens = renderer.LastFrameScreens();
    ++frames_;
    drawCalls_ += frame.drawCalls;
    screens_ += screens;
    maxScreens_ = std::max(maxScreens_, screens);
    textures_ += frame.texturesCreated;
    if (now - secondStart_ < 1.0) {
        return false;
    }
    double frames = static_cast<double>(frames_);
    last_ = RenderSecond{frames_, static_cast<double>(drawCalls_) / frames, screens_ / frames, maxScreens_, textures_};
    if (Trace::IsOpen()) {
        Trace::Write("render_stats", {{"frames", last_.frames},
                                      {"draw_calls", Rounded(last_.drawCallsPerFrame)},
                                      {"screens", Rounded(last_.screensPerFrame)},
                                      {"max_screens", Rounded(last_.maxScreens)},
                                      {"textures", last_.texturesCreated}});
    }
    // Restarts from this frame's time: after a 3-second stall one long period is reported, with no
    // catch-up periods.
    secondStart_ = now;
    frames_ = 0;
    drawCalls_ = 0;
    screens_ = 0.0;
    maxScreens_ = 0.0;
    textures_ = 0;
    return true;
}

RenderMeter& RenderMeter::Shared() {
    static RenderMeter meter;
    return meter;
}

} // namespace engine
