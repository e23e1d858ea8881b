/*
 * Checks engine::Event, a list of listeners that may be changed by its own listeners while Invoke
 * walks it. The listeners write to a local vector or counter, and the test compares what ran and
 * in which order. A removal takes effect within the running raise, an added listener waits for the
 * next one, and a listener that throws is logged without stopping those behind it. LogCapture
 * collects the log lines for the throwing cases.
 */
#include "engine/Event.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::Event;

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetEchoToStderr(false);
        sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    // The sink holds this object's address. The destructor body runs before the members are
    // destroyed, so the sink is gone before lines is.
    ~LogCapture() {
        engine::Log::RemoveSink(sink_);
        engine::Log::SetEchoToStderr(true);
    }
    // A copy would carry the same sink id and remove it a second time, while the sink went on
    // filling the lines of the original.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

private:
    int sink_ = 0;
};

TEST(EventTest, IdsAreDistinctAndRemoveOnlyTheirListener) {
    Event<int> event;
    std::vector<int> calls;
    const int first = event.AddListener([&](int v) { calls.push_back(v); });
    // The factor of 10 tells the two listeners apart: after the first is removed, Invoke(2) must
    // leave just 20.
    const int second = event.AddListener([&](int v) { calls.push_back(v * 10); });
    EXPECT_NE(first, second);
    EXPECT_TRUE(event.Contains(first));
    EXPECT_TRUE(event.RemoveListener(first));
    EXPECT_FALSE(event.RemoveListener(first)) << "an id removes once";
    // An id that was not handed out is refused in the same way as one already used up.
    EXPECT_FALSE(event.RemoveListener(12345));
    EXPECT_FALSE(event.Contains(first));
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{20}));
    EXPECT_EQ(event.ListenerCount(), 1U);
    // An id is never handed out again, so a stale id cannot remove a newer listener.
    const int third = event.AddListener([](int) {});
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
}

TEST(EventTest, ListenerRemovedDuringARaiseIsSkippedFromThen) {
    Event<> event;
    std::vector<std::string> calls;
    // The listener captures both ids by reference because they are known only once AddListener has
    // returned; both are set before the event is raised.
    int later = 0;
    int self = 0;
    self = event.AddListener([&] {
        calls.emplace_back("self");
        event.RemoveListener(self);
        event.RemoveListener(later);
    });
    later = event.AddListener([&] { calls.emplace_back("later"); });
    event.AddListener([&] { calls.emplace_back("last"); });
    event.Invoke();
    // "last" runs in the same raise, so the two removals ahead of it do not make the walk miss an
    // entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "last"}));
    EXPECT_EQ(event.ListenerCount(), 1U);
    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"last"}));
}

TEST(EventTest, RemoveAllDuringARaiseStopsTheRest) {
    Event<> event;
    int calls = 0;
    event.AddListener([&] {
        ++calls;
        event.RemoveAllListeners();
    });
    event.AddListener([&] { ++calls; });
    event.Invoke();
    // The second listener is behind the one that clears the list, so it is not reached.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.ListenerCount(), 0U);
}

TEST(EventTest, ListenerAddedDuringARaiseWaitsForTheNext) {
    Event<> event;
    std::vector<std::string> calls;
    bool added = false;
    event.AddListener([&] {
        calls.emplace_back("adder");
        // Without the flag every raise would add another 64 listeners.
        if (!added) {
            added = true;
            // Enough listeners to make the container grow while the raise walks it.
            for (int i = 0; i < 64; ++i) {
                // The index is captured by value, as the loop variable is gone by the time the
                // listener runs.
                event.AddListener([&calls, i] { calls.push_back("added" + std::to_string(i)); });
            }
        }
    });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    calls.clear();
    event.Invoke();
    // The adder and its 64 listeners make 65. The assert keeps front and back from being called on
    // an empty vector.
    ASSERT_EQ(calls.size(), 65U);
    EXPECT_EQ(calls.front(), "adder");
    EXPECT_EQ(calls.back(), "added63");
}

TEST(EventTest, NestedRaiseKeepsARemovedRunningListenerAlive) {
    Event<int> event;
    std::vector<std::string> calls;
    int outer = 0;
    outer = event.AddListener([&](int depth) {
        std::string before = "outer" + std::to_string(depth);
        // Only the outer call raises again, so the nesting ends at depth 1. The inner call
        // finishes first and writes "outer1"; the outer one then removes the listener and writes
        // "outer0".
        if (depth == 0) {
            event.Invoke(1);
            event.RemoveListener(outer);
        }
        // The capture is still readable after its own entry was removed.
        calls.push_back(before);
    });
    event.Invoke(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer1", "outer0"}));
    EXPECT_EQ(event.ListenerCount(), 0U);
}

// Not derived from std::exception, so it has no what() text that could be logged.
struct NotAnException {};

struct ThrowCase {
    const char* name;
    std::function<void()> thrower;
    const char* logged;
};

TEST(EventTest, ThrowingListenerIsLoggedWithItsTextAndTheOthersStillRun) {
    const std::vector<ThrowCase> cases = {
        {"std::exception", [] { throw std::runtime_error("boom"); }, "Event listener failed: boom"},
        {"other type", [] { throw NotAnException{}; }, "Event listener failed: unknown error"},
        {"integer", [] { throw 7; }, "Event listener failed: unknown error"},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the lines compared below come from this case's raise alone.
        LogCapture log;
        Event<> event;
        std::vector<std::string> calls;
        event.AddListener([&] { calls.emplace_back("before"); });
        event.AddListener(c.thrower);
        event.AddListener([&] { calls.emplace_back("after"); });
        EXPECT_NO_THROW(event.Invoke());
        EXPECT_EQ(calls, (std::vector<std::string>{"before", "after"}));
        // Exactly one line: the listeners around the throwing one log nothing.
        EXPECT_EQ(log.lines, (std::vector<std::string>{c.logged}));
        // The raise ended cleanly: removals compact again.
        event.RemoveAllListeners();
        EXPECT_EQ(event.ListenerCount(), 0U);
    }
}

} // namespace
