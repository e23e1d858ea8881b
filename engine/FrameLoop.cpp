/*
 * Runs frames one after another until a quit request or a limit stops it. Each frame sets the time
 * first, then gathers input, so the scene, the hooks and the renderer that follow work from the
 * same moment. With a fixed step the loop supplies the clock itself and does not sleep.
 */
#include "engine/FrameLoop.h"

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/TaskPool.h"
#include "engine/Trace.h"

#include <chrono>
#include <thread>

namespace engine {

FrameLoop::FrameLoop(Options options) : options_(options) {
    if (options_.fixedDeltaTime > 0.0) {
        // Fixed steps make real time advance by the step too, so a run is the same every time.
        fixedClock_ = std::make_unique<ManualClock>();
        Time::SetSource(fixedClock_.get());
    }
}

FrameLoop::~FrameLoop() {
    // Time was given a plain pointer to the clock, so it must let go before the member is
    // destroyed.
    if (fixedClock_) {
        Time::SetSource(nullptr);
    }
}

void FrameLoop::RunFrame() {
    auto started = std::chrono::steady_clock::now();
    // The first frame runs at the clock's starting time. With a step of 0.02 the third frame is
    // 0.04 s past it.
    if (fixedClock_ && frames_ > 0) {
        fixedClock_->Advance(options_.fixedDeltaTime);
    }
    Time::BeginFrame();
    Input::BeginFrame();
    if (pump_ && !pump_()) {
        // Only a request: the current frame still runs to its end.
        Application::RequestQuit();
    }
    if (script_) {
        Scene::Guard("Input script", [this] { script_->Apply(Time::UnscaledTimeSinceStart()); });
    }
    TaskPool::DrainContinuations();
    Scene::Current().Frame();
    for (auto& hook : afterFrame_) {
        Scene::Guard("After-frame hook", hook);
    }
    if (render_) {
        Scene::Guard("Render", render_);
    }
    Trace::Flush();
    ++frames_;
    // A window without vsync (a software rasterizer) would otherwise draw as fast as it can.
    if (!fixedClock_ && options_.pace && !presentWaits_) {
        auto budget = std::chrono::duration<double>(options_.targetFrameSeconds);
        auto spent = std::chrono::steady_clock::now() - started;
        // With a 16.7 ms budget, a frame that took 5 ms sleeps about 11.7 ms; one over budget does
        // not sleep.
        if (spent < budget) {
            std::this_thread::sleep_for(budget - spent);
        }
    }
}

bool FrameLoop::ShouldStop() const {
    if (Application::IsQuitRequested()) {
        return true;
    }
    if (options_.maxFrames > 0 && frames_ >= options_.maxFrames) {
        return true;
    }
    return options_.maxSeconds > 0.0 && Time::UnscaledTimeSinceStart() >= options_.maxSeconds;
}

void FrameLoop::Run() {
    // Checked before each frame, so a quit already requested means no frame runs.
    while (!ShouldStop()) {
        RunFrame();
    }
}

} // namespace engine
