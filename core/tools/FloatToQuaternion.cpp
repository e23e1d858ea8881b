/*
 * Sends one float on as a rotation, with unchosen axes held at zero.
 */
#include "core/tools/FloatToQuaternion.h"

void FloatToQuaternion::Set(float value) {
    Target.Invoke(engine::Quaternion::Euler(XAxis ? value : 0.0F, YAxis ? value : 0.0F, ZAxis ? value : 0.0F));
}
