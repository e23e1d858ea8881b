#pragma once

#include "engine/Handle.h"
#include "engine/Routine.h"

#include <cstdint>

namespace engine {

class SceneObject;
class Transform;
class Collider2D;
class Scene;

// What a component is, fixed when it is made, for the walks that look at every component of many
// objects every frame (the UI's): a bit test instead of a dynamic_cast. A kind covers the class
// that declares it and every class derived from it.
enum class ComponentKind : std::uint32_t {
    Graphic = 1U << 0,
    CanvasGroup = 1U << 1,
    Canvas = 1U << 2,
    RectTransform = 1U << 3,
};

// Behaviour attached to a scene object. The scene calls the hooks:
// Awake once when the object is first active; OnEnable/OnDisable when the component starts or
// stops taking part (enabled and object active); Start before the first Update; Update,
// FixedUpdate and LateUpdate each frame; OnDestroy at the end of the frame of its destruction.
class Component : public HandleTarget {
public:
    Component() = default;
    ~Component() override;

    SceneObject& GetSceneObject() const { return *owner_; }
    Transform& GetTransform() const;

    // The component's own switch, separate from its object's active flag.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return inScene_; }
    bool Is(ComponentKind kind) const { return (kinds_ & static_cast<std::uint32_t>(kind)) != 0; }

    // Starts a routine hosted here; it ends with the routine, by StopRoutine, or when the object is
    // deactivated or destroyed. Disabling the component alone does not stop it.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // The first component of a type on the same object.
    template <class T>
    T* GetComponent() const;

protected:
    explicit Component(ComponentKind kind) : kinds_(static_cast<std::uint32_t>(kind)) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

private:
    friend class SceneObject;
    friend class Scene;
    friend class Collider2D;
    friend class RoutineScheduler;

    // Brings the hook state in line with the enabled flag and the object's activity.
    void Refresh();

    SceneObject* owner_ = nullptr;
    RoutineHost routineHost_;
    std::uint32_t kinds_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool inScene_ = false;
    bool destroying_ = false;
};

} // namespace engine

#include "engine/SceneObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

} // namespace engine
