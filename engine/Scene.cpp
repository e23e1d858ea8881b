/*
 * Owns the tree of objects and drives the components through the phases of a frame. Components sit
 * in one flat list that the phases walk by index; removal only nulls an entry, and RunDestroys
 * compacts the list at the end of the frame. Destroy marks its target at once and queues it, and
 * RunDestroys later runs the hooks and frees it. Events from physics are delivered before the
 * objects they concern are freed.
 */
#include "engine/Scene.h"

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

namespace engine {
namespace {

std::unique_ptr<Scene>& CurrentScene() {
    static std::unique_ptr<Scene> scene;
    return scene;
}

// Caps the catch-up after a slow frame. With a step of 0.02 s, a 0.5 s frame would owe about 25
// steps; 8 run and the rest are dropped.
constexpr int MaxFixedStepsPerFrame = 8;
// Destroy hooks may queue further destroys, each handled in a later round. What is left after 16
// rounds stays queued for the next frame.
constexpr int MaxDestroyRounds = 16;

} // namespace

Scene::Scene() : physics_(std::make_unique<PhysicsWorld>()) {}

Scene::~Scene() { Clear(); }

Scene& Scene::Current() {
    auto& scene = CurrentScene();
    if (!scene) {
        scene = std::make_unique<Scene>();
    }
    return *scene;
}

void Scene::ResetCurrent() {
    auto& scene = CurrentScene();
    scene.reset();
    scene = std::make_unique<Scene>();
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = object.get();
    // Set before RefreshActive, which reads the parent: an object made under an inactive parent is
    // not active in the hierarchy.
    raw->parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    raw->RefreshActive();
    return raw;
}

// The mark hides the object from Find right away and keeps it from being queued twice.
void Scene::Destroy(SceneObject* object) {
    if (object == nullptr || object->destroyed_) {
        return;
    }
    object->destroyed_ = true;
    pendingObjects_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (component == nullptr || component->destroying_) {
        return;
    }
    component->destroying_ = true;
    pendingComponents_.emplace_back(component);
}

// Hands ownership to the caller and keeps the order of the remaining siblings. The object's
// parent_ is left unchanged, and the result is null if the object is not in its list.
std::unique_ptr<SceneObject> Scene::Detach(SceneObject* object) {
    auto& siblings = object->parent_ != nullptr ? object->parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [object](const auto& o) { return o.get() == object; });
    if (it == siblings.end()) {
        return nullptr;
    }
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

void Scene::DestroyNow(std::unique_ptr<SceneObject> object) {
    if (!object) {
        return;
    }
    // Mark the tree, disable it (OnDisable sees IsDestroyed, routines stop), then OnDestroy
    // everywhere, then free it.
    std::vector<SceneObject*> tree{object.get()};
    // Walks by index because the vector grows inside the loop. Parents come before their children.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        tree[i]->destroyed_ = true;
        for (auto& child : tree[i]->children_) {
            tree.push_back(child.get());
        }
    }
    object->activeSelf_ = false;
    object->RefreshActive();
    // Exits from colliders of the tree reach the survivors while the colliders still exist.
    if (!clearing_) {
        physics_->DispatchEvents();
    }
    for (SceneObject* o : tree) {
        for (auto& c : o->components_) {
            // Stops routines again, since hooks and event handlers run after the disable may have
            // started new ones.
            routines_.StopAllOf(c.get());
            Component* raw = c.get();
            Guard("OnDestroy", [raw] { raw->OnDestroy(); });
        }
    }
    // Freed only after the OnDestroy calls, so those hooks can still reach other objects of the
    // tree.
    object.reset();
}

void Scene::DestroyImmediate(SceneObject* object) {
    if (object == nullptr) {
        return;
    }
    object->destroyed_ = true;
    DestroyNow(Detach(object));
}

void Scene::Clear() {
    clearing_ = true;
    // Each root leaves the list before its hooks run, and the loop tests the list again, so roots
    // created by those hooks are destroyed too.
    while (!roots_.empty()) {
        std::unique_ptr<SceneObject> root = std::move(roots_.back());
        roots_.pop_back();
        DestroyNow(std::move(root));
    }
    pendingObjects_.clear();
    pendingComponents_.clear();
    // Catches routines without a host, which no component's destruction stops.
    routines_.StopAll();
    components_.clear();
    physics_->DiscardEvents();
    clearing_ = false;
}

// For "Canvas/Login" the head is "Canvas" and the rest goes to that root's own Find. The first
// live root with the name decides: if the rest is not found there, a second root of that name is
// not tried.
SceneObject* Scene::Find(std::string_view path) const {
    std::string_view head = path;
    std::string_view rest;
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        head = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    for (const auto& root : roots_) {
        if (root->name_ == head && !root->destroyed_) {
            return rest.empty() ? root.get() : root->Find(rest);
        }
    }
    return nullptr;
}

bool Scene::Usable(const Component& c, bool includeInactive) {
    return !c.destroying_ && !c.owner_->destroyed_ && (includeInactive || c.owner_->activeInHierarchy_);
}

void Scene::Register(Component* component) { components_.push_back(component); }

void Scene::Unregister(Component* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it != components_.end()) {
        *it = nullptr; // compacted after the frame, so running loops keep their indices
    }
}

void Scene::FixedPhase() {
    const float step = Time::FixedDeltaTime();
    // Time too short for a step carries over: with a step of 0.02 s, a 0.05 s frame runs 2 steps
    // and leaves about 0.01 s.
    fixedAccumulator_ += Time::DeltaTime();
    int steps = 0;
    while (fixedAccumulator_ >= step && steps < MaxFixedStepsPerFrame) {
        fixedAccumulator_ -= step;
        ++steps;
        // Taken anew for each step, so a component added during one step gets its first
        // FixedUpdate in the next.
        std::size_t count = components_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = components_[i];
            if (c != nullptr && c->inScene_) {
                Guard("FixedUpdate", [c] { c->FixedUpdate(); });
            }
        }
        physics_->Step(step);
        physics_->DispatchEvents();
    }
    if (steps == MaxFixedStepsPerFrame) {
        fixedAccumulator_ = 0.0;
    }
}

void Scene::Frame() {
    FixedPhase();

    std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c == nullptr || !c->inScene_) {
            continue;
        }
        if (!c->started_) {
            // Set before the call, so Start runs once even if it throws.
            c->started_ = true;
            Guard("Start", [c] { c->Start(); });
            // Start may have removed or disabled the component. The list entry is tested first
            // because a null there means c may already be freed.
            if (components_[i] == nullptr || !c->inScene_) {
                continue;
            }
        }
        Guard("Update", [c] { c->Update(); });
    }

    routines_.Step();

    count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        // Components added since the Update loop have not started, so they get no LateUpdate this
        // frame.
        if (c != nullptr && c->inScene_ && c->started_) {
            Guard("LateUpdate", [c] { c->LateUpdate(); });
        }
    }

    routines_.StepEndOfFrame();
    RunDestroys();
}

void Scene::RunDestroys() {
    for (int round = 0; round < MaxDestroyRounds && (!pendingObjects_.empty() || !pendingComponents_.empty());
         ++round) {
        // Moved out first, so hooks that queue more destroys fill a fresh list and do not disturb
        // this loop.
        auto components = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& handle : components) {
            Component* c = handle.Get();
            if (c == nullptr) {
                continue;
            }
            SceneObject* owner = c->owner_;
            routines_.StopAllOf(c);
            c->Refresh();
            physics_->DispatchEvents();
            Guard("OnDestroy", [c] { c->OnDestroy(); });
            // Nulls the list entry before the next statement frees the component.
            Unregister(c);
            std::erase_if(owner->components_, [c](const auto& owned) { return owned.get() == c; });
            owner->RefreshKinds();
        }
        auto objects = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& handle : objects) {
            if (SceneObject* o = handle.Get()) {
                DestroyNow(Detach(o));
            }
        }
    }
    std::erase(components_, nullptr);
}

} // namespace engine
