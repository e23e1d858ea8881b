#pragma once

#include "core/BattleControls.h"

// The gamepad scheme: selectable, produces nothing and has no settings.
class GamepadControls final : public BattleControls {};
