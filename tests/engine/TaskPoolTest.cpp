/*
 * Runs tasks whose work or continuation throws and checks that the error becomes one log line,
 * that the continuation still runs, and that the pool takes another task. Work goes to the pool,
 * while this thread calls DrainContinuations in a loop until both continuations have reported or
 * time runs out. Log lines are gathered by a sink under a mutex.
 */
#include "engine/TaskPool.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Has no std::exception base, so a handler for that type alone would miss it.
struct NotAnException {};

struct FailureCase {
    const char* name;
    std::function<void()> work;
    // May be empty, in which case the test's own continuation just sets its flag.
    std::function<void()> continuation;
    const char* logged;
};

// A worker that lets an exception escape ends the whole process, so every case runs in this one.
TEST(TaskPoolTest, WhateverATaskThrowsIsLoggedAndThePoolGoesOn) {
    const std::vector<FailureCase> cases = {
        {"work throws std::exception", [] { throw std::runtime_error("disk gone"); }, nullptr,
         "Task failed: disk gone"},
        {"work throws another type", [] { throw NotAnException{}; }, nullptr, "Task failed: unknown error"},
        {"continuation throws another type", [] {}, [] { throw 42; }, "Task continuation failed: unknown error"},
    };
    engine::Log::SetEchoToStderr(false);
    std::mutex mutex;
    std::vector<std::string> lines;
    const int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    });
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Held only for the clear: the sink locks the same mutex, also when a continuation
            // fails on this thread during draining.
            std::lock_guard lock(mutex);
            lines.clear();
        }
        bool continued = false;
        engine::TaskPool::Run(c.work, [&] {
            // Set before the case's continuation is called, so it counts as run even when that
            // throws.
            continued = true;
            if (c.continuation) {
                c.continuation();
            }
        });
        // A later task still runs on the same workers.
        bool nextRan = false;
        engine::TaskPool::Run([] {}, [&] { nextRan = true; });
        // A lost continuation fails the checks below after five seconds instead of hanging the
        // test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(continued && nextRan) && std::chrono::steady_clock::now() < until) {
            engine::TaskPool::DrainContinuations();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(continued) << "the continuation of a failed task still runs";
        EXPECT_TRUE(nextRan);
        std::lock_guard lock(mutex);
        EXPECT_EQ(lines, (std::vector<std::string>{c.logged}));
    }
    // The pool stops before the sink and the locals it captures go away.
    engine::TaskPool::Shutdown();
    engine::Log::RemoveSink(sink);
    engine::Log::SetEchoToStderr(true);
}

} // namespace
