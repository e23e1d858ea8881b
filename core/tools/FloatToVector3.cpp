/*
 * Copies one float into all three components and invokes Target with the vector.
 */
#include "core/tools/FloatToVector3.h"

void FloatToVector3::Set(float value) { Target.Invoke(engine::Vector3{value, value, value}); }
