#pragma once

#include <cstdint>

// Who simulates a room user.
enum class BugControlType : std::int32_t {
    LocalPlayer = 0, // this device's human player
    AI = 1,          // a bot run by this device
    RemotePlayer = 2 // a player or bot of another client
};
