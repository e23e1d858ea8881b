#pragma once

#include "weapons/armories/AbilityArmory.h"

// The self-destruct: every press, accepted or not, takes the steering from the owner again.
class ArmorySuicide final : public AbilityArmory {
public:
    void UseArmory() override;
};
