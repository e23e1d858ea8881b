#pragma once

#include <initializer_list>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

// The toolkit's host component: runs frame-stepped routines for plain objects (the fader, the
// music source, the configuration refresh), so that they outlive any screen.
class KestuTools : public engine::Component {
public:
    // The host in the current scene, looked up once and cached; made on a root object of its own
    // when the scene has none.
    static KestuTools& Instance();

    // Starts a routine on the host object; its first segment runs before this returns.
    static engine::RoutineHandle RunRoutine(engine::Routine routine);
    // Stops a routine started by RunRoutine (an ended or empty handle is ignored).
    static void EndRoutine(const engine::RoutineHandle& handle);

    // Bit (layer modulo 32) set for every layer; with exclude, the complement of that mask.
    static int CreateLayerMask(bool exclude, std::initializer_list<int> layers);
    template <class... Layers>
    static int CreateLayerMask(bool exclude, Layers... layers) {
        return CreateLayerMask(exclude, {static_cast<int>(layers)...});
    }

private:
    static engine::Handle<KestuTools> instance;
};
