#pragma once

#include "engine/Handle.h"
#include "engine/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
enum class ComponentKind : std::uint32_t;
class Scene;
class Template;

// A node of the scene tree: name, layer, active flag, transform, components and ordered children.
// Objects are owned by their parent (roots by the scene); keep Handle<SceneObject> across frames.
class SceneObject : public HandleTarget {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Layer 0..31, used by physics masks.
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer & 31; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    SceneObject* Parent() const { return parent_; }
    // Moves the object under another parent (nullptr: a root); by default it keeps its world place.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject* GetChild(std::size_t index) const { return children_.at(index).get(); }
    // A direct child by name, or a path of names separated by '/'.
    SceneObject* Find(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !IsDestroying(*c)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !IsDestroying(*c)) {
                found.push_back(t);
            }
        }
        return found;
    }
    // Depth first, this object first; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        for (T* t : GetComponents<T>()) {
            out.push_back(t);
        }
        for (const auto& child : children_) {
            child->GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Whether one of its components is of `kind`: lets a walk skip the object without a look at
    // its components.
    bool HasComponentKind(ComponentKind kind) const { return (kinds_ & static_cast<std::uint32_t>(kind)) != 0; }
    // The first live component of `kind`, as T: the class that declares that kind.
    template <class T>
    T* GetComponentOfKind(ComponentKind kind) const {
        if (!HasComponentKind(kind)) {
            return nullptr;
        }
        for (const auto& c : components_) {
            if (IsOfKind(*c, kind) && !IsDestroying(*c)) {
                return static_cast<T*>(c.get());
            }
        }
        return nullptr;
    }
    // The first live T that `accept(const Component&)` takes, without building a list.
    template <class T, class Accept>
    T* FindComponent(Accept&& accept) const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !IsDestroying(*c) && accept(*c)) {
                return t;
            }
        }
        return nullptr;
    }

    Scene& GetScene() const { return *scene_; }
    // The template this object was built from, if any.
    const Template* Origin() const { return origin_; }
    void SetOrigin(const Template* origin) { origin_ = origin; }
    bool IsDestroyed() const { return destroyed_; }

private:
    friend class Scene;
    friend class Component;
    friend class Template;

    void Attach(std::unique_ptr<Component> component);
    static bool IsDestroying(const Component& component);
    static bool IsOfKind(const Component& component, ComponentKind kind);
    // Recomputes the kinds after a component left.
    void RefreshKinds();
    // Recomputes the activity of this subtree and runs the hooks that follow from it.
    void RefreshActive();
    void RefreshComponents();
    // Shared stacks of the snapshots RefreshActive and RefreshComponents walk.
    static std::vector<Handle<SceneObject>>& ChildSnapshots();
    static std::vector<Handle<Component>>& ComponentSnapshots();

    Scene* scene_;
    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool building_ = false;
    bool buildActive_ = true;
    std::uint32_t kinds_ = 0;
    const Template* origin_ = nullptr;
    SceneObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

} // namespace engine
