/*
 * Feeds simulated mouse and touch input through the engine's event system, a frame at a time, and
 * checks which handler components get which pointer events and in what order. The handlers log
 * each call as a string, and the tests compare whole logs, so an extra, missing or reordered event
 * fails. In Recorder's logs the number after the kind is the pointer id: -1 for the mouse, the
 * touch id for a finger. Positions are canvas points with y upwards, which Screen() flips into
 * screen points.
 */
#include "UiFixture.h"

#include "engine/ui/CanvasGroup.h"

using engine::Input;
using engine::Vector2;
using uitest::ClickOnly;
using uitest::Recorder;

namespace {

// Down, up and click, no drags (like a button).
class PressOnly : public engine::Component,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler,
                  public engine::IPointerClickHandler {
public:
    void OnPointerDown(engine::PointerEventData& /*e*/) override { events.emplace_back("down"); }
    void OnPointerUp(engine::PointerEventData& /*e*/) override { events.emplace_back("up"); }
    void OnPointerClick(engine::PointerEventData& /*e*/) override { events.emplace_back("click"); }
    // Kinds only, without the pointer id that Recorder appends, so expected lists read "down" and
    // not "down -1".
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// Gives each test one recording element. It covers x 400 to 600 and y 450 to 550, so tests that
// add unrelated elements place them outside that area.
class EventSystemTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        target = Element("Target", {500, 500}, {200, 100});
        recorder = target->AddComponent<Recorder>();
    }

    engine::SceneObject* target = nullptr;
    Recorder* recorder = nullptr;
};

TEST_F(EventSystemTest, MouseClickGivesDownUpClick) {
    MouseClick(Screen(500, 500));
    EXPECT_EQ(recorder->events, (Events{"down -1", "up -1", "click -1"}));
    // Stops the test here if nothing was recorded, because back() on an empty vector is undefined.
    ASSERT_FALSE(recorder->data.empty());
    const engine::PointerEventData& click = recorder->data.back();
    EXPECT_EQ(click.position, Screen(500, 500));
    EXPECT_EQ(click.pressPosition, Screen(500, 500));
    EXPECT_EQ(click.pointerPress.Get(), target);
}

TEST_F(EventSystemTest, PressAndReleaseInOneFrameClicks) {
    // At the end of this frame the button is already up, so the event system can't rely on the
    // held state alone: it has to see both the press and the release that happened within the
    // frame.
    Frame([] {
        Input::MoveMouse(Screen(500, 500));
        Input::PressMouse(0);
        Input::ReleaseMouse(0);
    });
    EXPECT_EQ(recorder->events, (Events{"down -1", "up -1", "click -1"}));
}

TEST_F(EventSystemTest, ReleaseElsewhereGivesUpButNoClick) {
    MouseDown(Screen(500, 500));
    // A jump of the pointer in one event is a drag past the threshold too.
    MouseUp(Screen(1500, 900));
    // The last four events all come from the release frame: the movement is handled before the
    // button, and "up" precedes "end".
    EXPECT_EQ(recorder->events, (Events{"down -1", "begin -1", "drag -1", "up -1", "end -1"}));
}

TEST_F(EventSystemTest, ClickNeedsTheSameHandlerUnderPressAndRelease) {
    engine::SceneObject* other = Element("Other", {800, 500}, {200, 100});
    auto* otherClicks = other->AddComponent<ClickOnly>();
    auto* targetClicks = Element("Plain", {1200, 500}, {200, 100})->AddComponent<ClickOnly>();
    eventSystem->SetDragThreshold(10000.0F); // no drag: only the objects differ
    MouseDown(Screen(800, 500));
    MouseUp(Screen(1200, 500));
    EXPECT_EQ(otherClicks->clicks, 0);
    EXPECT_EQ(targetClicks->clicks, 0);
    // Pressing and releasing on Other does click, which shows that the zero above came from the
    // release landing on a different object and not from Other being out of reach.
    MouseClick(Screen(800, 500));
    EXPECT_EQ(otherClicks->clicks, 1);
}

// Moves below the threshold keep the click; at the threshold the drag begins and the click is off.
struct ThresholdCase {
    // Distance to the right in canvas units, which equal pixels on the fixture's 1920x1080 screen.
    float move;
    bool clicks;
    bool drags;
};

class DragThresholdTest : public EventSystemTest, public ::testing::WithParamInterface<ThresholdCase> {};

// The cases of 9 and 10 pin the default threshold from both sides: 9 still clicks, while exactly
// 10 already drags. Even the longest move, 60, ends at x 560, inside the target, so a lost click
// is due to the drag and not to leaving the element.
TEST_P(DragThresholdTest, MoveAgainstThreshold) {
    const ThresholdCase& c = GetParam();
    MouseDown(Screen(500, 500));
    MouseMove(Screen(500 + c.move, 500));
    MouseUp(Screen(500 + c.move, 500));
    // Looks for single events because the full list differs between the clicking and the dragging
    // cases.
    auto has = [this](const std::string& e) {
        return std::find(recorder->events.begin(), recorder->events.end(), e) != recorder->events.end();
    };
    EXPECT_EQ(has("click -1"), c.clicks);
    EXPECT_EQ(has("begin -1"), c.drags);
    EXPECT_EQ(has("end -1"), c.drags);
}

INSTANTIATE_TEST_SUITE_P(Moves, DragThresholdTest,
                         ::testing::Values(ThresholdCase{0.0F, true, false}, ThresholdCase{9.0F, true, false},
                                           ThresholdCase{10.0F, false, true}, ThresholdCase{60.0F, false, true}));

TEST_F(EventSystemTest, DragEventsCarryDeltaAndEndOnRelease) {
    MouseDown(Screen(500, 500));
    // 20 pixels pass the threshold at once, so this one move yields both "begin" and "drag". That
    // puts the two drags at indices 2 and 3 of the recorded data.
    MouseMove(Screen(520, 500));
    MouseMove(Screen(530, 490));
    MouseMove(Screen(530, 490)); // no movement, no event
    MouseUp(Screen(530, 490));
    EXPECT_EQ(recorder->events, (Events{"down -1", "begin -1", "drag -1", "drag -1", "up -1", "end -1"}));
    EXPECT_EQ(recorder->data[2].delta, Vector2(20, 0));
    // Canvas y falls from 500 to 490, which on the screen is 580 to 590, hence +10.
    EXPECT_EQ(recorder->data[3].delta, Vector2(10, 10)); // screen y grows downwards
    EXPECT_TRUE(recorder->data[3].dragging);
    EXPECT_EQ(recorder->data[3].pointerDrag.Get(), target);
}

TEST_F(EventSystemTest, TwoPointersAreIndependent) {
    engine::SceneObject* right = Element("Right", {1400, 500}, {200, 100});
    auto* rightRecorder = right->AddComponent<Recorder>();
    // Mouse presses the left element, a finger the right one; the finger drags, the mouse clicks.
    Frame([] {
        Input::MoveMouse(Screen(500, 500));
        Input::PressMouse(0);
        Input::BeginTouch(3, Screen(1400, 500));
    });
    // 50 pixels start the finger's drag while the mouse button is still held on the other element.
    // The mouse hasn't moved, so its release must still click.
    Frame([] { Input::MoveTouch(3, Screen(1450, 500)); });
    Frame([] { Input::ReleaseMouse(0); });
    Frame([] { Input::EndTouch(3); });
    EXPECT_EQ(recorder->events, (Events{"down -1", "up -1", "click -1"}));
    EXPECT_EQ(rightRecorder->events, (Events{"down 3", "begin 3", "drag 3", "up 3", "end 3"}));
    // Once a finger is lifted, its id no longer has a press to look up.
    EXPECT_EQ(eventSystem->PressedPointer(3), nullptr);
}

TEST_F(EventSystemTest, TwoFingersOnOneObjectKeepTheirOwnPresses) {
    Frame([] {
        Input::BeginTouch(0, Screen(480, 500));
        Input::BeginTouch(1, Screen(520, 500));
    });
    ASSERT_NE(eventSystem->PressedPointer(0), nullptr);
    EXPECT_EQ(eventSystem->PressedPointer(1)->pressPosition, Screen(520, 500));
    // Only finger 1 moves, by 40 pixels, and it stays on the target. Its drag must not cost finger
    // 0 the click, although both presses belong to the same object.
    Frame([] { Input::MoveTouch(1, Screen(520, 540)); });
    Frame([] { Input::EndTouch(0); });
    Frame([] { Input::EndTouch(1); });
    EXPECT_EQ(recorder->events, (Events{"down 0", "down 1", "begin 1", "drag 1", "up 0", "click 0", "up 1", "end 1"}));
}

TEST_F(EventSystemTest, TapWithinOneFrameClicks) {
    // The touch is already over when the frame's input is processed, so it must still be reported
    // as a full press.
    Frame([] {
        Input::BeginTouch(7, Screen(500, 500));
        Input::EndTouch(7);
    });
    EXPECT_EQ(recorder->events, (Events{"down 7", "up 7", "click 7"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandler) {
    // A label over the target, child of it, handles nothing: the target gets the events.
    engine::SceneObject* label = Element("Label", {0, 0}, {100, 50}, target);
    MouseClick(Screen(500, 500));
    EXPECT_EQ(recorder->events, (Events{"down -1", "up -1", "click -1"}));
    // The raw press and the current object name what the pointer actually hit, the label, even
    // though the handler that ran sits on its parent.
    EXPECT_EQ(recorder->data[0].rawPointerPress.Get(), label);
    EXPECT_EQ(recorder->data[0].pointerCurrent.Get(), label);
}

TEST_F(EventSystemTest, OverlayBlocksWhatLiesBeneath) {
    // Covers the whole canvas and is created after the target, so it is drawn above it. It has no
    // handlers, yet being hit is enough to keep the click from the target.
    engine::SceneObject* overlay = Element("Overlay", {960, 540}, {1920, 1080});
    MouseClick(Screen(500, 500));
    EXPECT_TRUE(recorder->events.empty());

    // An overlay whose group does not block raycasts lets the pointer through.
    overlay->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
    MouseClick(Screen(500, 500));
    EXPECT_EQ(recorder->events, (Events{"down -1", "up -1", "click -1"}));
}

TEST_F(EventSystemTest, NonInteractableGroupTakesThePointerAndDeliversNothing) {
    auto* group = target->AddComponent<engine::CanvasGroup>();
    group->SetInteractable(false);
    engine::SceneObject* below = Element("Below", {500, 500}, {400, 300});
    // Below was created last and would be drawn over the target; index 0 puts it underneath. It is
    // also larger, so it would get the click if the disabled target let the pointer through.
    below->SetSiblingIndex(0);
    auto* belowRecorder = below->AddComponent<Recorder>();
    MouseClick(Screen(500, 500));
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_TRUE(belowRecorder->events.empty());
    group->SetInteractable(true);
    MouseClick(Screen(500, 500));
    EXPECT_EQ(recorder->events, (Events{"down -1", "up -1", "click -1"}));
}

TEST_F(EventSystemTest, RaycastAllListsInDrawOrder) {
    engine::SceneObject* child = Element("Child", {0, 0}, {50, 50}, target);
    engine::SceneObject* top = Element("Top", {500, 500}, {30, 30});
    Element("Away", {1500, 500}, {30, 30});
    std::vector<engine::UiRaycastResult> hits;
    eventSystem->RaycastAll(Screen(500, 500), hits);
    // The order runs from back to front: a parent, then its child, then a later sibling, so the
    // topmost hit is the last. Away doesn't contain the point and must not be listed.
    ASSERT_EQ(hits.size(), 3U);
    EXPECT_EQ(hits[0].object, target);
    EXPECT_EQ(hits[1].object, child);
    EXPECT_EQ(hits[2].object, top);
}

TEST_F(EventSystemTest, DragOfAParentTakesThePressOver) {
    // A pressable child in a draggable parent: the drag releases the child's press, no click.
    engine::SceneObject* list = Element("List", {1400, 500}, {400, 300});
    auto* dragger = list->AddComponent<uitest::DragOnly>();
    auto* item = Element("Item", {0, 0}, {100, 50}, list)->AddComponent<PressOnly>();
    MouseDown(Screen(1400, 500));
    // Item has no drag handlers, so the 60 pixel move goes to List as a drag. The release then
    // returns to the press point, which adds the second "drag" and shows that being back over Item
    // doesn't bring the click back.
    MouseMove(Screen(1400, 560));
    MouseUp(Screen(1400, 500));
    EXPECT_EQ(item->events, (Events{"down", "up"}));
    EXPECT_EQ(dragger->events, (Events{"begin", "drag", "drag", "end"}));
}

// Writes its events into a list that outlives it.
class PressLog : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler {
public:
    void OnPointerDown(engine::PointerEventData& /*e*/) override { log->emplace_back("down"); }
    void OnPointerUp(engine::PointerEventData& /*e*/) override { log->emplace_back("up"); }
    void OnPointerClick(engine::PointerEventData& /*e*/) override { log->emplace_back("click"); }
    // Not owned. It has to be set before the first event arrives, since the handlers write through
    // it directly.
    Events* log = nullptr;
};

TEST_F(EventSystemTest, ObjectDestroyedWhilePressedGetsNothingMore) {
    Events log;
    engine::SceneObject* doomed = Element("Doomed", {1500, 300}, {200, 100});
    doomed->AddComponent<PressLog>()->log = &log;
    MouseDown(Screen(1500, 300));
    Scene().Destroy(doomed);
    // Lets the event system run a frame with its pressed object destroyed before the button is
    // released.
    Frame();
    MouseUp(Screen(1500, 300));
    Frame();
    EXPECT_EQ(log, (Events{"down"})); // no release and no click reach the destroyed object
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(EventSystemTest, InputResetEndsThePressWithoutClick) {
    MouseDown(Screen(500, 500));
    // The held button vanishes without a ReleaseMouse call. The handler still gets "up", so it
    // isn't left pressed, but no click follows.
    Frame([] { Input::Reset(); });
    EXPECT_EQ(recorder->events, (Events{"down -1", "up -1"}));
}

} // namespace
