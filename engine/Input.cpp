/*
 * Stores the current input state and answers queries about it. Event sources write through the
 * Press, Release, Move, Touch and Set methods, and game code reads through the getters. BeginFrame
 * has to run before a frame's events are fed in, because it wipes what lasts a single frame: key
 * and button edges, typed text and ended touches. The shared state has no lock, so writers and
 * readers belong on one thread.
 */
#include "engine/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

struct InputState {
    // Held keys persist across frames; down and up list only the changes since the last
    // BeginFrame.
    std::vector<KeyCode> held;
    std::vector<KeyCode> down;
    std::vector<KeyCode> up;
    std::array<bool, 3> mouseHeld{};
    std::array<bool, 3> mouseDown{};
    std::array<bool, 3> mouseUp{};
    Vector2 mouse;
    std::vector<Touch> touches;
    Vector3 acceleration;
    std::string text;
    // Stands in until SetScreenSize is called, and survives Reset.
    Vector2 screen{1920.0F, 1080.0F};
    bool touchScreen = false;
};

InputState& State() {
    static InputState state;
    return state;
}

bool Contains(const std::vector<KeyCode>& keys, KeyCode key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Guards the three-element mouse arrays; queries for other buttons answer false and events for
// them are dropped.
bool ValidButton(int button) { return button >= 0 && button < 3; }

} // namespace

bool Input::GetKey(KeyCode key) { return Contains(State().held, key); }
bool Input::GetKeyDown(KeyCode key) { return Contains(State().down, key); }
bool Input::GetKeyUp(KeyCode key) { return Contains(State().up, key); }

bool Input::GetMouseButton(int button) {
    return ValidButton(button) && State().mouseHeld[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && State().mouseDown[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && State().mouseUp[static_cast<std::size_t>(button)];
}
Vector2 Input::MousePosition() { return State().mouse; }

int Input::TouchCount() { return static_cast<int>(State().touches.size()); }
// A bad index throws std::out_of_range through at(); a negative one turns into a huge unsigned
// value and is caught the same way.
const Touch& Input::GetTouch(int index) { return State().touches.at(static_cast<std::size_t>(index)); }
const std::vector<Touch>& Input::Touches() { return State().touches; }
Vector3 Input::Acceleration() { return State().acceleration; }
const std::string& Input::InputString() { return State().text; }
Vector2 Input::ScreenSize() { return State().screen; }
bool Input::HasTouchScreen() { return State().touchScreen; }

void Input::BeginFrame() {
    InputState& s = State();
    s.down.clear();
    s.up.clear();
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.text.clear();
    // Ended touches leave; the rest are stationary until they move again.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    // A touch that began or moved last frame and gets no new event now reads as stationary with
    // zero delta.
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

// Repeated presses of a held key, such as keyboard auto-repeat, are ignored, so GetKeyDown reports
// only the real transition.
void Input::PressKey(KeyCode key) {
    InputState& s = State();
    if (!Contains(s.held, key)) {
        s.held.push_back(key);
        s.down.push_back(key);
    }
}

// Releasing a key that is not held does nothing. A key pressed and released within one frame
// leaves both edges set, so a quick tap is still seen although GetKey is already false.
void Input::ReleaseKey(KeyCode key) {
    InputState& s = State();
    if (Contains(s.held, key)) {
        std::erase(s.held, key);
        s.up.push_back(key);
    }
}

void Input::PressMouse(int button) {
    if (!ValidButton(button)) {
        return;
    }
    auto i = static_cast<std::size_t>(button);
    InputState& s = State();
    // Same edge rule as for keys: only a change from released to held marks the button as down.
    if (!s.mouseHeld[i]) {
        s.mouseHeld[i] = true;
        s.mouseDown[i] = true;
    }
}

void Input::ReleaseMouse(int button) {
    if (!ValidButton(button)) {
        return;
    }
    auto i = static_cast<std::size_t>(button);
    InputState& s = State();
    if (s.mouseHeld[i]) {
        s.mouseHeld[i] = false;
        s.mouseUp[i] = true;
    }
}

void Input::MoveMouse(Vector2 position) { State().mouse = position; }

void Input::BeginTouch(int fingerId, Vector2 position) {
    InputState& s = State();
    // A finger id appears at most once in the list; a new touch replaces any earlier one with that
    // id, even one that ended this frame.
    std::erase_if(s.touches, [fingerId](const Touch& t) { return t.fingerId == fingerId; });
    s.touches.push_back({fingerId, position, {}, TouchPhase::Began});
}

void Input::MoveTouch(int fingerId, Vector2 position) {
    for (Touch& t : State().touches) {
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended) {
            // Deltas add up over several moves in one frame: from x 10 to 14 and then to 20 gives
            // 4 + 6 = 10, the whole distance since the frame began.
            t.deltaPosition += position - t.position;
            t.position = position;
            // A new touch keeps Began for its whole first frame, so readers do not miss the start
            // when it also moves.
            if (t.phase != TouchPhase::Began) {
                t.phase = TouchPhase::Moved;
            }
        }
    }
}

// The touch stays listed as Ended, at its last position, until the next BeginFrame removes it,
// which gives readers one frame to see the end.
void Input::EndTouch(int fingerId) {
    for (Touch& t : State().touches) {
        if (t.fingerId == fingerId) {
            t.phase = TouchPhase::Ended;
        }
    }
}

// Appends, so several text events in one frame join into one string.
void Input::AddText(std::string_view utf8) { State().text.append(utf8); }
void Input::SetAcceleration(Vector3 acceleration) { State().acceleration = acceleration; }
void Input::SetScreenSize(Vector2 size) { State().screen = size; }
void Input::SetHasTouchScreen(bool present) { State().touchScreen = present; }

// Screen size and touch screen presence describe the device rather than player input, so they are
// carried over the reset.
void Input::Reset() {
    Vector2 screen = State().screen;
    const bool touchScreen = State().touchScreen;
    State() = InputState();
    State().screen = screen;
    State().touchScreen = touchScreen;
}

// Longer names must match the table exactly, in lower case, while single letters are accepted in
// either case. An unknown name gives KeyCode::None.
KeyCode Input::KeyFromName(std::string_view name) {
    static const std::pair<std::string_view, KeyCode> named[] = {
        {"space", KeyCode::Space},
        {"escape", KeyCode::Escape},
        {"return", KeyCode::Return},
        {"enter", KeyCode::Return},
        {"backspace", KeyCode::Backspace},
        {"tab", KeyCode::Tab},
        {"delete", KeyCode::Delete},
        {"left", KeyCode::Left},
        {"right", KeyCode::Right},
        {"up", KeyCode::Up},
        {"down", KeyCode::Down},
        {"home", KeyCode::Home},
        {"end", KeyCode::End},
        {"lshift", KeyCode::LeftShift},
        {"rshift", KeyCode::RightShift},
        {"lctrl", KeyCode::LeftControl},
        {"lalt", KeyCode::LeftAlt},
    };
    for (const auto& [keyName, code] : named) {
        if (keyName == name) {
            return code;
        }
    }
    if (name.size() == 1) {
        // The unsigned char cast is needed because tolower is undefined for negative values other
        // than EOF.
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            // Relies on KeyCode giving letters and digits their character codes: "A" is lowered to
            // 'a' and cast directly.
            return static_cast<KeyCode>(c);
        }
    }
    return KeyCode::None;
}

} // namespace engine
