/*
 * Ties a fan button to one ability through a weak handle and turns its press and release into
 * events that carry the ability's cell id. The handle is resolved at the moment of the call, so an
 * ability that has gone raises nothing.
 */
#include "frontend/controls/AbilitiesFunButton.h"

#include "core/ResourcesManager.h"
#include "engine/SceneObject.h"
#include "frontend/controls/ArmoryHandle.h"
#include "frontend/controls/ControlsManager.h"
#include "frontend/controls/MobileControls.h"

void AbilitiesFunButton::FillState(IArmoryProvider* ability) {
    // Keeping the old ability would fire a hidden one, after a body change one of the old body.
    provider = ArmoryHandle(ability);
    if (engine::Image* icon = Icon.Get()) {
        icon->GetSceneObject().SetActive(ability != nullptr);
        if (ability != nullptr) {
            icon->SetSprite(ResourcesManager::GetIcon(ability->GetIconName()));
        }
    }
}

// The first id belongs to the press event and the second to the release event; Unsubscribe relies
// on that order.
std::pair<int, int> AbilitiesFunButton::Subscribe(Action onPress, Action onRelease) {
    return {ActionPress.AddListener(std::move(onPress)), ActionRelease.AddListener(std::move(onRelease))};
}

void AbilitiesFunButton::Unsubscribe(std::pair<int, int> ids) {
    ActionPress.RemoveListener(ids.first);
    ActionRelease.RemoveListener(ids.second);
}

void AbilitiesFunButton::PressButton() {
    if (IArmoryProvider* ability = provider.Get()) {
        ActionPress.Invoke(ability->GetCellId());
    }
}

void AbilitiesFunButton::ReleaseButton() {
    if (IArmoryProvider* ability = provider.Get()) {
        ActionRelease.Invoke(ability->GetCellId());
    }
}

void AbilitiesFunButton::OnDestroy() {
    // The touch scheme must not keep a button that is gone.
    ControlsManager* manager = ControlsManager::Instance();
    // CurrentControls returns a reference, so the manager is asked first whether a scheme exists.
    if (manager != nullptr && manager->HasControls()) {
        // The cast gives null for a scheme that is not touch, and then there is nothing to
        // unregister.
        if (auto* touch = dynamic_cast<MobileControls*>(&manager->CurrentControls())) {
            touch->UnregisterAbilityButton(*this);
        }
    }
}
