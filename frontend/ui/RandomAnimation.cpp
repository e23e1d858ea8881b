/*
 * Writes a random variant index into the animator's integer parameter on each TwistAnimation,
 * looking the animator up again if Awake found none and hashing the parameter's name just once.
 */
#include "frontend/ui/RandomAnimation.h"

#include "engine/Animator.h"
#include "engine/Random.h"

std::uint32_t RandomAnimation::RandomHash() {
    static const std::uint32_t hash = engine::Animator::StringToHash("Random");
    return hash;
}

void RandomAnimation::Awake() { animator = GetComponent<engine::Animator>(); }

void RandomAnimation::TwistAnimation() {
    if (animator == nullptr) {
        animator = GetComponent<engine::Animator>();
    }
    if (animator != nullptr) {
        animator->SetInteger(RandomHash(), engine::Random::Range(0, AnimationsCount));
    }
}
