#pragma once

#include "engine/Event.h"

namespace engine {

// A widget's event (a button's click, a toggle's new value, ...).
template <class... Args>
using UiEvent = Event<Args...>;

} // namespace engine
