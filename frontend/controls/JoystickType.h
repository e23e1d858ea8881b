#pragma once

// What an on-screen joystick drives.
enum class JoystickType { Fire = 0, Move = 1 };
