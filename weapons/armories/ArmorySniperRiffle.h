#pragma once

#include "weapons/armories/Armory.h"

// The sniper rifle (row 3): one fast straight bullet per release; the base's fire rules are all it needs.
class ArmorySniperRiffle final : public Armory {};
