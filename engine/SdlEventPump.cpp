/*
 * Empties the SDL event queue into Input and tells the caller whether to keep running. Each event
 * is handed over as soon as it is polled, so Input sees events in the order SDL queued them. SDL
 * expects this polling on the thread that initialised video.
 */
#include "engine/SdlEventPump.h"

#include "engine/Input.h"

#include <SDL.h>

namespace engine {
namespace {

// SDL numbers the buttons left 1, middle 2, right 3, while the result is left 0, right 1, middle
// 2, so subtracting one would swap right and middle. Other buttons give -1.
int MouseIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

bool PumpSdlEvents() {
    bool keepRunning = true;
    SDL_Event event;
    Vector2 screen = Input::ScreenSize();
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            // The loop goes on after a quit request, so events queued behind it still reach Input.
            keepRunning = false;
            break;
        case SDL_KEYDOWN:
            // Auto-repeat events of a held key are dropped; its first press has repeat 0.
            if (event.key.repeat == 0) {
                Input::PressKey(static_cast<KeyCode>(event.key.keysym.sym));
            }
            break;
        case SDL_KEYUP:
            Input::ReleaseKey(static_cast<KeyCode>(event.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            Input::AddText(event.text.text);
            break;
        case SDL_MOUSEMOTION:
            // SDL can also synthesise mouse events from touches. They carry SDL_TOUCH_MOUSEID and
            // are skipped, because the finger cases report the same touch.
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                Input::MoveMouse({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID) {
                // Moving first puts the press at the click point even when no motion event came
                // before it.
                Input::MoveMouse({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
                Input::PressMouse(MouseIndex(event.button.button));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID) {
                Input::ReleaseMouse(MouseIndex(event.button.button));
            }
            break;
        case SDL_FINGERDOWN:
            // SDL gives finger positions as fractions of the window: x 0.5 on a screen 1920 wide
            // becomes 960.
            Input::BeginTouch(static_cast<int>(event.tfinger.fingerId),
                              {event.tfinger.x * screen.x, event.tfinger.y * screen.y});
            break;
        case SDL_FINGERMOTION:
            Input::MoveTouch(static_cast<int>(event.tfinger.fingerId),
                             {event.tfinger.x * screen.x, event.tfinger.y * screen.y});
            break;
        case SDL_FINGERUP:
            Input::EndTouch(static_cast<int>(event.tfinger.fingerId));
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Input::SetScreenSize({static_cast<float>(event.window.data1), static_cast<float>(event.window.data2)});
            }
            break;
        default:
            break;
        }
    }
    return keepRunning;
}

} // namespace engine
