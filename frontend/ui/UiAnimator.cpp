/*
 * Counts named triggers and plays a sideways shake for one of them. The shake is a routine that
 * rewrites the local x every frame and ends at x = 0, so the element's resting x has to be 0.
 */
#include "frontend/ui/UiAnimator.h"

#include "engine/Time.h"
#include "engine/Transform.h"

#include <cmath>
#include <numbers>

void UiAnimator::SetTrigger(const std::string& name) {
    // Counted even when the object is inactive and no shake starts.
    ++fired_[name];
    if (name == "Shake" && GetSceneObject().ActiveInHierarchy()) {
        StopRoutine(shake_);
        shake_ = StartRoutine(Shake());
    }
}

int UiAnimator::TriggerCount(const std::string& name) const {
    auto it = fired_.find(name);
    return it == fired_.end() ? 0 : it->second;
}

// Stops a shake halfway and puts x back, so the element does not reappear displaced.
void UiAnimator::OnDisable() {
    StopRoutine(shake_);
    engine::Vector3 position = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({0.0F, position.y, position.z});
}

engine::Routine UiAnimator::Shake() {
    float elapsed = 0.0F;
    while (elapsed < ShakeSeconds) {
        const float damping = 1.0F - elapsed / ShakeSeconds;
        // A sine of 9 swings per second fading linearly to nothing: at 0.25 s the damping is about
        // 0.444 and the sine is 1, so x is about 12.4.
        const float x = ShakeAmplitude * damping * std::sin(elapsed * 2.0F * std::numbers::pi_v<float> * 9.0F);
        engine::Vector3 position = GetTransform().LocalPosition();
        GetTransform().SetLocalPosition({x, position.y, position.z});
        co_await engine::NextFrame{};
        elapsed += engine::Time::DeltaTime();
    }
    engine::Vector3 position = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({0.0F, position.y, position.z});
}
