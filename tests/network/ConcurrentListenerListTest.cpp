/*
 * Exercises a listener list that several threads use at once: callbacks that change the list they
 * run in, other threads that add, remove or clear during Invoke, and callbacks that throw. Two
 * rules are held together: no lock is kept while a callback runs, yet Remove called from another
 * thread returns only when a running callback has ended. The threads meet through atomics, a
 * promise and timed waits, and the fixture collects log lines to compare the texts of failed
 * listeners.
 */
#include "network/ConcurrentListenerList.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class ConcurrentListenerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
            // A line may be logged on another thread than the one that reads the list, so the sink
            // and Lines() take the same mutex.
            std::lock_guard lock(linesMutex);
            lines.emplace_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be gone before the fixture is destroyed.
        engine::Log::RemoveSink(sink);
        engine::Log::SetEchoToStderr(true);
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(linesMutex);
        return lines;
    }

    int sink = 0;
    std::mutex linesMutex;
    std::vector<std::string> lines;
};

TEST_F(ConcurrentListenerListTest, CallbackMayChangeTheListWithoutDeadlock) {
    ConcurrentListenerList<int> list;
    std::vector<std::string> calls;
    // Both ids are captured by reference: they are filled in when Add returns, before the first
    // Invoke reads them.
    int self = 0;
    int later = 0;
    self = list.Add([&](int) {
        calls.emplace_back("self");
        list.Remove(self);
        list.Remove(later);
        list.Add([&](int) { calls.emplace_back("added"); });
    });
    later = list.Add([&](int) { calls.emplace_back("later"); });
    list.Add([&](int) { calls.emplace_back("last"); });
    // On a thread of its own, so a deadlock fails the test instead of hanging the suite.
    auto done = std::async(std::launch::async, [&] { list.Invoke(1); });
    ASSERT_EQ(done.wait_for(5s), std::future_status::ready) << "a callback that changes its list deadlocked";
    // In the first Invoke, "self" removes itself and "later" and adds "added". "later" is skipped
    // although it was in the list when the call began, and "added" has to wait for the next
    // Invoke, which therefore gives "last" and then "added".
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "last"}));
    calls.clear();
    list.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"last", "added"}));
    EXPECT_EQ(list.Count(), 2U);
}

TEST_F(ConcurrentListenerListTest, NoLockIsHeldWhileACallbackRuns) {
    ConcurrentListenerList<> list;
    std::atomic<bool> otherThreadDone{false};
    std::thread other;
    list.Add([&] {
        // Another thread changes and reads the list while this callback is still running.
        other = std::thread([&] {
            list.Add([] {});
            (void)list.Count();
            otherThreadDone = true;
        });
        // The wait has a limit: if Invoke held a lock, the other thread would wait for this
        // callback and this callback for the thread, and the deadline turns that into a failed
        // check.
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (!otherThreadDone && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(otherThreadDone.load()) << "the other thread waited for the running callback";
    });
    list.Invoke();
    // Needs the callback to have run, since the thread is started there; joining a thread that was
    // never started throws.
    other.join();
    EXPECT_EQ(list.Count(), 2U);
}

// Has no std::exception base and so no what() text, which is why its log line is expected to end
// in "unknown error".
struct NotAnException {};

TEST_F(ConcurrentListenerListTest, ThrowingCallbackOnAWorkerThreadIsLoggedAndTheOthersRun) {
    ConcurrentListenerList<const std::string&> list;
    std::atomic<int> after{0};
    list.Add([](const std::string& text) { throw std::runtime_error(text); });
    list.Add([](const std::string&) { throw NotAnException{}; });
    list.Add([&](const std::string&) { ++after; });
    // An exception escaping a thread's function would end the process.
    std::thread worker([&] { list.Invoke("socket closed"); });
    worker.join();
    EXPECT_EQ(after.load(), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Listener failed: socket closed", "Listener failed: unknown error"}));
}

TEST_F(ConcurrentListenerListTest, RemoveFromAnotherThreadWaitsForTheRunningCallback) {
    ConcurrentListenerList<> list;
    std::promise<void> started;
    std::atomic<bool> release{false};
    std::atomic<int> calls{0};
    const int id = list.Add([&] {
        ++calls;
        // A promise can be set only once, so this callback must not run a second time; the Invoke
        // after the removal checks that too.
        started.set_value();
        while (!release) {
            std::this_thread::sleep_for(1ms);
        }
    });
    std::thread invoker([&] { list.Invoke(); });
    // Holds the test until the callback is really running, so that the Remove below meets it
    // halfway.
    started.get_future().wait();
    std::atomic<bool> removed{false};
    std::thread remover([&] {
        list.Remove(id);
        removed = true;
    });
    // Gives Remove time to return too early. The release flag must still be false here, or the
    // check after it would prove nothing.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(removed.load()) << "Remove returned while its callback was still running";
    release = true;
    remover.join();
    invoker.join();
    EXPECT_TRUE(removed.load());
    list.Invoke();
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(ConcurrentListenerListTest, AddAndRemoveWhileAnotherThreadRaises) {
    constexpr int Changers = 3;
    constexpr int Rounds = 300;
    ConcurrentListenerList<int> list;
    std::atomic<bool> stop{false};
    std::atomic<int> callsAfterRemove{0};
    std::atomic<long long> calls{0};
    std::thread raiser([&] {
        int value = 0;
        while (!stop) {
            list.Invoke(value++);
        }
    });
    std::vector<std::thread> changers;
    changers.reserve(Changers);

    for (int c = 0; c < Changers; ++c) {
        changers.emplace_back([&] {
            for (int round = 0; round < Rounds; ++round) {
                // Each listener gets its own flag, set only after its Remove has returned, so a
                // callback that reads true ran too late. It is shared by value so that such a late
                // callback could still read it after the round has ended.
                auto gone = std::make_shared<std::atomic<bool>>(false);
                const int id = list.Add([&, gone](int) {
                    ++calls;
                    if (*gone) {
                        ++callsAfterRemove;
                    }
                });
                std::this_thread::yield();
                list.Remove(id);
                *gone = true;
            }
        });
    }
    for (std::thread& changer : changers) {
        changer.join();
    }
    // The raiser is stopped only after the changers have finished, so their adds and removes run
    // against a thread that keeps invoking.
    stop = true;
    raiser.join();
    EXPECT_EQ(callsAfterRemove.load(), 0) << "a callback ran after its Remove returned";
    EXPECT_EQ(list.Count(), 0U);
}

TEST_F(ConcurrentListenerListTest, ClearWhileRaisingEndsEveryCallback) {
    ConcurrentListenerList<> list;
    std::atomic<int> calls{0};
    for (int i = 0; i < 4; ++i) {
        list.Add([&] { ++calls; });
    }
    std::atomic<bool> stop{false};
    std::thread raiser([&] {
        while (!stop) {
            list.Invoke();
        }
    });
    // Makes sure the raiser is in full swing before the list is cleared: with four listeners, 100
    // calls take 25 rounds.
    while (calls.load() < 100) {
        std::this_thread::yield();
    }
    list.Clear();
    // Read directly after Clear: if Clear returned while a callback was still running, the final
    // count could come out higher than this one.
    const int afterClear = calls.load();
    std::this_thread::sleep_for(20ms);
    stop = true;
    raiser.join();
    EXPECT_EQ(calls.load(), afterClear);
    EXPECT_EQ(list.Count(), 0U);
}

} // namespace
