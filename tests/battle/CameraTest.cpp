/*
 * Checks how the main camera's rig follows a linked object: it jumps there on request and
 * otherwise closes part of the gap each frame. The fixture builds one rig, makes it the main
 * camera and supplies the tide distance that links read. Tests link or register a target, step
 * time with Frame and compare the rig's position; expected values build on the steps before them,
 * so the calls can't be reordered.
 */
#include "battle/camera/CameraLink.h"
#include "battle/camera/CameraSettings.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::SceneObject;
using engine::Vector3;

class CameraTest : public SceneFixture {
public:
    void SetUp() override {
        SceneFixture::SetUp();
        Frame(0.0);
        SceneObject* rig = engine::Scene::Current().CreateObject("Rig");
        camera = rig->AddComponent<CameraSettings>();
        camera->parent = rig;
        CameraSettings::SetMain(camera);
        // The lambda reads the field when called, so a test can set tideDistance after SetUp and
        // before it links.
        CameraLink::SetTideDistanceSource([this] { return tideDistance; });
    }

    void TearDown() override {
        // The source holds a pointer to this fixture and is set through a static call, so it is
        // cleared before the fixture goes; a later link would otherwise read a destroyed object.
        CameraLink::SetTideDistanceSource(nullptr);
        CameraSettings::SetMain(nullptr);
        SceneFixture::TearDown();
    }

    // A bug at `at` with its look-ahead point as a child at its centre (or no point).
    CameraLink* Link(engine::Vector2 at, bool withTidePoint = true) {
        SceneObject* bug = engine::Scene::Current().CreateObject("Bug");
        bug->GetTransform().SetPosition(at);
        auto* link = bug->AddComponent<CameraLink>();
        if (withTidePoint) {
            SceneObject* point = engine::Scene::Current().CreateObject("Tide", bug);
            point->GetTransform().SetLocalPosition({0.0F, 0.0F, 0.0F});
            link->SetTarget(point);
        }
        return link;
    }

    Vector3 Rig() const { return camera->GetTransform().Position(); }

    CameraSettings* camera = nullptr;
    float tideDistance = 0.0F;
};

void ExpectAt(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4F);
    EXPECT_NEAR(actual.y, expected.y, 1e-4F);
    EXPECT_NEAR(actual.z, expected.z, 1e-4F);
}

TEST_F(CameraTest, PositionsKeepTheRigsDepth) {
    camera->SetCameraPosition({3.0F, 4.0F, 25.0F});
    // The passed depth of 25 is dropped: only x and y are taken, and the move puts the rig at z
    // -1.
    ExpectAt(Rig(), {3.0F, 4.0F, -1.0F});
    camera->ResetCameraPosition();
    ExpectAt(Rig(), {0.0F, 0.0F, -1.0F});
    Frame(0.1);
    ExpectAt(Rig(), {0.0F, 0.0F, -1.0F}); // nothing to follow
}

TEST_F(CameraTest, TheFollowClosesAShareOfTheDistanceEachFrame) {
    camera->RegisterLinkObject(Link({10.0F, 0.0F}), false);
    // The rig starts at z 0 and gets -1 with its first move, so z 0 also shows that registering
    // wrote no position.
    ExpectAt(Rig(), {0.0F, 0.0F, 0.0F}); // no jump
    Frame(0.1);                          // factor 0.1 x 2
    ExpectAt(Rig(), {2.0F, 0.0F, -1.0F});
    Frame(0.1);
    // 2 + 0.2 x (10 - 2) = 3.6: the share is taken of the remaining distance, so the steps shrink.
    ExpectAt(Rig(), {3.6F, 0.0F, -1.0F});
    // A factor beyond 1 is cut: the rig lands on the target and never overshoots.
    camera->defaultSpeed = 10.0F;
    Frame(0.2);
    ExpectAt(Rig(), {10.0F, 0.0F, -1.0F});
}

TEST_F(CameraTest, RegisteringJumpsOnlyWhenAskedAndNotForTheCurrentTarget) {
    CameraLink* first = Link({4.0F, 2.0F});
    camera->RegisterLinkObject(first, true);
    ExpectAt(Rig(), {4.0F, 2.0F, -1.0F});
    // Moves the rig away so that a second jump to the same target would show.
    camera->ResetCameraPosition();
    camera->RegisterLinkObject(first, true); // already the target: nothing
    ExpectAt(Rig(), {0.0F, 0.0F, -1.0F});

    CameraLink* second = Link({-6.0F, 0.0F});
    camera->RegisterLinkObject(second, false);
    EXPECT_EQ(camera->LinkTarget(), second);
    ExpectAt(Rig(), {0.0F, 0.0F, -1.0F});
    Frame(0.1);
    ExpectAt(Rig(), {-1.2F, 0.0F, -1.0F});
}

TEST_F(CameraTest, OnlyTheCurrentTargetUnregisters) {
    CameraLink* target = Link({10.0F, 0.0F});
    CameraLink* other = Link({-10.0F, 0.0F});
    target->LinkCamera(false);
    other->UnlinkCamera();
    EXPECT_EQ(camera->LinkTarget(), target);
    target->UnlinkCamera();
    EXPECT_EQ(camera->LinkTarget(), nullptr);
    Frame(0.1);
    ExpectAt(Rig(), {0.0F, 0.0F, 0.0F}); // not followed any more
    camera->MoveToTargetInstantly();     // without a target: nothing
    ExpectAt(Rig(), {0.0F, 0.0F, 0.0F});
}

TEST_F(CameraTest, LinkingInstantlyJumpsBeforeTheTideDistanceMovesThePoint) {
    tideDistance = 3.0F;
    CameraLink* link = Link({5.0F, 5.0F});
    link->LinkCamera(true);
    ExpectAt(Rig(), {5.0F, 5.0F, -1.0F});
    // Local y 3 under a bug at y 5 gives 8, while the rig stopped at 5: the jump used the point
    // before it moved.
    ExpectAt(link->GetCurrentTarget().Position(), {5.0F, 8.0F, 0.0F});
    Frame(0.1);
    ExpectAt(Rig(), {5.0F, 5.6F, -1.0F}); // gliding to the moved point
    link->MoveToTargetInstantly();
    ExpectAt(Rig(), {5.0F, 8.0F, -1.0F});
}

TEST_F(CameraTest, ALinkWithoutATidePointIsFollowedAtItsOwnPosition) {
    CameraLink* link = Link({2.0F, -3.0F}, false);
    // Compares addresses: the fallback must be the bug's own transform, not an equal one.
    EXPECT_EQ(&link->GetCurrentTarget(), &link->GetTransform());
    link->SetTideCameraObjectPosition(4.0F); // no point to move
    link->LinkCamera(true);
    ExpectAt(Rig(), {2.0F, -3.0F, -1.0F});
}

TEST_F(CameraTest, TheTideDistanceSetsOnlyThePointsLocalY) {
    CameraLink* link = Link({0.0F, 0.0F});
    // Nonzero x and z would reveal a write to the whole vector; the old y of 1 shows that the
    // distance replaces it and is not added.
    link->TidePoint()->GetTransform().SetLocalPosition({0.5F, 1.0F, 0.25F});
    link->SwitchTarget(2.5F);
    ExpectAt(link->TidePoint()->GetTransform().LocalPosition(), {0.5F, 2.5F, 0.25F});
    link->SetTideCameraObjectPosition(-1.0F);
    ExpectAt(link->TidePoint()->GetTransform().LocalPosition(), {0.5F, -1.0F, 0.25F});
}

} // namespace
