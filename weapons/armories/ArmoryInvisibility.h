/*
 * Adds only a distinct type; AbilityArmory supplies the cooldown behaviour.
 */
#pragma once

#include "weapons/armories/AbilityArmory.h"

class ArmoryInvisibility final : public AbilityArmory {};
