#pragma once

namespace engine {

// Moves the window's pending SDL events into Input; false when the window asks to quit.
bool PumpSdlEvents();

} // namespace engine
