/*
 * Keeps an object's place in the tree, its cached activity and its components in step. A parent
 * owns its children and the scene owns the roots, so a move hands the object's unique_ptr from one
 * list to another. A changed active flag or parent ends in RefreshActive, which updates the cached
 * flag, refreshes the components, then goes down to the children. Hooks may change the tree
 * meanwhile, so that walk goes over handles, not over the lists.
 */
#include "engine/SceneObject.h"

#include "engine/Component.h"
#include "engine/Scene.h"

#include <algorithm>

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children first, then components, while the parent is still whole.
    children_.clear();
    // The scene lists components by raw pointer, so they are unregistered while they still exist.
    for (auto& c : components_) {
        scene_->Unregister(c.get());
    }
    components_.clear();
}

bool SceneObject::IsDestroying(const Component& component) { return component.destroying_; }

bool SceneObject::IsOfKind(const Component& component, ComponentKind kind) { return component.Is(kind); }

// Rebuilds the mask from zero, because a bit may be shared: with kinds 1|2 and 2, losing the first
// component must leave 2.
void SceneObject::RefreshKinds() {
    kinds_ = 0;
    for (const auto& c : components_) {
        kinds_ |= c->kinds_;
    }
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    kinds_ |= raw->kinds_;
    scene_->Register(raw);
    raw->Refresh();
}

void SceneObject::SetActive(bool active) {
    // During a build the wish is only noted; activeSelf_ stays as it was.
    if (building_) {
        buildActive_ = active;
        return;
    }
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    RefreshActive();
}

void SceneObject::RefreshActive() {
    bool active = activeSelf_ && !building_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    if (active == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = active;
    if (!active) {
        for (auto& c : components_) {
            scene_->Routines().StopAllOf(c.get());
        }
    }
    RefreshComponents();
    // Hooks may add or remove children; walk a snapshot of handles. The snapshots of nested calls
    // share one stack that keeps its capacity, so pooled objects switched on and off every frame
    // do not touch the heap. Entries are read by index: nested calls may grow the stack.
    std::vector<Handle<SceneObject>>& stack = ChildSnapshots();
    const std::size_t base = stack.size();
    for (auto& child : children_) {
        stack.emplace_back(child.get());
    }
    // Fixed before the loop: nested calls push above it and cut back to it before they return.
    const std::size_t end = stack.size();
    for (std::size_t i = base; i < end; ++i) {
        // Skips a child that a hook destroyed or moved to another parent.
        if (SceneObject* c = stack[i].Get(); c != nullptr && c->parent_ == this) {
            c->RefreshActive();
        }
    }
    stack.resize(base);
}

void SceneObject::RefreshComponents() {
    std::vector<Handle<Component>>& stack = ComponentSnapshots();
    const std::size_t base = stack.size();
    for (auto& c : components_) {
        stack.emplace_back(c.get());
    }
    const std::size_t end = stack.size();
    for (std::size_t i = base; i < end; ++i) {
        if (Component* c = stack[i].Get()) {
            c->Refresh();
        }
    }
    stack.resize(base);
}

std::vector<Handle<SceneObject>>& SceneObject::ChildSnapshots() {
    thread_local std::vector<Handle<SceneObject>> stack;
    return stack;
}

std::vector<Handle<Component>>& SceneObject::ComponentSnapshots() {
    thread_local std::vector<Handle<Component>> stack;
    return stack;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) {
        return;
    }
    for (const SceneObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) {
            return; // would make a cycle
        }
    }
    // Read while the old parent still defines them. World scale is not kept, so it may change with
    // the new parent.
    Vector3 position = transform_.Position();
    Quaternion rotation = transform_.Rotation();
    std::unique_ptr<SceneObject> self = scene_->Detach(this);
    parent_ = parent;
    transform_.MarkDirty();
    if (parent != nullptr) {
        parent->children_.push_back(std::move(self));
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
    }
    RefreshActive();
}

// For "A/B/C" this looks for child A and hands "B/C" down to it. The first live child named A
// decides: if it lacks B, a later sibling of the same name is not tried.
SceneObject* SceneObject::Find(std::string_view path) const {
    std::string_view head = path;
    std::string_view rest;
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        head = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    for (const auto& child : children_) {
        if (child->name_ == head && !child->destroyed_) {
            return rest.empty() ? child.get() : child->Find(rest);
        }
    }
    return nullptr;
}

int SceneObject::SiblingIndex() const {
    const auto& siblings = parent_ != nullptr ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& siblings = parent_ != nullptr ? parent_->children_ : scene_->roots_;
    int current = SiblingIndex();
    if (current < 0) {
        return;
    }
    int last = static_cast<int>(siblings.size()) - 1;
    // The target counts positions after the removal: in A, B, C, moving A to 1 leaves B, C and
    // then gives B, A, C.
    int target = std::clamp(index, 0, last);
    auto self = std::move(siblings[static_cast<std::size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, std::move(self));
}

// Relies on the clamp in SetSiblingIndex to bring the huge index down to the last place.
void SceneObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

} // namespace engine
