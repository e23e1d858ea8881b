#pragma once

#include "engine/Event.h"
#include "engine/Math.h"
#include "frontend/controls/JoystickType.h"

// What the touch scheme needs of an on-screen joystick: its type and its three events.
class IJoystickSource {
public:
    virtual ~IJoystickSource() = default;
    virtual JoystickType Type() const = 0;
    virtual engine::Event<int, engine::Vector2, float>& ChangeAxisEvent() = 0;
    virtual engine::Event<int>& ActivateEvent() = 0;
    virtual engine::Event<int>& DeactivateEvent() = 0;
};
