/*
 * Drives LoadingProgressManager with a manual clock, so that progress depends on the seconds a
 * test adds and not on real time. A run is armed with InitializeProgress, begun with
 * StartProgress, moved on by Tick and ended by its duration or by StopProgress. The tests fix what
 * each call does when it comes in another order, and when actions and listeners are called. The
 * manager is a single global instance, so the fixture activates and removes it around each test.
 */
#include "core/LoadingProgressManager.h"
#include "core/Exceptions.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

class LoadingProgressManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manual clock is installed before the manager is activated, so the manager does not
        // meet the real time source.
        engine::Time::SetSource(&clock);
        // Activating twice throws, so an instance left over from elsewhere has to go first.
        LoadingProgressManager::Deactivate();
        manager = &LoadingProgressManager::Activate();
    }
    void TearDown() override {
        LoadingProgressManager::Deactivate();
        // The clock is a member of the fixture and dies with it. Without this reset the engine
        // would keep a pointer to a destroyed object.
        engine::Time::SetSource(nullptr);
    }
    // Adds the time first and then updates once, however long the step is. Tick(2.0) is therefore
    // a single late update, not many small ones, which matters for the actions that run one per
    // tick.
    void Tick(double seconds) {
        clock.Advance(seconds);
        manager->Update();
    }

    engine::ManualClock clock;
    LoadingProgressManager* manager = nullptr;
    // Names of the actions in the order in which they ran.
    std::vector<std::string> ran;
};

TEST_F(LoadingProgressManagerTest, SecondActivationThrows) {
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the message and rethrows, so that the outer EXPECT_THROW
                // can still check the type.
                LoadingProgressManager::Activate();
            } catch (const InvalidOperationException& e) {
                EXPECT_STREQ(e.what(), "LoadingProgressManager is already active.");
                throw;
            }
        },
        InvalidOperationException);
}

TEST_F(LoadingProgressManagerTest, StartNeedsArmingAndDoesNotRestartARun) {
    // Without arming, a start is ignored and raises no error.
    manager->StartProgress();
    EXPECT_FALSE(manager->IsRunning());
    manager->InitializeProgress(2.0F, false);
    manager->StartProgress();
    Tick(1.0);
    manager->InitializeProgress(10.0F, false); // re-arming keeps the running timeline
    manager->StartProgress();
    Tick(0.5);
    // 1.5 s of the first 2 s give 0.75. Had the second arming replaced the timeline, the value
    // would be far lower.
    EXPECT_NEAR(manager->Progress(), 0.75F, 1e-4);
    Tick(0.5);
    EXPECT_FLOAT_EQ(manager->Progress(), 1.0F);
    // Reaching the end stops the run but leaves the manager initialized. StopProgress then takes
    // the arming away, so the StartProgress below does nothing.
    EXPECT_FALSE(manager->IsRunning());
    EXPECT_TRUE(manager->IsInitialized());
    manager->StopProgress();
    EXPECT_FLOAT_EQ(manager->Progress(), 1.0F); // a poller still sees the last value
    manager->StartProgress();
    EXPECT_FALSE(manager->IsRunning());
}

// A poller that reads the bar between arming and starting (the room search, the loading form)
// must see an empty bar, whatever the previous run left.
TEST_F(LoadingProgressManagerTest, ArmingEmptiesTheBar) {
    struct Case {
        const char* name;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"after a full run",
         [this] {
             manager->InitializeProgress(1.0F, false);
             manager->StartProgress();
             Tick(2.0);
         }},
        {"after a run stopped half way",
         [this] {
             manager->InitializeProgress(1.0F, false);
             manager->StartProgress();
             Tick(0.5);
             manager->StopProgress();
         }},
        {"after a value set from outside", [this] { manager->SetProgress(0.7F); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // The earlier step must leave a filled bar, otherwise the check for zero after arming
        // would prove nothing.
        ASSERT_GT(manager->Progress(), 0.0F);
        manager->InitializeProgress(20.0F, true);
        EXPECT_EQ(manager->Progress(), 0.0F);
        EXPECT_TRUE(manager->IsInitialized());
        EXPECT_FALSE(manager->IsRunning());
        Tick(5.0); // armed, not started: the tick leaves it alone
        EXPECT_EQ(manager->Progress(), 0.0F);
        manager->StartProgress();
        Tick(5.0);
        // 5 s of 20 s give 0.25. The 5 s that passed while the manager was armed but not started
        // do not count.
        EXPECT_NEAR(manager->Progress(), 0.25F, 1e-4) << "the new run starts from its own start";
        // Ends the run so that the next case can arm anew, since arming during a run keeps the old
        // timeline.
        manager->StopProgress();
    }
}

TEST_F(LoadingProgressManagerTest, ReduceProgressTimeKeepsMoreThanATenth) {
    struct Case {
        float duration;
        double expectedAtHalfSecond;
    };
    // 0.55 s - 0.5 would leave 0.05 s: unchanged. 0.65 s leaves 0.15 s.
    for (Case c : {Case{0.55F, 0.5 / 0.55}, Case{0.65F, 1.0}}) {
        manager->InitializeProgress(c.duration, false);
        manager->StartProgress();
        manager->ReduceProgressTime(0.5F);
        Tick(0.5);
        // The unchanged 0.55 s run stands at 0.5 / 0.55, about 0.91. The run cut to 0.15 s is long
        // over at 0.5 s, and its progress stops at 1.0.
        EXPECT_NEAR(manager->Progress(), c.expectedAtHalfSecond, 1e-3) << c.duration;
        manager->StopProgress();
    }
}

TEST_F(LoadingProgressManagerTest, ActionsRunOnePerTickAndTheLastWaitsForItsSwitch) {
    for (bool executeLast : {false, true}) {
        ran.clear();
        manager->InitializeProgress(
            1.0F, executeLast, {{0.5F, [this] { ran.push_back("half"); }}, {1.0F, [this] { ran.push_back("end"); }}});
        manager->StartProgress();
        // The first tick reaches 0.6 and runs "half". The second passes the end, where "end" is
        // due at 1.0 and runs only if executeLast is true.
        Tick(0.6);
        Tick(0.6);
        EXPECT_EQ(ran.size(), executeLast ? 2U : 1U);
        EXPECT_EQ(ran[0], "half");
        manager->StopProgress();
    }
    // Two actions due at the last tick: only the front one runs.
    ran.clear();
    manager->InitializeProgress(1.0F, true,
                                {{0.2F, [this] { ran.push_back("a"); }}, {0.3F, [this] { ran.push_back("b"); }}});
    manager->StartProgress();
    Tick(2.0);
    // The run ended in the tick before, so this one does not pick up "b", which was also due. An
    // action still queued at the end is dropped.
    Tick(0.1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
}

TEST_F(LoadingProgressManagerTest, ListenersHearEveryTickOfARunningClock) {
    int calls = 0;
    // Subscribing calls the listener at once, which is the first call. The two ticks of the
    // running clock bring the count to 3; the tick before the start and the one after Unsubscribe
    // add nothing.
    manager->Subscribe(this, [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    manager->InitializeProgress(1.0F, false);
    Tick(0.1); // not running
    manager->StartProgress();
    Tick(0.1);
    Tick(0.1);
    manager->Unsubscribe(this);
    Tick(0.1);
    EXPECT_EQ(calls, 3);
}

} // namespace
