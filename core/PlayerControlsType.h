/*
 * Defines the kinds of player input and the names JSON conversion uses for them.
 */
#pragma once

#include "core/tools/JsonEnum.h"

enum class PlayerControlsType { None = 0, VirtualJoystick = 1, Gamepad = 2, KeyboardAndMouse = 3 };

template <>
struct JsonEnum<PlayerControlsType> {
    /* One row per enumerator; the size 4 has to grow with a new one. */
    static constexpr std::array<JsonEnumName<PlayerControlsType>, 4> Names{
        {{PlayerControlsType::None, "None"},
         {PlayerControlsType::VirtualJoystick, "VirtualJoystick"},
         {PlayerControlsType::Gamepad, "Gamepad"},
         {PlayerControlsType::KeyboardAndMouse, "KeyboardAndMouse"}}};
};
