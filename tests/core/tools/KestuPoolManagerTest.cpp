/*
 * Tests KestuPoolManager, which hands out instances of a template and takes them back for reuse.
 * Create takes the instance that was returned earliest for that template, or instantiates a new
 * one under the pool's object when none is waiting; returning an instance deactivates it and
 * queues it. Queues are kept per template. The fixture builds a fresh pool for each test and makes
 * it the main one.
 */
#include "core/tools/KestuPoolManager.h"

#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "core/tools/KestuPoolObject.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"

#include <vector>

namespace {

// Tells a reused instance from a new one: value keeps what a test wrote into it, and enables
// counts activations.
struct Marker : engine::Component {
    int enables = 0;
    int value = 0;

protected:
    void OnEnable() override { ++enables; }
};

class KestuPoolManagerTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        pool = CurrentScene().CreateObject("Pool")->AddComponent<KestuPoolManager>();
        KestuPoolManager::SetMain(pool);
    }

    // Runs on the root of a new instance. Without the KestuPoolObject it adds, Create would give
    // null, as the last test shows.
    static void Build(engine::SceneObject& root) {
        root.AddComponent<KestuPoolObject>();
        root.AddComponent<Marker>();
    }

    // An instance refers back to its template by address, as Origin shows, so the templates are
    // fixture members that outlast the test body.
    engine::Template shot{"Armory/Objects", "Shot", Build};
    engine::Template smoke{"Armory/Objects", "Smoke", Build};
    KestuPoolManager* pool = nullptr;
};

TEST_F(KestuPoolManagerTest, CreateInstantiatesUnderThePoolAtZeroDepth) {
    KestuPoolObject* a = pool->Create(shot, {1.0F, 2.0F, 5.0F}, engine::Quaternion::AngleZ(90.0F));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetSceneObject().Parent(), &pool->GetSceneObject());
    EXPECT_TRUE(a->GetSceneObject().ActiveInHierarchy());
    EXPECT_EQ(a->Origin(), &shot);
    const engine::Vector3 position = a->GetTransform().Position();
    EXPECT_FLOAT_EQ(position.x, 1.0F);
    EXPECT_FLOAT_EQ(position.y, 2.0F);
    // The z of 5 passed to Create is dropped; instances are placed at depth 0.
    EXPECT_FLOAT_EQ(position.z, 0.0F);
    EXPECT_NEAR(a->GetTransform().ZAngle(), 90.0F, 1e-3F);
    // The first instance is still in use, so a second call has to make another.
    EXPECT_NE(pool->Create(shot, {}, engine::Quaternion::Identity()), a);
}

TEST_F(KestuPoolManagerTest, ReturnedInstanceIsReusedAtTheNewPlace) {
    KestuPoolObject* a = pool->Create(shot, {1.0F, 1.0F, 0.0F}, engine::Quaternion::Identity());
    a->GetObjectType<Marker>()->value = 42;
    a->ReturnToPool();
    EXPECT_FALSE(a->GetSceneObject().ActiveSelf());
    EXPECT_EQ(pool->PooledCount(shot), 1U);

    KestuPoolObject* again = pool->Create(shot, {3.0F, -4.0F, 9.0F}, engine::Quaternion::AngleZ(45.0F));
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->GetSceneObject().ActiveInHierarchy());
    // The pool does not reset component state: 42 survives the round trip, so code that reuses an
    // instance must set its fields again. The count of 2 is one activation on creation and one on
    // reuse.
    EXPECT_EQ(again->GetObjectType<Marker>()->value, 42);
    EXPECT_EQ(again->GetObjectType<Marker>()->enables, 2);
    const engine::Vector3 position = again->GetTransform().Position();
    EXPECT_FLOAT_EQ(position.x, 3.0F);
    EXPECT_FLOAT_EQ(position.y, -4.0F);
    EXPECT_FLOAT_EQ(position.z, 0.0F);
    EXPECT_NEAR(again->GetTransform().ZAngle(), 45.0F, 1e-3F);
    EXPECT_EQ(pool->PooledCount(shot), 0U);
}

TEST_F(KestuPoolManagerTest, TemplatesKeepSeparateListsReusedInReturnOrder) {
    KestuPoolObject* a = pool->Create(shot, {}, engine::Quaternion::Identity());
    KestuPoolObject* b = pool->Create(shot, {}, engine::Quaternion::Identity());
    KestuPoolObject* s = pool->Create(smoke, {}, engine::Quaternion::Identity());
    // Shots go back as b, then a, and come out in that order, first in, first out. The smoke
    // returned between them sits in its own queue and does not disturb this.
    pool->Return(*b);
    pool->Return(*s);
    pool->Return(*a);
    EXPECT_EQ(pool->Create(shot, {}, engine::Quaternion::Identity()), b);
    EXPECT_EQ(pool->Create(shot, {}, engine::Quaternion::Identity()), a);
    EXPECT_EQ(pool->Create(smoke, {}, engine::Quaternion::Identity()), s);
}

// Instances taken and given back in turn go round in return order however long it runs.
TEST_F(KestuPoolManagerTest, InstancesGoingRoundKeepTheReturnOrder) {
    std::vector<KestuPoolObject*> made;
    made.reserve(3);

    for (int i = 0; i < 3; ++i) {
        made.push_back(pool->Create(shot, {}, engine::Quaternion::Identity()));
    }
    for (KestuPoolObject* instance : made) {
        pool->Return(*instance);
    }
    for (int turn = 0; turn < 40; ++turn) {
        KestuPoolObject* next = pool->Create(shot, {}, engine::Quaternion::Identity());
        // With three instances going round, turn 4 must give the second one made, as 4 % 3 is 1.
        ASSERT_EQ(next, made[static_cast<std::size_t>(turn % 3)]) << "turn " << turn;
        pool->Return(*next);
        // A steady count of 3 shows that reuse neither loses an instance nor queues one twice.
        ASSERT_EQ(pool->PooledCount(shot), 3U);
    }
}

TEST_F(KestuPoolManagerTest, FirstReturnOfAForeignInstanceMovesItUnderThePool) {
    engine::SceneObject* holder = CurrentScene().CreateObject("Holder");
    // Instantiated directly under another parent, so the pool meets these instances for the first
    // time when they are returned.
    engine::SceneObject* first = shot.Instantiate(holder);
    engine::SceneObject* second = shot.Instantiate(holder);
    pool->Return(*first->GetComponent<KestuPoolObject>());
    EXPECT_EQ(first->Parent(), &pool->GetSceneObject());
    pool->Return(*second->GetComponent<KestuPoolObject>());
    // Just the first return for this template moved its instance under the pool. The second is
    // switched off but keeps its parent, so code must not assume that a pooled instance is a child
    // of the pool.
    EXPECT_EQ(second->Parent(), holder);
    EXPECT_FALSE(second->ActiveSelf());
    EXPECT_EQ(pool->Create(shot, {}, engine::Quaternion::Identity())->GetSceneObject().Parent(),
              &pool->GetSceneObject());
}

TEST_F(KestuPoolManagerTest, ClearPoolDestroysEveryInstance) {
    KestuPoolObject* a = pool->Create(shot, {}, engine::Quaternion::Identity());
    KestuPoolObject* b = pool->Create(shot, {}, engine::Quaternion::Identity());
    // Handles can be asked whether their target still exists, which raw pointers cannot once the
    // instances are destroyed.
    const engine::Handle<KestuPoolObject> pooled(a);
    const engine::Handle<KestuPoolObject> live(b);
    // One instance is waiting and the other still in use; clearing destroys both, so pointers to
    // instances in use go stale as well.
    a->ReturnToPool();
    pool->ClearPool();
    Frame();
    EXPECT_FALSE(pooled.IsValid());
    EXPECT_FALSE(live.IsValid());
    EXPECT_EQ(pool->GetSceneObject().ChildCount(), 0U);
    EXPECT_EQ(pool->PooledCount(shot), 0U);
    KestuPoolObject* fresh = pool->Create(shot, {}, engine::Quaternion::Identity());
    ASSERT_NE(fresh, nullptr);
    // A value of 0 shows a newly built Marker.
    EXPECT_EQ(fresh->GetObjectType<Marker>()->value, 0);
}

TEST_F(KestuPoolManagerTest, PooledInstanceDestroyedElsewhereIsSkipped) {
    KestuPoolObject* a = pool->Create(shot, {}, engine::Quaternion::Identity());
    a->ReturnToPool();
    // Destroyed behind the pool's back while queued. Create has to pass over the dead entry and
    // build a new instance.
    CurrentScene().Destroy(&a->GetSceneObject());
    Frame();
    KestuPoolObject* fresh = pool->Create(shot, {}, engine::Quaternion::Identity());
    // Not compared with the old pointer, since a new object may be given the same memory.
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->GetSceneObject().ActiveInHierarchy());
}

TEST_F(KestuPoolManagerTest, TemplateWithoutPoolObjectGivesNothing) {
    // The build function adds no components, so there is no pool object to return and Create
    // answers with null.
    const engine::Template plain{"Items", "Plain", [](engine::SceneObject&) {}};
    EXPECT_EQ(pool->Create(plain, {}, engine::Quaternion::Identity()), nullptr);
}

} // namespace
