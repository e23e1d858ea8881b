#pragma once

#include "engine/InputScript.h"
#include "engine/Time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// Drives frames: time → input (window events or script) → task continuations → scene frame →
// after-frame hooks (screenshots, stop conditions) → render.
class FrameLoop {
public:
    struct Options {
        // Fixed frame delta in seconds; 0 follows the real clock.
        double fixedDeltaTime = 0.0;
        // Stop after this many frames (0: no limit).
        std::int64_t maxFrames = 0;
        // Stop after this much unscaled game time (0: no limit).
        double maxSeconds = 0.0;
        // Frame pacing of real-time runs, unless the window's present waits for vsync.
        double targetFrameSeconds = 1.0 / 60.0;
        bool pace = true;
    };

    explicit FrameLoop(Options options);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Polls the window's events; returns false when the window asks to quit.
    void SetEventPump(std::function<bool()> pump) { pump_ = std::move(pump); }
    // Whether presenting a frame waits for the display (vsync), which then paces the loop.
    void SetPresentWaits(bool waits) { presentWaits_ = waits; }
    void SetInputScript(InputScript script) { script_ = std::move(script); }
    void SetRender(std::function<void()> render) { render_ = std::move(render); }
    // Runs after every scene frame, before rendering.
    void AddAfterFrame(std::function<void()> hook) { afterFrame_.push_back(std::move(hook)); }

    // One frame.
    void RunFrame();
    // Frames until a limit is reached or a quit is requested.
    void Run();
    bool ShouldStop() const;

private:
    Options options_;
    std::unique_ptr<ManualClock> fixedClock_;
    std::function<bool()> pump_;
    std::optional<InputScript> script_;
    std::function<void()> render_;
    std::vector<std::function<void()>> afterFrame_;
    std::int64_t frames_ = 0;
    bool presentWaits_ = false;
};

} // namespace engine
