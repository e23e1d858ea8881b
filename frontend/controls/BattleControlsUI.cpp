/*
 * Switches an overlay's scene object on and off together with its active flag, and remembers the
 * player through a weak handle that may come up empty.
 */
#include "frontend/controls/BattleControlsUI.h"

#include "engine/SceneObject.h"

engine::Handle<IPlayerEnvironmentProvider> EnvironmentHandle(IPlayerEnvironmentProvider* environment) {
    // A null player fails this cast too, so it yields an empty handle.
    if (auto* owner = dynamic_cast<engine::HandleTarget*>(environment)) {
        return engine::Handle<IPlayerEnvironmentProvider>(environment, *owner);
    }
    return {};
}

void BattleControlsUI::Awake() { GetSceneObject().SetActive(false); }

void BattleControlsUI::Activate(IPlayerEnvironmentProvider& player) {
    environment = EnvironmentHandle(&player);
    GetSceneObject().SetActive(true);
    isUnVirgin = true;
}

void BattleControlsUI::Deactivate() {
    GetSceneObject().SetActive(false);
    isUnVirgin = false;
}
