#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/Time.h"
#include "engine/physics/BoxCollider2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Collider2D;
using engine::RigidbodyType2D;
using engine::SceneObject;
using engine::Vector2;
using Log = std::vector<std::string>;

class TriggerTest : public PhysicsFixture {
public:
    // A static trigger zone of radius 2 at the origin and a dynamic bug of radius 0.5 far away.
    void SetUp() override {
        PhysicsFixture::SetUp();
        zone = Object("zone", {0, 0});
        zoneCollider = Circle(zone, 2.0F, true);
        Listen(zone);
        bug = Object("bug", {10, 0});
        bugBody = Body(bug);
        bugCollider = Circle(bug, 0.5F);
        Listen(bug);
        Step();
    }

    void MoveBugIn() {
        bug->GetTransform().SetPosition(Vector2(1, 0));
        Step();
        ASSERT_EQ(log, (Log{"enter zone<-bug", "enter bug<-zone"}));
        log.clear();
    }

    SceneObject* zone = nullptr;
    Collider2D* zoneCollider = nullptr;
    SceneObject* bug = nullptr;
    engine::Rigidbody2D* bugBody = nullptr;
    Collider2D* bugCollider = nullptr;
};

// Records the bug's place and the fixed updates, to see where the events fall.
class StepProbe : public engine::Component {
public:
    StepProbe(Log& log, SceneObject& watched) : log_(&log), watched_(&watched) {}

protected:
    void FixedUpdate() override { log_->push_back("fixed"); }
    void OnTriggerEnter2D(Collider2D&) override {
        log_->push_back("enter at x=" + std::to_string(std::lround(watched_->GetTransform().Position().x * 10)));
    }

private:
    Log* log_;
    SceneObject* watched_;
};

TEST_F(TriggerTest, EnterAndExitReachBothObjects) {
    MoveBugIn();
    Step();
    EXPECT_TRUE(log.empty()); // staying inside says nothing
    bug->GetTransform().SetPosition(Vector2(-10, 0));
    Step();
    EXPECT_EQ(log, (Log{"exit zone<-bug", "exit bug<-zone"}));
}

TEST_F(TriggerTest, EventsComeAfterTheStepAndItsWriteBack) {
    zone->AddComponent<StepProbe>(log, *bug);
    bug->GetTransform().SetPosition(Vector2(3, 0));
    bugBody->SetVelocity({-50, 0}); // one unit per step
    // The first step brings the bug to x=2, into the zone; Box2D reports the contact in the next
    // one, which moves it to x=1 before the event goes out.
    Step();
    Step();
    EXPECT_EQ(log, (Log{"fixed", "fixed", "enter zone<-bug", "enter at x=10", "enter bug<-zone"}));
}

TEST_F(TriggerTest, EventsOfOneStepComeInCreationOrder) {
    // Created in the order c, a, b but met in space in another order.
    SceneObject* c = Object("c", {20, 0});
    SceneObject* a = Object("a", {20, 5});
    SceneObject* b = Object("b", {20, 10});
    for (SceneObject* o : {c, a, b}) {
        Body(o);
        Circle(o, 0.3F);
    }
    Step();
    b->GetTransform().SetPosition(Vector2(0.5F, 0));
    a->GetTransform().SetPosition(Vector2(-0.5F, 1));
    c->GetTransform().SetPosition(Vector2(0, -1));
    Step();
    EXPECT_EQ(log, (Log{"enter zone<-c", "enter zone<-a", "enter zone<-b"}));
}

struct TakeOut {
    const char* name;
    std::function<void(TriggerTest&)> apply;
    Log expected;
};

class TriggerTakeOutTest : public TriggerTest, public ::testing::WithParamInterface<TakeOut> {};

// A collider taken out while inside: the exit comes at the next dispatch, after the next step,
// and only to objects that are still active.
TEST_P(TriggerTakeOutTest, ExitComesAfterTheNextStep) {
    MoveBugIn();
    GetParam().apply(*this);
    EXPECT_TRUE(log.empty());
    Step();
    EXPECT_EQ(log, GetParam().expected);
    log.clear();
    Step();
    EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerTakeOutTest,
                         ::testing::Values(TakeOut{"ColliderDisabled",
                                                   [](TriggerTest& test) { test.bugCollider->SetEnabled(false); },
                                                   {"exit zone<-bug", "exit bug<-zone"}},
                                           TakeOut{"ZoneDisabled",
                                                   [](TriggerTest& test) { test.zoneCollider->SetEnabled(false); },
                                                   {"exit zone<-bug", "exit bug<-zone"}},
                                           TakeOut{"BodyNotSimulated",
                                                   [](TriggerTest& test) { test.bugBody->SetSimulated(false); },
                                                   {"exit zone<-bug", "exit bug<-zone"}},
                                           TakeOut{"BodyComponentDisabled",
                                                   [](TriggerTest& test) { test.bugBody->SetEnabled(false); },
                                                   {"exit zone<-bug", "exit bug<-zone"}},
                                           TakeOut{"ObjectDeactivated",
                                                   [](TriggerTest& test) { test.bug->SetActive(false); },
                                                   {"exit zone<-bug"}},
                                           TakeOut{"LayerNowIgnored",
                                                   [](TriggerTest& test) {
                                                       test.World().IgnoreLayerCollision(0, 7);
                                                       test.bug->SetLayer(7);
                                                   },
                                                   {"exit zone<-bug", "exit bug<-zone"}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TriggerTest, ReenabledColliderEntersAgain) {
    MoveBugIn();
    bugCollider->SetEnabled(false);
    Step();
    log.clear();
    bugCollider->SetEnabled(true);
    Step();
    EXPECT_EQ(log, (Log{"enter zone<-bug", "enter bug<-zone"}));
}

TEST_F(TriggerTest, DestroyedVisitorLeavesTheZoneBeforeItIsFreed) {
    MoveBugIn();
    GetScene().Destroy(bug);
    Frame(0.0); // no step: the exit comes with the destruction at the end of the frame
    EXPECT_EQ(log, (Log{"exit zone<-bug"}));
    log.clear();
    Step();
    EXPECT_TRUE(log.empty());
}

TEST_F(TriggerTest, DestroyedZoneLetsTheVisitorOut) {
    MoveBugIn();
    GetScene().Destroy(zoneCollider);
    Frame(0.0);
    EXPECT_EQ(log, (Log{"exit zone<-bug", "exit bug<-zone"}));
}

TEST_F(TriggerTest, DestroyInsideACallbackIsSafe) {
    SceneObject* second = Object("second", {10, 5});
    Body(second);
    Circle(second, 0.5F);
    Listen(second);
    Step();
    // The zone destroys every visitor it meets, and then itself.
    zone->GetComponent<TriggerLog>()->react = [this](bool enter, Collider2D& other) {
        if (enter) {
            GetScene().Destroy(&other.GetSceneObject());
            GetScene().Destroy(zone);
        }
    };
    bug->GetTransform().SetPosition(Vector2(1, 0));
    second->GetTransform().SetPosition(Vector2(-1, 0));
    engine::Handle<SceneObject> zoneHandle(zone);
    Step();
    // The destroyed bug hears nothing, nor does the zone once destroyed; "second" still hears of
    // the zone, which exists until the end of the frame, and then of its going.
    EXPECT_EQ(log, (Log{"enter zone<-bug", "enter second<-zone", "exit second<-zone"}));
    EXPECT_FALSE(zoneHandle.IsValid());
    log.clear();
    Step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(World().Colliders().size(), 1U); // only "second" is left
}

TEST_F(TriggerTest, LayerMatrixDecidesWhoMeets) {
    World().IgnoreLayerCollision(0, 3);
    EXPECT_TRUE(World().GetIgnoreLayerCollision(3, 0));
    bug->SetLayer(3);
    bug->GetTransform().SetPosition(Vector2(1, 0));
    Step();
    EXPECT_TRUE(log.empty());
    bug->SetLayer(4); // picked up by the next step; Box2D pairs the two in the one after
    Step();
    Step();
    EXPECT_EQ(log, (Log{"enter zone<-bug", "enter bug<-zone"}));
    log.clear();
    World().IgnoreLayerCollision(4, 0);
    Step();
    EXPECT_EQ(log, (Log{"exit zone<-bug", "exit bug<-zone"}));
    log.clear();
    World().IgnoreLayerCollision(0, 4, false);
    Step();
    Step();
    EXPECT_EQ(log, (Log{"enter zone<-bug", "enter bug<-zone"}));
}

TEST_F(TriggerTest, ALayerBeyondSixteenIsFilteredToo) {
    World().IgnoreLayerCollision(31, 20);
    zone->SetLayer(31);
    bug->SetLayer(20);
    bug->GetTransform().SetPosition(Vector2(1, 0));
    Step();
    EXPECT_TRUE(log.empty());
    bug->SetLayer(21);
    Step();
    Step();
    EXPECT_EQ(log.size(), 2U);
}

TEST_F(TriggerTest, IgnoredLayersPassThroughSolids) {
    SceneObject* wall = Object("wall", {0, 5}, 9);
    auto* box = wall->AddComponent<engine::BoxCollider2D>();
    box->SetSize({10, 1});
    World().IgnoreLayerCollision(9, 0);
    bug->GetTransform().SetPosition(Vector2(3, 3));
    bugBody->SetVelocity({0, 10});
    Frames(5, 0.1); // 5 units up: through the wall
    EXPECT_GT(bug->GetTransform().Position().y, 6.0F);
    World().IgnoreLayerCollision(9, 0, false);
    bug->GetTransform().SetPosition(Vector2(3, 3));
    bugBody->SetVelocity({0, 10});
    Frames(5, 0.1);
    EXPECT_LT(bug->GetTransform().Position().y, 4.5F + 0.01F); // stopped under it
}

// Box2D pairs no two non-dynamic bodies; a kinematic trigger (a shot) still meets both.
TEST_F(TriggerTest, MovingTriggerMeetsStaticAndKinematic) {
    SceneObject* wall = Object("wall", {5, 20});
    wall->AddComponent<engine::BoxCollider2D>()->SetSize({1, 4});
    Listen(wall);
    SceneObject* remote = Object("remote", {-5, 20});
    Body(remote, RigidbodyType2D::Kinematic);
    Circle(remote, 1.0F);
    Listen(remote);
    SceneObject* shot = Object("shot", {0, 20});
    auto* shotBody = Body(shot, RigidbodyType2D::Kinematic);
    Circle(shot, 0.2F, true);
    Listen(shot);
    Step();
    ASSERT_TRUE(log.empty());

    // By velocity into the static wall; nothing pushes it, so it keeps its exact course.
    shotBody->SetVelocity({10, 0});
    Frames(5, 0.1); // x = 5
    EXPECT_NEAR(shot->GetTransform().Position().x, 5.0F, 1e-3F);
    EXPECT_NEAR(shot->GetTransform().Position().y, 20.0F, 1e-5F);
    EXPECT_EQ(log, (Log{"enter wall<-shot", "enter shot<-wall"}));
    log.clear();

    // Moved by its transform onto the kinematic bug, which does not move either.
    shotBody->SetVelocity({0, 0});
    shot->GetTransform().SetPosition(Vector2(-5.5F, 20));
    Step();
    EXPECT_EQ(log, (Log{"exit wall<-shot", "exit shot<-wall", "enter remote<-shot", "enter shot<-remote"}));
    EXPECT_EQ(remote->GetTransform().Position().XY(), Vector2(-5, 20));
}

TEST_F(TriggerTest, TwoStaticTriggersDoNotMeet) {
    // The rule's other side: a trigger without a body stays static and meets only moving bodies.
    SceneObject* other = Object("other", {1, 0});
    Circle(other, 2.0F, true);
    Listen(other);
    Step();
    EXPECT_TRUE(log.empty());
}

} // namespace
