/*
 * Gives this ability its own final type; all its behaviour comes from AbilityArmory.
 */
#pragma once

#include "weapons/armories/AbilityArmory.h"

class ArmoryToughBody final : public AbilityArmory {};
