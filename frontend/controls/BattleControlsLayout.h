#pragma once

namespace engine {
class SceneObject;
}
class BattleControlsUIHolder;

// Builds the holder with its touch and keyboard overlays under a battle screen.
BattleControlsUIHolder* BuildBattleControls(engine::SceneObject& screen);
