#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Key codes; the values are SDL's key codes, so the window backend maps them one to one.
enum class KeyCode : std::int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    // One row per run of keys.
    // clang-format off
    Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    // clang-format on
    Delete = 127,
    Right = (1 << 30) | 79,
    Left = (1 << 30) | 80,
    Down = (1 << 30) | 81,
    Up = (1 << 30) | 82,
    Home = (1 << 30) | 74,
    End = (1 << 30) | 77,
    LeftControl = (1 << 30) | 224,
    LeftShift = (1 << 30) | 225,
    LeftAlt = (1 << 30) | 226,
    RightShift = (1 << 30) | 229,
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vector2 position;      // screen pixels, origin at the top left
    Vector2 deltaPosition; // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// Input of the current frame, fed by the window's events or by an input script.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Mouse buttons: 0 primary, 1 secondary, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();
    static int TouchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& Touches();
    static Vector3 Acceleration();
    // UTF-8 text typed this frame.
    static const std::string& InputString();
    // Screen size in pixels, as the window (or headless screen) has it.
    static Vector2 ScreenSize();
    // Whether the device has a touch screen (the window backend tells; headless has none).
    static bool HasTouchScreen();

    // Feeding (frame loop, window backend, input scripts, tests).
    static void BeginFrame();
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    static void PressMouse(int button);
    static void ReleaseMouse(int button);
    static void MoveMouse(Vector2 position);
    static void BeginTouch(int fingerId, Vector2 position);
    static void MoveTouch(int fingerId, Vector2 position);
    static void EndTouch(int fingerId);
    static void AddText(std::string_view utf8);
    static void SetAcceleration(Vector3 acceleration);
    static void SetScreenSize(Vector2 size);
    static void SetHasTouchScreen(bool present);
    // Forgets everything (tests).
    static void Reset();

    // Key names used by input scripts: "space", "escape", "lshift", "a", "1", "left", ...
    static KeyCode KeyFromName(std::string_view name);
};

} // namespace engine
