/*
 * Checks that hiding the login form and showing the body choice each bring the main camera back to
 * (0, 0, -1). The fixture installs its own camera, and the test moves it away before each
 * transition, so a missing reset would show.
 */
#include "MenuFixture.h"

#include "battle/camera/CameraSettings.h"
#include "engine/Transform.h"
#include "frontend/ui/BlankForm.h"
#include "frontend/ui/LoginForm.h"
#include "frontend/ui/SelectBodyForm.h"
#include "game/Game.h"

namespace {

class CameraResetTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        engine::SceneObject* rig = engine::Scene::Current().CreateObject("MainCamera");
        camera = rig->AddComponent<CameraSettings>();
        camera->parent = rig;
        CameraSettings::SetMain(camera);
    }
    void TearDown() override {
        // The main camera is a static pointer, so it is cleared before the base fixture takes its
        // part down.
        CameraSettings::SetMain(nullptr);
        MenuFixture::TearDown();
    }

    engine::Vector3 Rig() const { return camera->GetTransform().Position(); }

    CameraSettings* camera = nullptr;
};

TEST_F(CameraResetTest, LeavingTheLoginAndShowingTheBodyChoiceBringTheCameraHome) {
    ASSERT_EQ(Game::MainCamera(), camera);
    menu->TransitForm<LoginForm>(true, true, false);
    Settle();
    camera->SetCameraPosition({7.0F, 3.0F, 0.0F});
    menu->TransitForm<BlankForm>(false, false, false); // the login hides
    // Read before `Settle()`: the reset comes within the transition call itself.
    EXPECT_EQ(Rig(), engine::Vector3(0.0F, 0.0F, -1.0F));
    Settle();

    camera->SetCameraPosition({-4.0F, 2.0F, 0.0F});
    menu->TransitForm<SelectBodyForm>(false, false, false);
    Settle();
    EXPECT_EQ(Rig(), engine::Vector3(0.0F, 0.0F, -1.0F));
}

} // namespace
