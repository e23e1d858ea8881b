#pragma once

#include "engine/Component.h"

// Marks its object to survive scene loads. The engine runs one scene for the whole run, so every
// object already does; the component stays so that templates can carry it.
class PermamentObject : public engine::Component {};
