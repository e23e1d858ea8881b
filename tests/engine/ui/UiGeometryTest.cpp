#include "UiFixture.h"

#include "engine/ui/UiGeometry.h"

using engine::UiGeometry;
using engine::Vector2;

namespace {

class UiGeometryTest : public uitest::UiFixture {};

TEST_F(UiGeometryTest, ScreenPointInTheElementsOwnUnits) {
    engine::SceneObject* joystick = Element("Joystick", {400, 300}, {200, 200});
    Vector2 local;
    ASSERT_TRUE(UiGeometry::ScreenToLocal(*joystick, Screen(430, 340), local));
    EXPECT_FLOAT_EQ(local.x, 30.0F);
    EXPECT_FLOAT_EQ(local.y, 40.0F);
    Vector2 normalized;
    ASSERT_TRUE(UiGeometry::ScreenToNormalized(*joystick, Screen(350, 300), normalized));
    EXPECT_FLOAT_EQ(normalized.x, 0.25F);
    EXPECT_FLOAT_EQ(normalized.y, 0.5F);
}

TEST_F(UiGeometryTest, ScaleRotationAndScreenSizeAreUndone) {
    screen.SetSize(960, 540); // half the reference: a canvas unit is half a pixel
    engine::SceneObject* joystick = Element("Joystick", {400, 300}, {200, 200});
    joystick->GetTransform().SetLocalScale({2.0F, 2.0F, 1.0F});
    Vector2 local;
    // 60 canvas units right of the centre is 30 pixels; the scale halves it again.
    ASSERT_TRUE(UiGeometry::ScreenToLocal(*joystick, Vector2(200 + 30, 540 - 150), local));
    EXPECT_NEAR(local.x, 30.0F, 1e-3F);
    EXPECT_NEAR(local.y, 0.0F, 1e-3F);
    joystick->GetTransform().SetLocalScale({1.0F, 1.0F, 1.0F});
    joystick->GetTransform().SetLocalRotation(engine::Quaternion::AngleZ(90.0F));
    // Turned a quarter counter-clockwise: its local x axis points up the screen.
    ASSERT_TRUE(UiGeometry::ScreenToLocal(*joystick, Vector2(200, 390 - 25), local));
    EXPECT_NEAR(local.x, 50.0F, 1e-3F);
    EXPECT_NEAR(local.y, 0.0F, 1e-3F);
}

TEST_F(UiGeometryTest, NoCanvasNoPoint) {
    engine::SceneObject* loose = Scene().CreateObject("Loose");
    Vector2 local;
    EXPECT_FALSE(UiGeometry::ScreenToLocal(*loose, Vector2(1, 1), local));
    EXPECT_FALSE(UiGeometry::ScreenCentre(*loose, local));
}

} // namespace
