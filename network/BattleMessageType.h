#pragma once

#include <cstdint>

// The kind of a battle message.
enum class BattleMessageType : std::int32_t { Announce = 0, System = 1, Event = 2 };
