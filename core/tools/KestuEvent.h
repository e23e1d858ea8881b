/*
 * Names event types by the value their listeners receive; all are aliases of the engine's event
 * template and add no behaviour.
 */
#pragma once

#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {
// A declaration is enough, since the sprite event passes only a pointer.
class Sprite;
}

// An event that a template wires to its listeners.
template <class... Args>
using KestuEvent = engine::Event<Args...>;

using KestuEventVoid = KestuEvent<>;
using KestuEventFloat = KestuEvent<float>;
using KestuEventInt = KestuEvent<int>;
using KestuEventVector3 = KestuEvent<engine::Vector3>;
using KestuEventColor = KestuEvent<engine::Color>;
using KestuEventQuaternion = KestuEvent<engine::Quaternion>;
using KestuEventSprite = KestuEvent<const engine::Sprite*>;
