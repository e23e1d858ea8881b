#pragma once

#include "frontend/ui/ControlsSettingsForm.h"

// The pad drives nothing yet: the page only shows a line saying so.
class GamepadSettingsForm final : public ControlsSettingsForm {};
