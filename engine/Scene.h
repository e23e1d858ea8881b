#pragma once

#include "engine/Guard.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
class PhysicsWorld;

// The running scene: its root objects, the components in creation order and the frame phases.
// One frame: fixed steps (FixedUpdate, the physics step, its trigger events) → Update → routines →
// LateUpdate → end-of-frame routines → deferred destroys. Input comes before and rendering after,
// from the frame loop. A throwing callback is logged and the frame goes on.
class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // The process's current scene.
    static Scene& Current();
    // Replaces the current scene by an empty one (tests, and a fresh start).
    static void ResetCurrent();

    // A new active object under `parent` (a root when nullptr).
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Destruction happens at the end of the frame (children with it).
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Destroys at once; only outside the frame phases (tests, shutdown).
    void DestroyImmediate(SceneObject* object);
    // Destroys every object at once.
    void Clear();

    std::size_t RootCount() const { return roots_.size(); }
    SceneObject* GetRoot(std::size_t index) const { return roots_.at(index).get(); }
    // A root by name, or a path from a root ("Canvas/Login").
    SceneObject* Find(std::string_view path) const;

    // The first live component of a type in creation order (active objects only by default).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (c == nullptr) {
                continue;
            }
            if (auto* t = dynamic_cast<T*>(c); t != nullptr && Usable(*c, includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }

    // One frame of the scene (Time::BeginFrame has run).
    void Frame();

    RoutineScheduler& Routines() { return routines_; }
    // The scene's 2D physics world.
    PhysicsWorld& Physics() { return *physics_; }
    // Runs a callback, logging what it throws, so one failing callback never stops the frame.
    template <class F>
    static void Guard(const char* what, F&& callback) {
        engine::Guard(what, std::forward<F>(callback));
    }

private:
    friend class SceneObject;
    friend class Component;

    static bool Usable(const Component& c, bool includeInactive);
    void Register(Component* component);
    void Unregister(Component* component);
    void FixedPhase();
    void RunDestroys();
    void DestroyNow(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> Detach(SceneObject* object);

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> components_;
    std::vector<Handle<SceneObject>> pendingObjects_;
    std::vector<Handle<Component>> pendingComponents_;
    double fixedAccumulator_ = 0.0;
    RoutineScheduler routines_;
    std::unique_ptr<PhysicsWorld> physics_;
    bool clearing_ = false;
};

} // namespace engine
