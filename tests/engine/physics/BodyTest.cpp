/*
 * Checks the two-way link between scene objects and their Box2D bodies: which side moves the
 * other, which body a collider hangs on, and what leaves the simulation when something is switched
 * off or destroyed. The tests build objects with the fixture's helpers, advance time with Step()
 * or Frame(), then compare the transform, the Box2D body and small overlap queries. Dynamic bodies
 * write their place to the transform, while kinematic bodies and static colliders take theirs from
 * it. A transform moved by hand is picked up by the next step; switching off or on shows in
 * queries without one.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

using engine::Collider2D;
using engine::RigidbodyType2D;
using engine::SceneObject;
using engine::Vector2;

class BodyTest : public PhysicsFixture {
protected:
    // Reads the place Box2D itself holds, past the transform, so that a test can tell a moved body
    // from a moved object.
    static Vector2 BodyPosition(const engine::Rigidbody2D& rb) {
        b2Vec2 p = rb.Body()->GetPosition();
        return {p.x, p.y};
    }
};

TEST_F(BodyTest, DynamicBodyWritesItsMoveBack) {
    SceneObject* bug = Object("bug", {1, 2});
    bug->GetTransform().SetPosition(engine::Vector3(1, 2, 7)); // z is the object's own
    auto* rb = Body(bug);
    Circle(bug, 1.0F);
    rb->SetVelocity({10, -5});
    Frame(0.1); // five steps
    engine::Vector3 p = bug->GetTransform().Position();
    // 1 + 10 * 0.1 = 2 and 2 - 5 * 0.1 = 1.5; the plain sum for y holds only because no gravity
    // pulls on the body.
    EXPECT_NEAR(p.x, 2.0F, 1e-4F);
    EXPECT_NEAR(p.y, 1.5F, 1e-4F);
    EXPECT_EQ(p.z, 7.0F);
    EXPECT_NEAR(rb->Velocity().x, 10.0F, 1e-4F);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransform) {
    SceneObject* remote = Object("remote", {0, 0});
    auto* rb = Body(remote, RigidbodyType2D::Kinematic);
    Circle(remote, 1.0F);
    // This step runs with the body at the origin, so the next one has to carry a real change of
    // place and angle.
    Step();
    remote->GetTransform().SetPosition(Vector2(4, 3));
    remote->GetTransform().SetRotation(engine::Quaternion::AngleZ(90));
    Step();
    EXPECT_EQ(BodyPosition(*rb), Vector2(4, 3));
    // Box2D keeps angles in radians, the transform was given degrees.
    EXPECT_NEAR(rb->Body()->GetAngle(), engine::Pi / 2, 1e-5F);
    EXPECT_EQ(World().OverlapCircle({4, 3}, 0.1F), remote->GetComponent<Collider2D>());
    EXPECT_EQ(World().OverlapCircle({0, 0}, 0.1F), nullptr);
}

// There is no Rigidbody2D here, so the step must carry the collider's own static body along with
// the object.
TEST_F(BodyTest, StaticColliderFollowsItsMovedObject) {
    SceneObject* rock = Object("rock", {0, 0});
    Circle(rock, 1.0F);
    rock->GetTransform().SetPosition(Vector2(-6, 0));
    Step();
    EXPECT_NE(World().OverlapCircle({-6, 0}, 0.1F), nullptr);
    EXPECT_EQ(World().OverlapCircle({0, 0}, 0.1F), nullptr);
}

TEST_F(BodyTest, MovedDynamicObjectTeleportsItsBody) {
    SceneObject* bug = Object("bug", {0, 0});
    auto* rb = Body(bug);
    Circle(bug, 0.5F);
    rb->SetVelocity({1, 0});
    Step();
    bug->GetTransform().SetPosition(Vector2(20, 20)); // a respawn
    Step();
    // The step places the body at (20, 20) first and then moves it by 1 * 0.02. In the reverse
    // order the write-back would undo the respawn.
    EXPECT_NEAR(BodyPosition(*rb).x, 20.02F, 1e-4F); // from there, velocity kept
    EXPECT_NEAR(bug->GetTransform().Position().x, 20.02F, 1e-4F);
}

TEST_F(BodyTest, SimulatedSwitchFreezesAndHides) {
    SceneObject* bug = Object("bug", {0, 0});
    auto* rb = Body(bug);
    Collider2D* collider = Circle(bug, 0.5F);
    rb->SetVelocity({10, 0});
    rb->SetSimulated(false);
    Frame(0.1);
    EXPECT_EQ(bug->GetTransform().Position().XY(), Vector2(0, 0));
    EXPECT_EQ(World().OverlapCircle({0, 0}, 0.1F), nullptr);
    // Moved while out (a respawn); switched back on, it is there at once and moves on.
    bug->GetTransform().SetPosition(Vector2(5, 5));
    rb->SetSimulated(true);
    // No step lies between the switch and this query, so SetSimulated(true) itself has to bring
    // the body to the moved transform.
    EXPECT_EQ(World().OverlapCircle({5, 5}, 0.1F), collider);
    Frame(0.1);
    // 5 + 10 * 0.1 = 6: the velocity set before the switch-off is still there afterwards.
    EXPECT_NEAR(bug->GetTransform().Position().x, 6.0F, 1e-4F);
}

struct SpinCase {
    const char* name;
    bool fixedRotation;
    bool turns;
};

class BodySpinTest : public BodyTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(BodySpinTest, OffCentreHitTurnsUnlessFixed) {
    SceneObject* crate = Object("crate", {0, 0});
    auto* crateBody = Body(crate);
    crateBody->SetFixedRotation(GetParam().fixedRotation);
    crate->AddComponent<engine::BoxCollider2D>()->SetSize({2, 2});
    // The crate's face spans y from -1 to 1, so a hit at 0.8 has a lever arm and turns it. The gap
    // of 3.7 (from -4.7 to -1) takes 0.185 s at speed 20, well within the 0.5 s that are run.
    SceneObject* ball = Object("ball", {-5, 0.8F});
    Body(ball)->SetVelocity({20, 0});
    Circle(ball, 0.3F);
    Frames(5, 0.1);
    float angle = crate->GetTransform().ZAngle();
    // Takes the shorter way round, so a small clockwise turn that reads as 350 degrees counts as
    // 10. An angle of 0 stays exactly 0, which the fixed case relies on.
    float turned = std::min(angle, 360.0F - angle);
    if (GetParam().turns) {
        EXPECT_GT(turned, 1.0F);
    } else {
        EXPECT_EQ(turned, 0.0F);
    }
    EXPECT_GT(crate->GetTransform().Position().x, 0.1F); // pushed either way
}

INSTANTIATE_TEST_SUITE_P(Physics, BodySpinTest,
                         ::testing::Values(SpinCase{"Free", false, true}, SpinCase{"Fixed", true, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BodyTest, ChildColliderJoinsTheNearestBodyAbove) {
    SceneObject* bug = Object("bug", {0, 0});
    auto* rb = Body(bug);
    SceneObject* skin = GetScene().CreateObject("skin", bug);
    SceneObject* head = GetScene().CreateObject("head", skin);
    head->GetTransform().SetLocalPosition(Vector2(1, 0));
    // "skin" has no body, so the search must pass over it and go on up to "bug".
    Collider2D* headCollider = Circle(head, 0.25F);
    EXPECT_EQ(headCollider->AttachedRigidbody(), rb);
    // The fixture has to sit on the parent's Box2D body, not merely report it as attached.
    EXPECT_EQ(headCollider->Fixtures().front()->GetBody(), rb->Body());
    rb->SetVelocity({0, 10});
    Frame(0.1);
    EXPECT_NEAR(head->GetTransform().Position().y, 1.0F, 1e-4F); // carried by the parent's body
    EXPECT_EQ(World().OverlapCircle({1, 1}, 0.1F), headCollider);
}

TEST_F(BodyTest, ColliderAddedBeforeItsBodyMovesOntoIt) {
    SceneObject* bug = Object("bug", {0, 0});
    Collider2D* collider = Circle(bug, 0.5F);
    ASSERT_EQ(collider->AttachedRigidbody(), nullptr);
    auto* rb = Body(bug);
    EXPECT_EQ(collider->AttachedRigidbody(), rb);
    // Changing bodies must not register the collider a second time.
    EXPECT_EQ(World().Colliders().size(), 1U);
    // Removing the body leaves the collider on a static body of its own.
    GetScene().Destroy(rb);
    // Destroy() takes effect at the end of a frame; a frame of zero length gets there without a
    // physics step.
    Frame(0.0);
    EXPECT_EQ(collider->AttachedRigidbody(), nullptr);
    ASSERT_EQ(collider->Fixtures().size(), 1U);
    EXPECT_EQ(collider->Fixtures().front()->GetBody()->GetType(), b2_staticBody);
}

TEST_F(BodyTest, DestroyedObjectLeavesTheWorld) {
    SceneObject* bug = Object("bug", {0, 0});
    Body(bug);
    Circle(bug, 0.5F);
    Circle(GetScene().CreateObject("child", bug), 0.5F);
    // Two colliders but one body: the child's circle joins its parent's body, so destroying the
    // parent has to clear both colliders and that body.
    ASSERT_EQ(World().Box2D().GetBodyCount(), 1);
    GetScene().Destroy(bug);
    Frame(0.0);
    EXPECT_EQ(World().Box2D().GetBodyCount(), 0);
    EXPECT_TRUE(World().Colliders().empty());
}

TEST_F(BodyTest, DeactivatedObjectDisablesItsBody) {
    SceneObject* bug = Object("bug", {0, 0});
    auto* rb = Body(bug);
    Circle(bug, 0.5F);
    bug->SetActive(false);
    // The body is only disabled and not removed, which is why the same pointer can be asked again
    // after reactivation.
    EXPECT_FALSE(rb->Body()->IsEnabled());
    EXPECT_EQ(World().OverlapCircle({0, 0}, 0.1F), nullptr);
    bug->SetActive(true);
    EXPECT_TRUE(rb->Body()->IsEnabled());
    EXPECT_NE(World().OverlapCircle({0, 0}, 0.1F), nullptr);
}

TEST_F(BodyTest, EdgeWallStopsABodyFromEitherSide) {
    auto* wall = Object("wall", {0, 0})->AddComponent<engine::EdgeCollider2D>();
    // The last argument closes the loop: four points give four segments, the fourth running from
    // the last point back to the first.
    wall->SetPoints({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}, true);
    EXPECT_EQ(wall->Fixtures().size(), 4U);
    SceneObject* inside = Object("inside", {8, 0});
    Body(inside)->SetVelocity({10, 0});
    Circle(inside, 0.5F);
    SceneObject* outside = Object("outside", {12, 0});
    Body(outside)->SetVelocity({-10, 0});
    Circle(outside, 0.5F);
    Frames(5, 0.1);
    // Unhindered, the body would reach 8 + 10 * 0.5 = 13. With radius 0.5 its centre stops near
    // 9.5, and 0.1 is left as slack. The outer body mirrors this: 10.5 instead of 7.
    EXPECT_LT(inside->GetTransform().Position().x, 9.6F);
    EXPECT_GT(outside->GetTransform().Position().x, 10.4F);
}

} // namespace
