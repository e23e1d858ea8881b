#pragma once

#include <functional>
#include <memory>

namespace engine {

// Background workers whose continuations run on the main thread, drained once per frame.
class TaskPool {
public:
    // Runs `work` on a worker; `continuation` runs on the main thread at the next drain.
    static void Run(std::function<void()> work, std::function<void()> continuation);
    // Runs the continuations of finished work (frame loop, main thread).
    static void DrainContinuations();
    // Waits for the queued work and stops the workers (quit, tests).
    static void Shutdown();
};

} // namespace engine
