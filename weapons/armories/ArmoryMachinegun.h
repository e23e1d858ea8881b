#pragma once

#include "weapons/armories/Armory.h"

// The machine gun (row 0): straight bullets, automatic; the base's fire rules are all it needs.
class ArmoryMachinegun final : public Armory {};
