/*
 * Shows one upgrade option and turns a press on it into a single callback. Init stores the option
 * and the callback, sets the icon and opens the item to touches. OnClick closes the item before it
 * calls back, so it takes no further press until Init or SetAcceptsTouches(true) opens it again.
 */
#include "frontend/ui/UpgradeBarItem.h"

#include "core/ResourcesManager.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tables/BodiesDataConfig.h"
#include "core/tables/ModifiersDataConfig.h"
#include "engine/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

std::string UpgradeBarItem::IconNameOf(const EvolutionNode::EvolutionNodeStruct& option) {
    switch (option.Type) {
    case UpgradeType::body:
        if (auto body = BodiesDataConfig::GetStats(static_cast<BodyType>(option.Id))) {
            return body->iconName;
        }
        break;
    case UpgradeType::skill:
        if (auto modifier = ModifiersDataConfig::GetModifier(option.Id)) {
            return modifier->iconName;
        }
        break;
    case UpgradeType::ability:
        if (auto armory = ArmoryDataConfig::GetStats(option.Id)) {
            return armory->IconName;
        }
        break;
    case UpgradeType::none:
        break;
    }
    return {};
}

void UpgradeBarItem::Init(const EvolutionNode::EvolutionNodeStruct& option, Selected onSelected) {
    node = option;
    selected = std::move(onSelected);
    if (imgIcon) {
        imgIcon->SetSprite(ResourcesManager::GetIcon(IconNameOf(option)));
    }
    SetAcceptsTouches(true);
}

void UpgradeBarItem::OnClick() {
    if (!AcceptsTouches()) {
        return;
    }
    // Closed before the callback runs, so a press made from inside the callback already meets the
    // guard above.
    SetAcceptsTouches(false);
    if (selected) {
        selected(*this);
    }
}

void UpgradeBarItem::SetInactive() {
    GetSceneObject().SetActive(false);
    SetAcceptsTouches(false);
    if (canvasGroup) {
        canvasGroup->SetAlpha(0.0F);
    }
}

bool UpgradeBarItem::AcceptsTouches() const {
    // Without a canvas group the answer is false, so OnClick does nothing; with one, both flags
    // must be on.
    return canvasGroup && canvasGroup->BlocksRaycasts() && canvasGroup->Interactable();
}

void UpgradeBarItem::SetAcceptsTouches(bool value) {
    if (canvasGroup) {
        canvasGroup->SetBlocksRaycasts(value);
        canvasGroup->SetInteractable(value);
    }
}
