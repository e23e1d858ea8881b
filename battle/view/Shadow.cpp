/*
 * Builds a child object with its own sprite renderer, copying the parent's sprite, size, pivot and
 * sorting once. Later changes to the parent's sprite are not copied here.
 */
#include "battle/view/Shadow.h"

#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/world/SpriteRenderer.h"

void Shadow::Start() {
    engine::SceneObject& object = GetSceneObject();
    objectRender_ = GetComponent<engine::SpriteRenderer>();
    engine::SceneObject* shadow = object.GetScene().CreateObject(ChildName, &object);
    shadow_ = shadow;
    engine::Transform& t = shadow->GetTransform();
    t.SetLocalScale({1.0F, 1.0F, 1.0F});
    engine::Vector3 at = object.GetTransform().Position();
    // A world position, offset right and down by the same amount: an object at (2, 3) gets its
    // shadow at (2.07, 2.93).
    t.SetPosition({at.x + LightDirection, at.y - LightDirection, zCorrection});
    shadowRender_ = shadow->AddComponent<engine::SpriteRenderer>();
    if (objectRender_ != nullptr) {
        shadowRender_->SetSortingLayerId(objectRender_->SortingLayerId());
        // One order lower in the same layer keeps the shadow behind its sprite.
        shadowRender_->SetSortingOrder(objectRender_->SortingOrder() - 1);
        shadowRender_->SetSprite(objectRender_->GetSprite());
        shadowRender_->SetSize(objectRender_->Size());
        shadowRender_->SetPivot(objectRender_->Pivot());
    }
    shadowRender_->SetColor({0.0F, 0.0F, 0.0F, 0.3F});
}
