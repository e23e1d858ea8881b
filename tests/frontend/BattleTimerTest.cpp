/*
 * Checks the battle timer on a small layout built in code, with a clock the tests set by hand. The
 * timer pulls its reading through the clock callback, so a test changes the reading and then
 * either runs a frame or calls FillState directly. From there the tests look at the minutes and
 * seconds texts, the group's alpha and the blink animation that colours the texts.
 */
#include "frontend/ui/BattleTimer.h"
#include "core/tools/ScriptedAnimation.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/support/SceneFixture.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

class BattleTimerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        const engine::Template layout("Tests", "Timer", [this](engine::SceneObject& root) {
            auto* group = root.AddComponent<engine::CanvasGroup>();
            timer = root.AddComponent<BattleTimer>();
            timer->cGroup = group;
            auto text = [&root](const char* name, const char* value) {
                auto* label = root.GetScene().CreateObject(name, &root)->AddComponent<engine::Text>();
                label->SetText(value);
                label->SetColor(DefaultColor);
                return label;
            };
            timer->Minutes = text("Minutes", "--");
            timer->Seconds = text("Seconds", "--");
            timer->Devider = text("Devider", ":");
            timer->TimerType = BattleTimer::TimeType::Battle;
            blink = root.AddComponent<ScriptedAnimation>();
            blink->Steps = {{Ease::Linear, 0.2F, 0.0F, 1.0F}};
            blink->RepeatCount = 0;
            // Connects the animation to the timer as the layout has to: each value the animation
            // produces recolours the texts through ApplyBlinkValue.
            blink->OnValueChange.AddListener([this](float value) { timer->ApplyBlinkValue(value); });
            timer->BlinkAnimator = blink;
            // Returns a copy of the current reading on every call, so a change made in a test is
            // seen the next time the timer fills its state.
            timer->clock = [this] { return reading; };
        });
        layout.Instantiate();
    }

    std::string Shown() const { return timer->Minutes->GetText() + ":" + timer->Seconds->GetText(); }
    // Fills the state without running a frame, so the blink animation does not advance. The
    // warm-up value of -1 must not affect a timer of the Battle type.
    void ShowBattle(double seconds) {
        reading = BattleTimer::Clock{true, -1.0, seconds};
        timer->FillState();
    }
    // Compares red, green and blue of all three texts and leaves alpha out.
    bool TextsHaveDefaultColor() const {
        for (const auto& text : {timer->Minutes, timer->Seconds, timer->Devider}) {
            const engine::Color c = text->GetColor();
            if (c.r != DefaultColor.r || c.g != DefaultColor.g || c.b != DefaultColor.b) {
                return false;
            }
        }
        return true;
    }

    static constexpr engine::Color DefaultColor = engine::Color::Rgb(200, 210, 220);
    // Both pointers are filled in by the layout's builder during SetUp, and the components belong
    // to the scene.
    BattleTimer* timer = nullptr;
    ScriptedAnimation* blink = nullptr;
    std::optional<BattleTimer::Clock> reading = BattleTimer::Clock{};
};

TEST_F(BattleTimerTest, TheTableHoldsTwoDigitsForEverySecondOfAMinute) {
    const auto& table = BattleTimer::SecondsToString();
    ASSERT_EQ(table.size(), 60U);
    EXPECT_EQ(table.at(0), "00");
    EXPECT_EQ(table.at(7), "07");
    EXPECT_EQ(table.at(59), "59");
}

TEST_F(BattleTimerTest, IdleUntilActivatedAndVisibleOnceTheClockRuns) {
    reading = BattleTimer::Clock{true, 0.0, 125.0};
    Frames(2);
    EXPECT_FALSE(timer->Enabled());
    // The placeholder texts from the layout are still there, although the clock already has a
    // value to show.
    EXPECT_EQ(Shown(), "--:--") << "no per-frame work before Activate";

    timer->Deactivate();
    EXPECT_EQ(timer->cGroup->Alpha(), 0.0F);
    reading = BattleTimer::Clock{false, 0.0, 125.0};
    timer->Activate();
    Frame();
    EXPECT_EQ(timer->cGroup->Alpha(), 0.0F) << "hidden while the clock is not active";
    // The texts are filled even while the group is hidden: 125 s is 2 * 60 + 5. When the clock
    // becomes active, only the alpha has to change.
    EXPECT_EQ(Shown(), "02:05");
    reading->IsActive = true;
    Frame();
    EXPECT_EQ(timer->cGroup->Alpha(), 1.0F);
}

TEST_F(BattleTimerTest, MinutesAndSeconds) {
    struct Case {
        double seconds;
        const char* shown;
    };
    // An hour or more is past the table: the minutes are written as the plain number.
    const std::vector<Case> cases{{125.0, "02:05"},  {59.9, "00:59"},   {0.0, "00:00"},
                                  {3599.0, "59:59"}, {3600.0, "60:00"}, {7265.0, "121:05"}};
    timer->Activate();
    for (const Case& c : cases) {
        ShowBattle(c.seconds);
        EXPECT_EQ(Shown(), c.shown) << c.seconds;
    }
}

TEST_F(BattleTimerTest, NegativeOrUnreadableSecondsKeepTheLastValue) {
    const std::vector<double> values{-2.0,
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     1e300,
                                     -1e300};
    timer->Activate();
    for (const double value : values) {
        // Going back to 30 s before every value makes sure that the kept text comes from this
        // round. 1e300 is finite but far too large for an integer, so a check for NaN and infinity
        // alone would not be enough.
        ShowBattle(30.0);
        ASSERT_EQ(Shown(), "00:30");
        ShowBattle(value);
        EXPECT_EQ(Shown(), "00:30") << value;
    }
}

TEST_F(BattleTimerTest, ANegativeWarmUpLeavesTheWarmUpTimerAtItsLastValue) {
    timer->TimerType = BattleTimer::TimeType::Prewarming;
    timer->Activate();
    reading = BattleTimer::Clock{true, 3.0, 183.0};
    timer->FillState();
    EXPECT_EQ(Shown(), "00:03");
    // The battle value of 176 s would read 02:56, so the unchanged 00:03 also shows that the timer
    // does not fall back on it.
    reading = BattleTimer::Clock{true, -4.0, 176.0};
    timer->FillState();
    EXPECT_EQ(Shown(), "00:03");
}

TEST_F(BattleTimerTest, BlinksFromFiveSecondsAndAJumpBackStopsItAndRestoresTheColours) {
    timer->isBlinking = true;
    timer->Activate();
    ShowBattle(6.0);
    EXPECT_FALSE(blink->IsRunning());
    // Five seconds is already inside the blinking range, while six is not.
    ShowBattle(5.0);
    EXPECT_TRUE(blink->IsRunning());
    // The colours change only as the animation advances, so a few frames have to run first.
    Frames(3, 0.05);
    EXPECT_FALSE(TextsHaveDefaultColor()) << "the blink changes the texts' colours";
    ShowBattle(4.0);
    EXPECT_TRUE(blink->IsRunning());
    ShowBattle(40.0);
    EXPECT_FALSE(blink->IsRunning());
    EXPECT_TRUE(TextsHaveDefaultColor());
}

TEST_F(BattleTimerTest, WithoutTheBlinkWantedNothingBlinks) {
    // isBlinking keeps its default here, so even 3 s left must not start the animation.
    timer->Activate();
    ShowBattle(3.0);
    EXPECT_FALSE(blink->IsRunning());
}

TEST_F(BattleTimerTest, ActivateStopsARunningBlinkAndRestoresTheColours) {
    timer->isBlinking = true;
    timer->Activate();
    ShowBattle(2.0);
    Frames(3, 0.05);
    ASSERT_TRUE(blink->IsRunning());
    // The checks come after both calls, so they cover the pair and do not tell which of the two
    // stops the blink.
    timer->Deactivate();
    timer->Activate();
    EXPECT_FALSE(blink->IsRunning());
    EXPECT_TRUE(TextsHaveDefaultColor());
}

} // namespace
