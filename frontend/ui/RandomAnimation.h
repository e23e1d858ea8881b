#pragma once

#include "engine/Component.h"

#include <cstdint>

namespace engine {
class Animator;
}

// Picks one of `AnimationsCount` animation variants through the animator's int "Random".
class RandomAnimation : public engine::Component {
public:
    int AnimationsCount = 1;

    // Called when a variant ends (the layout wires it to the animator's state ends).
    void TwistAnimation();

    static std::uint32_t RandomHash();

protected:
    void Awake() override;

private:
    engine::Animator* animator = nullptr;
};
