// Frames that run all the time must not touch the heap once they are warm: a focused input field,
// a drag, a scene full of waiting routines, routines started and ended every frame.
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/AllocationHook.h"

#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "network/ConcurrentListenerList.h"

#include <string>

namespace {

using engine::Input;
using engine::Vector2;

constexpr long long FocusedInputFieldBudget = 0;
constexpr long long DragMoveBudget = 0;
constexpr long long RoutineSceneBudget = 0;

constexpr int WarmFrames = 30;
constexpr int MeasuredFrames = 60;

class AllocationTest : public uitest::UiFixture {
protected:
    // The most any one of `frames` calls of `frame` allocated.
    template <class F>
    long long WorstFrame(int frames, F frame) {
        long long worst = 0;
        for (int i = 0; i < frames; ++i) {
            AllocationCounter counter;
            frame(i);
            worst = std::max(worst, counter.Count());
        }
        return worst;
    }
};

TEST_F(AllocationTest, FocusedInputFieldFrameStaysInItsBudget) {
    engine::SceneObject* object = Element("Nickname", {960, 540}, {600, 80});
    auto* field = object->AddComponent<engine::InputField>();
    engine::SceneObject* textObject = Scene().CreateObject("Text", object);
    textObject->AddComponent<engine::RectTransform>()->Stretch(10.0F);
    auto* text = textObject->AddComponent<engine::Text>();
    text->SetFontSize(40.0F);
    field->SetTextComponent(text);
    field->SetText("Ladybird of the arena");
    field->ActivateInputField();
    Frames(WarmFrames);
    ASSERT_TRUE(field->IsFocused());
    // The caret blinks on and off while the frames are counted.
    EXPECT_LE(WorstFrame(MeasuredFrames, [this](int) { Frame(); }), FocusedInputFieldBudget);
    EXPECT_TRUE(field->IsFocused());
}

TEST_F(AllocationTest, DragMoveStaysInItsBudget) {
    // Nested panels, all centred on the screen.
    engine::SceneObject* parent = Element("Panel", {960, 540}, {1920, 1080});
    for (int depth = 0; depth < 2; ++depth) {
        parent = Element("Panel", {0, 0}, {1920, 1080}, parent);
    }
    engine::SceneObject* handle = Element("Handle", {0, 0}, {400, 400}, parent);
    auto* dragged = handle->AddComponent<uitest::DragOnly>();
    dragged->events.reserve(4 * (WarmFrames + MeasuredFrames));
    MouseDown(Screen(960, 540));
    for (int i = 0; i < WarmFrames; ++i) {
        MouseMove(Screen(980.0F + static_cast<float>(i % 2) * 10.0F, 540));
    }
    auto move = [this](int i) { MouseMove(Screen(980.0F + static_cast<float>(i % 2) * 10.0F, 540)); };
    EXPECT_LE(WorstFrame(MeasuredFrames, move), DragMoveBudget);
    ASSERT_FALSE(dragged->events.empty());
    EXPECT_EQ(dragged->events.front(), "begin");
    EXPECT_EQ(dragged->events.size(), static_cast<std::size_t>(1 + WarmFrames + MeasuredFrames));
}

class Bug : public engine::Component {};

engine::Routine EveryFrame(int& ticks) {
    while (true) {
        ++ticks;
        co_await engine::NextFrame{};
    }
}

engine::Routine EverySeconds(int& ticks, double seconds) {
    while (true) {
        co_await engine::WaitForSeconds{seconds};
        ++ticks;
    }
}

engine::Routine EveryRealSeconds(int& ticks, double seconds) {
    while (true) {
        co_await engine::WaitForSecondsRealtime{seconds};
        ++ticks;
    }
}

TEST_F(AllocationTest, SceneOfWaitingRoutinesStaysInItsBudget) {
    int ticks = 0;
    for (int i = 0; i < 100; ++i) {
        auto* bug = Scene().CreateObject("Bug " + std::to_string(i))->AddComponent<Bug>();
        bug->StartRoutine(EveryFrame(ticks));
        bug->StartRoutine(EverySeconds(ticks, 0.1));
        bug->StartRoutine(EveryRealSeconds(ticks, 0.25));
    }
    Frames(WarmFrames);
    int before = ticks;
    EXPECT_LE(WorstFrame(MeasuredFrames, [this](int) { Frame(); }), RoutineSceneBudget);
    EXPECT_EQ(Scene().Routines().Count(), 300U);
    // Every frame ticks 100 times, the scaled waits 6 times a second, the real ones 4 times.
    EXPECT_GT(ticks - before, 100 * MeasuredFrames);
}

engine::Routine Short(int& ends) {
    co_await engine::NextFrame{};
    co_await engine::WaitForSeconds{0.02};
    ++ends;
}

// Effects start short routines all the time: their slots and frames are reused.
TEST_F(AllocationTest, RoutinesStartedAndEndedEveryFrameStayInTheBudget) {
    int ends = 0;
    std::vector<Bug*> bugs;
    bugs.reserve(20);

    for (int i = 0; i < 20; ++i) {
        bugs.push_back(Scene().CreateObject("Bug")->AddComponent<Bug>());
    }
    auto frame = [&](int) {
        for (Bug* bug : bugs) {
            bug->StartRoutine(Short(ends));
        }
        Frame();
    };
    for (int i = 0; i < WarmFrames; ++i) {
        frame(i);
    }
    int before = ends;
    EXPECT_LE(WorstFrame(MeasuredFrames, frame), RoutineSceneBudget);
    EXPECT_EQ(ends - before, 20 * MeasuredFrames);
}

// Received bytes are raised once per message, on the receive path of every frame.
TEST(ListenerAllocationTest, RaisingAnEventOrAConcurrentListAllocatesNothing) {
    const std::string body = "a received message body longer than the small-string buffer";
    std::size_t seen = 0;
    engine::Event<const std::string&> event;
    ConcurrentListenerList<const std::string&> list;
    for (int i = 0; i < 4; ++i) {
        event.AddListener([&seen](const std::string& bytes) { seen += bytes.size(); });
        list.Add([&seen](const std::string& bytes) { seen += bytes.size(); });
    }
    AllocationCounter counter;
    for (int i = 0; i < 10; ++i) {
        event.Invoke(body);
        list.Invoke(body);
    }
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(seen, 80 * body.size());
}

} // namespace
