#pragma once

#include "weapons/armories/Armory.h"

// The rocket launcher (row 2): one splash rocket per release; the base's fire rules are all it needs.
class ArmoryRocket final : public Armory {};
