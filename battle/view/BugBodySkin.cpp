#include "battle/view/BugBodySkin.h"

#include "battle/view/BugLegsAnimation.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

bool BugBodySkin::IsMoving() const { return legsAnimation != nullptr && legsAnimation->IsMoving; }

void BugBodySkin::SetIsMoving(bool moving) {
    if (legsAnimation != nullptr) {
        legsAnimation->IsMoving = moving;
    }
}

void BugBodySkin::Deactivate() { GetSceneObject().GetScene().Destroy(&GetSceneObject()); }

void BugBodySkin::RefreshBodyComponents() {
    playerBodyParts.clear();
    GetSceneObject().GetComponentsInChildren<PlayerBodyPart>(playerBodyParts, true);
}

void BugBodySkin::SetMoveSpeed(float speed) {
    if (legsAnimation != nullptr) {
        legsAnimation->moveSpeed = speed;
    }
}
