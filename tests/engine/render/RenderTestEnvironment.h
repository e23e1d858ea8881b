#pragma once

#include <cstdlib>

namespace rendertest {

// No test needs a display: SDL's video subsystem, where anything starts it, uses the dummy driver.
inline const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    return true;
}();

} // namespace rendertest
