/*
 * Tests KestuEvent, which calls its listeners in the order they were added. Listeners may change
 * the list or raise the event again from inside a raise: a removal counts at once, an addition
 * from the next raise on.
 */
#include "core/tools/KestuEvent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KestuEventTest, CallsListenersInOrderWithTheArgument) {
    KestuEventInt event;
    std::vector<int> calls;
    event.AddListener([&](int v) { calls.push_back(v); });
    event.AddListener([&](int v) { calls.push_back(v * 10); });
    event.Invoke(3);
    EXPECT_EQ(calls, (std::vector<int>{3, 30}));
}

TEST(KestuEventTest, RemovedListenerIsNotCalled) {
    KestuEventVoid event;
    int a = 0;
    int b = 0;
    const int id = event.AddListener([&] { ++a; });
    event.AddListener([&] { ++b; });
    event.RemoveListener(id);
    event.Invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(event.ListenerCount(), 1U);
    event.RemoveAllListeners();
    event.Invoke();
    EXPECT_EQ(b, 1);
}

TEST(KestuEventTest, ListenersMayChangeTheListWhileRaised) {
    KestuEventVoid event;
    std::vector<int> calls;
    int second = 0;
    int self = 0;
    // Captured by reference, because the id is known only after AddListener returns.
    self = event.AddListener([&] {
        calls.push_back(1);
        event.RemoveListener(self);
        event.RemoveListener(second);
        for (int i = 0; i < 50; ++i) {
            event.AddListener([&] { calls.push_back(3); });
        }
    });
    second = event.AddListener([&] { calls.push_back(2); });
    event.Invoke();
    // The second listener was removed before its turn and the fifty new ones wait, so the next
    // raise runs exactly those fifty.
    EXPECT_EQ(calls, (std::vector<int>{1}));
    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls.size(), 50U);
}

TEST(KestuEventTest, NestedRaiseKeepsEntriesUntilTheOuterEnds) {
    KestuEventInt event;
    std::vector<int> calls;
    int id = 0;
    id = event.AddListener([&](int depth) {
        calls.push_back(depth);
        if (depth == 0) {
            event.Invoke(1);
            // Removes itself after the nested raise but during the outer one, so the later raise
            // with 2 finds no listener.
            event.RemoveListener(id);
        }
    });
    event.Invoke(0);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
}

} // namespace
