#pragma once

#include "weapons/armories/Armory.h"

// The acid gun (row 4): one acid shot per release; the base's fire rules are all it needs.
class ArmoryAcidgun final : public Armory {};
