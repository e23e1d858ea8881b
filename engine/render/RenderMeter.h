#pragma once

#include <cstdint>

namespace engine {

class Renderer;

// The render statistics of one second of real time.
struct RenderSecond {
    int frames = 0;
    double drawCallsPerFrame = 0.0;
    // Pixels painted per frame as a multiple of the screen: the mean and the largest frame.
    double screensPerFrame = 0.0;
    double maxScreens = 0.0;
    int texturesCreated = 0;
};

// Sums a renderer's frame statistics over each second of real time; at the end of every second
// it keeps the figures for the debug overlay and, with a trace open, writes a "render_stats" line.
// Main thread.
class RenderMeter {
public:
    // After every rendered frame.
    void AfterFrame(const Renderer& renderer);
    // After a frame at `now` seconds of real time; true when it closed a second.
    bool AfterFrame(const Renderer& renderer, double now);
    // The last whole second (zeros before the first).
    const RenderSecond& LastSecond() const { return last_; }

    // The meter of the game's screen.
    static RenderMeter& Shared();

private:
    RenderSecond last_;
    double secondStart_ = -1.0;
    int frames_ = 0;
    std::int64_t drawCalls_ = 0;
    double screens_ = 0.0;
    double maxScreens_ = 0.0;
    int textures_ = 0;
};

} // namespace engine
