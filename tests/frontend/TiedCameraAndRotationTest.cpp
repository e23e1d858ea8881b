/*
 * Checks two small control components, each by its effect on other scene objects. The tied-camera
 * button is refreshed with a raw type number and judged by the colours of two child images. The
 * rotation aid gets a mouse position through one input frame and is judged by its own up vector
 * and by the angle of its target.
 */
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/world/Camera.h"
#include "frontend/controls/TiedCameraActionButton.h"
#include "frontend/controls/TranslateRotationTest.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using TiedCameraAndRotationTest = SceneFixture;

TEST_F(TiedCameraAndRotationTest, TheTiedCameraSignPaintsTheFollowedPointActive) {
    engine::SceneObject* object = engine::Scene::Current().CreateObject("Tied");
    auto* button = object->AddComponent<TiedCameraActionButton>();
    button->TiedToBug = engine::Scene::Current().CreateObject("Bug", object)->AddComponent<engine::Image>();
    button->TiedToCrosshair = engine::Scene::Current().CreateObject("Cross", object)->AddComponent<engine::Image>();
    const engine::Color active = engine::Color::Rgb(0, 255, 0);
    const engine::Color disabled = engine::Color::Rgb(90, 90, 90);
    button->ActiveColor = active;
    button->DisabledColor = disabled;
    // The rows run in order on one button, and the later ones start from the colours the row
    // before left. Type 1 lights the crosshair, 0 must then swap both images, and 7 must leave
    // that as it is, so its expected colours repeat those of 0.
    const struct {
        int type;
        engine::Color bug;
        engine::Color crosshair;
    } cases[] = {
        {1, disabled, active}, {0, active, disabled}, {7, active, disabled}, // an unknown type changes nothing
    };
    for (const auto& c : cases) {
        button->Refresh(static_cast<CameraTideType>(c.type));
        EXPECT_EQ(button->TiedToBug->GetColor(), c.bug) << c.type;
        EXPECT_EQ(button->TiedToCrosshair->GetColor(), c.crosshair) << c.type;
    }
}

TEST_F(TiedCameraAndRotationTest, TheRotationAidFacesTheMouseAndTurnsItsTargetAlike) {
    // On a screen 600 high, y = 300 is the middle, so the mouse at (800, 300) has no vertical
    // offset from the camera's centre. Camera and aid both keep their starting position, which
    // makes the direction from the aid to the mouse (1, 0).
    engine::Input::SetScreenSize({800.0F, 600.0F});
    engine::SceneObject* cameraObject = engine::Scene::Current().CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(5.0F);
    engine::SceneObject* aid = engine::Scene::Current().CreateObject("Aid");
    engine::SceneObject* target = engine::Scene::Current().CreateObject("Target");
    aid->AddComponent<TranslateRotationTest>()->target = target;
    // The screen's right edge at mid height: the world point lies straight to the right.
    FrameWithInput([] { engine::Input::MoveMouse({800.0F, 300.0F}); });
    const engine::Vector3 up = aid->GetTransform().Up();
    EXPECT_NEAR(up.x, 1.0F, 1e-4F);
    EXPECT_NEAR(up.y, 0.0F, 1e-4F);
    // The test never turns the target itself, so it can share the angle only if the aid turned it.
    EXPECT_NEAR(target->GetTransform().ZAngle(), aid->GetTransform().ZAngle(), 1e-3F);
}

} // namespace
