#pragma once

#include "weapons/armories/Armory.h"

// An ability mounted without its effect: it takes its cell, shows as ready and never fires, so
// that the bodies that list abilities mount cleanly until the ability kinds exist.
class InertArmory final : public Armory {
public:
    void UseArmory() override { isBusy = true; }
};
