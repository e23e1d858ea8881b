/*
 * Drives a scene frame by frame and checks when hooks run, when destroyed objects vanish, how
 * transforms follow their parents, how templates build and how component kinds are tracked.
 * Recorder components write each hook call into one list, reached through the global gCalls, which
 * the fixture points at its own vector for the length of a test. Objects are made in the current
 * scene, and Frame moves it on by one step. Destruction is usually finished by Frame, so most
 * checks on handles and removed components come after it.
 */
#include "engine/Scene.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Time.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::Handle;
using engine::Scene;
using engine::SceneObject;

// Points at the running test's list and is null between tests; it does not own the vector.
std::vector<std::string>* gCalls = nullptr;

// Writes tag:hook for each lifecycle hook, so that one list shows the order across several
// components.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
    bool throwInUpdate = false;

protected:
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override {
        // Recorded before the throw, so a failing Update still leaves its entry in the list.
        Add("Update");
        if (throwInUpdate) {
            throw std::runtime_error("boom");
        }
    }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }

private:
    void Add(const char* hook) {
        if (gCalls != nullptr) {
            gCalls->push_back(tag_ + ":" + hook);
        }
    }
    std::string tag_;
};

class SceneTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        gCalls = &calls;
    }
    void TearDown() override {
        // The base teardown runs while gCalls still points at a live list, so hooks it may set off
        // can record. Clearing the pointer first would lose them, and leaving it set would let it
        // dangle once the fixture is gone.
        SceneFixture::TearDown();
        gCalls = nullptr;
    }

    std::vector<std::string> calls;
};

TEST_F(SceneTest, HooksRunInLifecycleOrder) {
    SceneObject* object = Scene::Current().CreateObject("a");
    object->AddComponent<Recorder>();
    Frame();
    Frame();
    Handle<SceneObject> handle(object);
    // Destroy only marks the object. The next frame still gives it Update and LateUpdate, which is
    // why the list holds three such pairs before OnDisable and OnDestroy.
    Scene::Current().Destroy(object);
    EXPECT_TRUE(handle.IsValid()); // deferred to the end of the frame
    EXPECT_TRUE(object->IsDestroyed());
    Frame();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate", "r:Update",
                                        "r:LateUpdate", "r:Update", "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
    EXPECT_EQ(Scene::Current().Find("a"), nullptr);
}

TEST_F(SceneTest, InactiveParentDefersAwakeAndComponentFlagIsSeparate) {
    SceneObject* parent = Scene::Current().CreateObject("p");
    parent->SetActive(false);
    // The child is active itself but sits below an inactive parent, so adding the recorder calls
    // no hook until the parent is switched on.
    SceneObject* child = Scene::Current().CreateObject("c", parent);
    auto* recorder = child->AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    calls.clear();
    // OnDisable comes from the component's own flag while the object stays active. Start has not
    // run yet, and the frame that follows must call neither Start nor Update.
    recorder->SetEnabled(false);
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"r:OnDisable"}));
    EXPECT_TRUE(child->ActiveInHierarchy());
}

TEST_F(SceneTest, ThrowingUpdateIsLoggedAndTheFrameGoesOn) {
    std::vector<std::string> lines;
    // The sink writes into the local lines, so it has to be removed before the test ends.
    int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    // The throwing component is created first, so the b:Update entries show that the frame went on
    // after the failure.
    Scene::Current().CreateObject("a")->AddComponent<Recorder>("a")->throwInUpdate = true;
    Scene::Current().CreateObject("b")->AddComponent<Recorder>("b");
    Frame();
    Frame();
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "b:Update"), 2);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Update failed: boom");
}

// Notes in OnDisable whether its object already counts as destroyed. seen must be set before the
// component is disabled, since the hook writes through it without a check.
class SeesDestroyed : public Component {
public:
    bool* seen = nullptr;

protected:
    void OnDisable() override { *seen = GetSceneObject().IsDestroyed(); }
};

TEST_F(SceneTest, ChildrenAreMarkedDestroyedBeforeTheirOnDisable) {
    bool byDestroy = false;
    bool byClear = false;
    SceneObject* parent = Scene::Current().CreateObject("p");
    Scene::Current().CreateObject("c", parent)->AddComponent<SeesDestroyed>()->seen = &byDestroy;
    Scene::Current().Destroy(parent);
    Frame();
    SceneObject* other = Scene::Current().CreateObject("q");
    Scene::Current().CreateObject("c", other)->AddComponent<SeesDestroyed>()->seen = &byClear;
    // No Frame follows, so Clear itself has to mark the child and run its OnDisable before it
    // returns.
    Scene::Current().Clear();
    EXPECT_TRUE(byDestroy);
    EXPECT_TRUE(byClear);
}

TEST_F(SceneTest, HandlesReadEmptyAfterDestroy) {
    SceneObject* object = Scene::Current().CreateObject("a");
    Handle<SceneObject> objectHandle(object);
    Handle<Recorder> componentHandle(object->AddComponent<Recorder>());
    // A handle to a derived component converts to a handle to its base, and both must read empty
    // once the component is gone.
    Handle<Component> baseHandle = componentHandle;
    EXPECT_TRUE(objectHandle.IsValid());
    EXPECT_TRUE(baseHandle.IsValid());
    Scene::Current().Destroy(object);
    Frame();
    EXPECT_FALSE(objectHandle.IsValid());
    EXPECT_FALSE(componentHandle.IsValid());
    EXPECT_EQ(baseHandle.Get(), nullptr);
    // A new object may take the slot; the old handle still reads as empty.
    Scene::Current().CreateObject("b");
    EXPECT_FALSE(objectHandle.IsValid());
    EXPECT_TRUE(Handle<SceneObject>().Get() == nullptr);
}

TEST_F(SceneTest, TransformsComposeThroughParents) {
    SceneObject* parent = Scene::Current().CreateObject("p");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetRotation(engine::Quaternion::AngleZ(90));
    SceneObject* child = Scene::Current().CreateObject("c", parent);
    // The parent's quarter turn takes the local (1, 0, 5) to (0, 1, 5); adding its position (10,
    // 0, 0) gives (10, 1, 5).
    child->GetTransform().SetLocalPosition({1, 0, 5});
    engine::Vector3 world = child->GetTransform().Position();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.y, 1, 1e-4);
    EXPECT_NEAR(world.z, 5, 1e-4);
    EXPECT_NEAR(child->GetTransform().ZAngle(), 90, 1e-3);
    // Leaving the parent keeps the world place, so the local values have to be worked out anew.
    child->SetParent(nullptr);
    EXPECT_NEAR(child->GetTransform().Position().y, 1, 1e-4);
    // Up is +y at angle 0, so pointing it at +x is a turn of -90 degrees, which ZAngle reports as
    // 270.
    child->GetTransform().SetUp({1, 0});
    EXPECT_NEAR(child->GetTransform().ZAngle(), 270, 1e-3);
    EXPECT_NEAR(child->GetTransform().Up().x, 1, 1e-4);
}

// World values are cached: every change up the chain, read after a read, must show below it.
TEST_F(SceneTest, ChangingAParentMovesItsCachedChildren) {
    using engine::Quaternion;
    using engine::Vector3;
    struct Case {
        const char* name;
        std::function<void(SceneObject& root, SceneObject& middle, SceneObject& other)> change;
        Vector3 leaf;
    };
    // Unchanged, the leaf is at root (10, 0) plus middle (0, 1) plus leaf (1, 1), which is (11,
    // 2). Turning the root by 90 degrees takes the offset (1, 2) to (-2, 1), hence (8, 1).
    const Case cases[] = {
        {"nothing", [](SceneObject&, SceneObject&, SceneObject&) {}, {11, 2, 0}},
        {"root moved",
         [](SceneObject& r, SceneObject&, SceneObject&) {
             r.GetTransform().SetPosition({20, 0, 0});
         },
         {21, 2, 0}},
        {"root moved locally",
         [](SceneObject& r, SceneObject&, SceneObject&) {
             r.GetTransform().SetLocalPosition({0, 5, 0});
         },
         {1, 7, 0}},
        {"root turned",
         [](SceneObject& r, SceneObject&, SceneObject&) { r.GetTransform().SetRotation(Quaternion::AngleZ(90)); },
         {8, 1, 0}},
        {"root scaled",
         [](SceneObject& r, SceneObject&, SceneObject&) {
             // Scale acts on the offsets below the root and not on its own position: (1, 2)
             // doubles to (2, 4), and adding 10 to x gives (12, 4).
             r.GetTransform().SetLocalScale({2, 2, 1});
         },
         {12, 4, 0}},
        {"middle moved",
         [](SceneObject&, SceneObject& m, SceneObject&) {
             m.GetTransform().SetLocalPosition({0, 3, 0});
         },
         {11, 4, 0}},
        {"middle moved to another parent, keeping its place",
         [](SceneObject&, SceneObject& m, SceneObject& o) { m.SetParent(&o); },
         {11, 2, 0}},
        {"middle moved to another parent, keeping its local place",
         [](SceneObject&, SceneObject& m, SceneObject& o) { m.SetParent(&o, false); },
         {-99, 2, 0}},
        {"middle taken out, its parent moved after",
         [](SceneObject& r, SceneObject& m, SceneObject&) {
             // The order matters: once middle is out, moving its former parent must no longer
             // reach the leaf, which stays at (11, 2).
             m.SetParent(nullptr);
             r.GetTransform().SetPosition({50, 0, 0});
         },
         {11, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* root = Scene::Current().CreateObject("root");
        root->GetTransform().SetPosition({10, 0, 0});
        // With its local place kept, middle lands at (-100, 1) under this object and the leaf at
        // (-99, 2).
        SceneObject* other = Scene::Current().CreateObject("other");
        other->GetTransform().SetPosition({-100, 0, 0});
        SceneObject* middle = Scene::Current().CreateObject("middle", root);
        middle->GetTransform().SetLocalPosition({0, 1, 0});
        SceneObject* leaf = Scene::Current().CreateObject("leaf", middle);
        leaf->GetTransform().SetLocalPosition({1, 1, 0});
        // Read first, so that the change has a cache to invalidate.
        EXPECT_NEAR(leaf->GetTransform().Position().x, 11, 1e-4);
        c.change(*root, *middle, *other);
        Vector3 at = leaf->GetTransform().Position();
        EXPECT_NEAR(at.x, c.leaf.x, 1e-4);
        EXPECT_NEAR(at.y, c.leaf.y, 1e-4);
        // Destroying the root takes middle and leaf along while they are below it; the Frame
        // afterwards completes the removal before the next case.
        Scene::Current().Destroy(root);
        Scene::Current().Destroy(other);
        Frame();
    }
}

TEST_F(SceneTest, TemplatesBuildWholeTreesBeforeHooks) {
    // The registry is shared by the whole process, so it is emptied before and after to keep this
    // test's template apart from others.
    engine::TemplateRegistry::Clear();
    const auto& t = engine::TemplateRegistry::Register("Items", "Box", [](SceneObject& root) {
        root.AddComponent<Recorder>("root");
        SceneObject* child = root.GetScene().CreateObject("Lid", &root);
        child->AddComponent<Recorder>("lid");
        // Runs during Instantiate. Both components are attached by now, yet no hook may have run,
        // so hooks can rely on the finished tree.
        EXPECT_TRUE(gCalls->empty());
    });
    EXPECT_EQ(engine::TemplateRegistry::Find("Items", "Box"), &t);
    // Names are matched with their case, so box does not find Box.
    EXPECT_EQ(engine::TemplateRegistry::Find("Items", "box"), nullptr);
    SceneObject* box = t.Instantiate(nullptr, {3, 4, 0});
    EXPECT_EQ(box->Origin(), &t);
    EXPECT_EQ(box->GetTransform().Position(), (engine::Vector3{3, 4, 0}));
    // Once the tree is built, the root gets Awake and OnEnable before its child gets either.
    EXPECT_EQ(calls, (std::vector<std::string>{"root:Awake", "root:OnEnable", "lid:Awake", "lid:OnEnable"}));
    EXPECT_NE(box->Find("Lid"), nullptr);
    EXPECT_EQ(Scene::Current().FindObjectOfType<Recorder>(), box->GetComponent<Recorder>());
    engine::TemplateRegistry::Clear();
}

class Drawn : public Component {
public:
    // The kind is handed to the base constructor, so DrawnToo gets it as well without code of its
    // own.
    Drawn() : Component(engine::ComponentKind::Graphic) {}
};
class DrawnToo : public Drawn {};

TEST_F(SceneTest, ComponentKindsFollowAddsAndDestroys) {
    using engine::ComponentKind;
    SceneObject* object = Scene::Current().CreateObject("a");
    object->AddComponent<Recorder>();
    EXPECT_FALSE(object->HasComponentKind(ComponentKind::Graphic));
    Frame();
    auto* first = object->AddComponent<DrawnToo>(); // a derived class keeps its base's kind
    auto* second = object->AddComponent<Drawn>();
    EXPECT_TRUE(object->HasComponentKind(ComponentKind::Graphic));
    EXPECT_FALSE(object->HasComponentKind(ComponentKind::CanvasGroup));
    EXPECT_TRUE(first->Is(ComponentKind::Graphic));
    // Two components match, and the one added first is returned.
    EXPECT_EQ(object->GetComponentOfKind<Drawn>(ComponentKind::Graphic), first);
    // A component being destroyed is skipped at once and leaves at the end of the frame.
    Scene::Current().Destroy(first);
    EXPECT_EQ(object->GetComponentOfKind<Drawn>(ComponentKind::Graphic), second);
    Frame();
    // The second graphic is still there, so removing the first must not clear the kind for the
    // whole object.
    EXPECT_TRUE(object->HasComponentKind(ComponentKind::Graphic));
    Scene::Current().Destroy(second);
    Frame();
    EXPECT_FALSE(object->HasComponentKind(ComponentKind::Graphic));
    EXPECT_EQ(object->GetComponentOfKind<Drawn>(ComponentKind::Graphic), nullptr);
}

} // namespace
