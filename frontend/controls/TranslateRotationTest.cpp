/*
 * Projects the mouse through the main camera, takes the x and y difference to its own position as
 * the new up direction, then copies the resulting rotation to the target if there is one.
 */
#include "frontend/controls/TranslateRotationTest.h"

#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/world/Camera.h"

void TranslateRotationTest::Update() {
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) {
        return;
    }
    const engine::Vector2 mouse = engine::Input::MousePosition();
    const engine::Vector3 world = camera->ScreenToWorldPoint(engine::Vector3{mouse.x, mouse.y, 0.0F});
    engine::Transform& own = GetSceneObject().GetTransform();
    const engine::Vector3 position = own.Position();
    // Leaving out z keeps the direction flat: world point (3, 4) and position (1, 4) give (2, 0).
    const engine::Vector2 direction{world.x - position.x, world.y - position.y};
    if (direction.SqrMagnitude() <= 0.0F) {
        return; // the mouse on the object: no direction to face
    }
    own.SetUp(direction);
    if (engine::SceneObject* other = target.Get()) {
        other->GetTransform().SetRotation(own.Rotation());
    }
}
