/*
 * Moves a component through its life-cycle hooks and passes its routines to the scene's scheduler.
 * Refresh compares what the flags ask for with what the hooks have already been told, and calls
 * only the hooks that close the gap. The owner must be set before these methods run, since they
 * dereference it unchecked.
 */
#include "engine/Component.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    Refresh();
}

void Component::Refresh() {
    // Awake waits until the object has finished building and is active; a component being
    // destroyed counts as inactive.
    bool objectActive = owner_->activeInHierarchy_ && !owner_->building_ && !destroying_;
    if (objectActive && !awoken_) {
        // Set before the call, so a Refresh nested inside Awake cannot run it again.
        awoken_ = true;
        Scene::Guard("Awake", [this] { Awake(); });
        // Awake may have deactivated or destroyed the object, so the earlier answer is stale. If
        // Awake calls SetEnabled(false), enabled_ is read below as false and OnEnable is not
        // called.
        objectActive = owner_->activeInHierarchy_ && !destroying_;
    }
    bool wanted = objectActive && enabled_;
    if (wanted && !inScene_) {
        // Flipped before the hook runs, so a nested Refresh sees the new state, and a throwing
        // OnEnable is still paired with a later OnDisable.
        inScene_ = true;
        Scene::Guard("OnEnable", [this] { OnEnable(); });
    } else if (!wanted && inScene_) {
        inScene_ = false;
        Scene::Guard("OnDisable", [this] { OnDisable(); });
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // A refused start returns an empty handle and logs a warning.
    if (!owner_->ActiveInHierarchy() || destroying_) {
        Log::Warning("Routine not started: its object '" + owner_->Name() + "' is inactive");
        return {};
    }
    return owner_->GetScene().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) { owner_->GetScene().Routines().Stop(handle); }

void Component::StopAllRoutines() { owner_->GetScene().Routines().StopAllOf(this); }

} // namespace engine
