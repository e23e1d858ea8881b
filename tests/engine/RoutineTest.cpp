/*
 * Checks the coroutine routines that components start: when their segments run, how the waits are
 * timed, and how routines nest, stop and fail. The routines write to a log or count ticks; a test
 * starts them on a Host, moves on with Frame and compares the result. The first segment runs
 * inside StartRoutine, so a routine that waits for the next frame has one tick more than the
 * frames it lived through. The current scene keeps the running routines of all hosts in one place,
 * where Count shows how many are left.
 */
#include "engine/Routine.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::Routine;
using engine::Scene;

// Adds nothing to Component; it only gives the routines an owner that can be stopped, disabled or
// destroyed.
class Host : public engine::Component {};

class RoutineTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Comes after the base SetUp, so the object is made in the scene that is current from then
        // on.
        host = Scene::Current().CreateObject("host")->AddComponent<Host>();
    }

    Host* host = nullptr;
    // A member and not a local, so a routine still waiting when the test body ends refers to a
    // vector that exists.
    std::vector<std::string> log;
};

// The two waits cut the body into three segments. The coroutine keeps the log as a reference, not
// a copy, so the vector has to outlive the routine.
Routine Steps(std::vector<std::string>& log) {
    log.push_back("first");
    co_await engine::NextFrame{};
    log.push_back("second");
    co_await engine::NextFrame{};
    log.push_back("third");
}

TEST_F(RoutineTest, FirstSegmentRunsAtStartThenOnePerFrame) {
    auto handle = host->StartRoutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(handle.IsRunning());
    Frame();
    EXPECT_EQ(log.size(), 2U);
    Frame();
    EXPECT_EQ(log.size(), 3U);
    // The third segment runs to the end of the body, and the handle reports the end in that same
    // frame.
    EXPECT_FALSE(handle.IsRunning());
}

Routine WaitScaled(std::vector<std::string>& log, double seconds) {
    co_await engine::WaitForSeconds{seconds};
    log.push_back("scaled");
}

Routine WaitReal(std::vector<std::string>& log, double seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    log.push_back("real");
}

TEST_F(RoutineTest, ScaledAndRealWaitsFollowTheirClocks) {
    // At half speed ten frames of 0.1 s are 1 s of real time but 0.5 s of scaled time. The real
    // wait is over after the first ten frames, the scaled one only after twenty.
    engine::Time::SetTimeScale(0.5F);
    Frame();
    host->StartRoutine(WaitScaled(log, 1.0));
    host->StartRoutine(WaitReal(log, 1.0));
    for (int i = 0; i < 10; ++i) {
        Frame(0.1);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    for (int i = 0; i < 10; ++i) {
        Frame(0.1);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"real", "scaled"}));
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await engine::NextFrame{};
    log.push_back("child end");
}

Routine Parent(std::vector<std::string>& log) {
    log.push_back("parent start");
    // The child's first segment runs at once, within the parent's StartRoutine. When the child
    // ends, the parent goes on in the same frame and does not wait for another.
    co_await Child(log);
    log.push_back("parent end");
    // Resumes later in the frame that is already running, so a single Frame call produces the last
    // three entries.
    co_await engine::WaitForEndOfFrame{};
    log.push_back("end of frame");
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    host->StartRoutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    Frame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent start", "child start", "child end", "parent end", "end of frame"}));
}

// Does not end by itself; a test has to stop it, and the counter shows how long it lived.
Routine Forever(int& ticks) {
    while (true) {
        ++ticks;
        co_await engine::NextFrame{};
    }
}

TEST_F(RoutineTest, StoppedByHandleByDeactivationAndByDestroy) {
    int a = 0;
    int b = 0;
    int c = 0;
    auto ha = host->StartRoutine(Forever(a));
    Host* other = Scene::Current().CreateObject("other")->AddComponent<Host>();
    Host* third = Scene::Current().CreateObject("third")->AddComponent<Host>();
    auto hb = other->StartRoutine(Forever(b));
    auto hc = third->StartRoutine(Forever(c));
    Frame();
    host->StopRoutine(ha);
    other->GetSceneObject().SetActive(false);
    Scene::Current().Destroy(&third->GetSceneObject());
    Frame();
    Frame();
    // One tick at the start and one in the first frame; the stop and the deactivation take effect
    // before the second frame.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3); // destroyed at the end of the frame it was asked for
    EXPECT_FALSE(ha.IsRunning());
    EXPECT_FALSE(hb.IsRunning());
    EXPECT_FALSE(hc.IsRunning());
    // Disabling the component alone keeps its routines going.
    int d = 0;
    host->StartRoutine(Forever(d));
    // The count goes from 1 at the start to 2 after one frame, although the component is disabled.
    host->SetEnabled(false);
    Frame();
    EXPECT_EQ(d, 2);
    // Inactive hosts start nothing.
    EXPECT_FALSE(other->StartRoutine(Forever(d)).IsRunning());
}

TEST_F(RoutineTest, StoppingAllOfAHostStopsEveryOne) {
    int counts[3] = {0, 0, 0};
    // By reference, so each routine counts in its own element of the array.
    for (int& c : counts) {
        host->StartRoutine(Forever(c));
    }
    host->StopAllRoutines();
    Frame();
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 3); // only the first segments ran
    for (int& c : counts) {
        host->StartRoutine(Forever(c));
    }
    host->GetSceneObject().SetActive(false);
    Frame();
    // The second round adds three first segments to the three from before; deactivating the object
    // stops the routines before the frame, as StopAllRoutines did.
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 6);
    // Stopped routines leave the scene's list and are not just skipped in it.
    EXPECT_EQ(Scene::Current().Routines().Count(), 0U);
}

Routine WaitFlag(const bool& flag, std::vector<std::string>& log) {
    // The condition reads the caller's flag through a reference, so a change made between two
    // frames is seen at the next check.
    co_await engine::WaitUntil{[&flag] { return flag; }};
    log.push_back("flag");
}

Routine Throws(std::vector<std::string>& log) {
    // The wait moves the throw out of StartRoutine and into a frame, where the scene is resuming
    // the routine.
    co_await engine::NextFrame{};
    log.push_back("before throw");
    throw std::runtime_error("routine broke");
}

TEST_F(RoutineTest, ConditionAndThrowingRoutines) {
    bool flag = false;
    std::vector<std::string> lines;
    int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    host->StartRoutine(WaitFlag(flag, log));
    auto h = host->StartRoutine(Throws(log));
    // The flag is still false here, so only the throwing routine gets further. Its exception does
    // not come out of Frame, and the waiting routine is still there for the next one.
    Frame();
    flag = true;
    Frame();
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(log, (std::vector<std::string>{"before throw", "flag"}));
    EXPECT_FALSE(h.IsRunning());
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0], "Routine failed: routine broke");
}

// Has no what() text, so the log line must do without one.
struct NotAnException {};

// The condition is taken by value and moved into the wait, so the coroutine owns it for as long as
// it is asked.
Routine WaitThrowing(std::function<bool()> condition, std::vector<std::string>& log) {
    co_await engine::WaitUntil{std::move(condition)};
    log.push_back("after a throwing condition");
}

TEST_F(RoutineTest, ThrowingConditionEndsItsRoutineWithALogLine) {
    struct Case {
        const char* name;
        std::function<bool()> condition;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"std::exception", []() -> bool { throw std::runtime_error("no target"); },
         "Routine condition failed: no target"},
        {"another type", []() -> bool { throw NotAnException{}; }, "Routine condition failed: unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log belongs to the fixture and is shared by the cases, so it is emptied for each.
        log.clear();
        // Lives only for this pass of the loop. The routine that refers to it ends in the frame
        // after it turns true, before it goes out of scope.
        bool flag = false;
        std::vector<std::string> lines;
        int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
        auto failing = host->StartRoutine(WaitThrowing(c.condition, log));
        host->StartRoutine(WaitFlag(flag, log));
        Frame();
        flag = true;
        Frame();
        // One more frame shows that the failed condition is not asked again, which would log a
        // second line.
        Frame();
        engine::Log::RemoveSink(sink);
        EXPECT_FALSE(failing.IsRunning());
        EXPECT_EQ(log, (std::vector<std::string>{"flag"})) << "the other routine goes on";
        EXPECT_EQ(lines, (std::vector<std::string>{c.logged})) << "logged once, then the routine is gone";
    }
}

Routine StopsItself(engine::Component& self, engine::RoutineHandle& me, int& ticks) {
    ++ticks;
    co_await engine::NextFrame{};
    ++ticks;
    // Called from inside the running coroutine, whose frame must stay valid until the next
    // co_await. The routine is not resumed after that, so the last increment is not reached.
    self.StopRoutine(me);
    co_await engine::NextFrame{};
    ++ticks;
}

TEST_F(RoutineTest, RoutineCanStopItself) {
    int ticks = 0;
    engine::RoutineHandle me;
    // The handle is assigned only after the first segment has run. The routine takes it by
    // reference and reads it after its first wait, when it is set.
    me = host->StartRoutine(StopsItself(*host, me, ticks));
    Frame();
    Frame();
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(me.IsRunning());
}

TEST_F(RoutineTest, HandleOfAnEndedRoutineStaysEndedWhenItsSlotIsReused) {
    int a = 0;
    int b = 0;
    auto first = host->StartRoutine(Forever(a));
    host->StopRoutine(first);
    // Started right after the first one was stopped, so it can take over the slot that has just
    // become free.
    auto second = host->StartRoutine(Forever(b));
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(second.IsRunning());
    EXPECT_FALSE(first == second);
    // Stopping by the stale handle leaves the new routine alone.
    host->StopRoutine(first);
    Frame();
    // Only the first segment of the stopped routine ran; the second routine ran at its start and
    // in the one frame.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(second.IsRunning());
    // Handles made without a routine are equal to each other and not running, so they can stand
    // for none.
    EXPECT_TRUE(engine::RoutineHandle() == engine::RoutineHandle());
    EXPECT_FALSE(engine::RoutineHandle().IsRunning());
}

TEST_F(RoutineTest, StoppingOneHostLeavesTheRoutinesOfOthersRunning) {
    Host* hosts[3] = {host, Scene::Current().CreateObject("b")->AddComponent<Host>(),
                      Scene::Current().CreateObject("c")->AddComponent<Host>()};
    // Indexed by host and then by routine, while the loops below start one routine on every host
    // before the next round.
    int ticks[3][3] = {};
    engine::RoutineHandle handles[3][3];
    // Interleaved, so every host's routines sit between those of the others.
    for (int r = 0; r < 3; ++r) {
        for (int h = 0; h < 3; ++h) {
            handles[h][r] = hosts[h]->StartRoutine(Forever(ticks[h][r]));
        }
    }
    // One from the middle of a host's list, then the host's whole list.
    hosts[0]->StopRoutine(handles[0][1]);
    // Host 1 stops before any frame, so its routines keep the one tick from their start.
    hosts[1]->StopAllRoutines();
    Frame();
    hosts[0]->StopAllRoutines();
    Frame();
    // The first host's remaining routines ran at the start and in the first frame; they were
    // stopped before the second.
    EXPECT_EQ(ticks[0][0], 2);
    EXPECT_EQ(ticks[0][1], 1);
    EXPECT_EQ(ticks[0][2], 2);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(ticks[1][r], 1);
        EXPECT_EQ(ticks[2][r], 3);
        EXPECT_TRUE(handles[2][r].IsRunning());
        EXPECT_FALSE(handles[1][r].IsRunning());
    }
    // The three left are those of the last host, which was not stopped.
    EXPECT_EQ(Scene::Current().Routines().Count(), 3U);
}

Routine StopsItsHost(engine::Component& self, int& ticks) {
    ++ticks;
    co_await engine::NextFrame{};
    ++ticks;
    // The calling routine is itself among those stopped, so this happens while it is running and
    // its third increment is not reached.
    self.StopAllRoutines();
    co_await engine::NextFrame{};
    ++ticks;
}

TEST_F(RoutineTest, RoutineCanStopEveryRoutineOfItsHost) {
    int ticks = 0;
    int other = 0;
    // Started before its sibling and therefore resumed before it within a frame.
    auto me = host->StartRoutine(StopsItsHost(*host, ticks));
    auto sibling = host->StartRoutine(Forever(other));
    Frame();
    Frame();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(other, 1); // stopped before its turn in the frame the first one stopped the host
    EXPECT_FALSE(me.IsRunning());
    EXPECT_FALSE(sibling.IsRunning());
    EXPECT_EQ(Scene::Current().Routines().Count(), 0U);
}

Routine Tick(std::vector<int>& order, int id) {
    while (true) {
        // The wait comes before the entry, so a routine stopped right after its start leaves
        // nothing in the list.
        co_await engine::NextFrame{};
        order.push_back(id);
    }
}

// Many routines started and stopped between two frames reuse their slots and frames; the ones
// left still run once a frame, in the order they were started.
TEST_F(RoutineTest, ManyStartsAndStopsBetweenFramesKeepTheStartOrder) {
    std::vector<int> order;
    std::vector<int> kept;
    for (int i = 0; i < 200; ++i) {
        auto handle = host->StartRoutine(Tick(order, i));
        // Keeps 0, 4, 8 and so on up to 196, which is 50 of the 200. The others are stopped at
        // once, so their slots are free again for the starts that follow.
        if (i % 4 == 0) {
            kept.push_back(i);
        } else {
            host->StopRoutine(handle);
        }
    }
    Frame();
    // The order follows the starts even where a later routine sits in a slot given up by an
    // earlier one.
    EXPECT_EQ(order, kept);
    EXPECT_EQ(Scene::Current().Routines().Count(), kept.size());
}

} // namespace
