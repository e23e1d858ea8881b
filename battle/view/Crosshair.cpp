#include "battle/view/Crosshair.h"

#include "battle/IMountedArmory.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

void Crosshair::Activate(IMountedArmory* armory, bool isMe) {
    isMe_ = isMe;
    if (armory != nullptr) {
        engine::Transform& transform = GetSceneObject().GetTransform();
        engine::Vector3 local = transform.LocalPosition();
        local.y = armory->GetArmoryAttackRange() + armory->GetBulletStartPosition(true).y;
        transform.SetLocalPosition(local);
    }
    GetSceneObject().SetActive(isMe);
}

void Crosshair::IsFireActive(bool) {}
