#pragma once

#include "engine/Math.h"
#include "frontend/controls/JoystickType.h"

#include <string>

namespace engine {
class SceneObject;
}
class AbilitiesFun;
class BattleControlsUIHolder;
class VirtualJoystickResizer;

// Builds the holder with its touch and keyboard overlays under a battle screen.
BattleControlsUIHolder* BuildBattleControls(engine::SceneObject& screen);

// The pieces the battle overlay and the touch settings page share: a joystick held by its
// resizer, and an ability fan with five ring buttons.
VirtualJoystickResizer* BuildControlsJoystick(engine::SceneObject& panel, const std::string& name,
                                              engine::Vector2 anchor, engine::Vector2 position, JoystickType type,
                                              bool leftHand);
AbilitiesFun* BuildAbilitiesFun(engine::SceneObject& panel, engine::Vector2 anchor, engine::Vector2 position);
