#pragma once

#include "battle/IArmoryProvider.h"
#include "engine/Handle.h"

// A weak handle on an armory kept across frames: the armory's component may go with a body
// change. A provider that is no handle target is not kept.
inline engine::Handle<IArmoryProvider> ArmoryHandle(IArmoryProvider* provider) {
    if (auto* owner = dynamic_cast<engine::HandleTarget*>(provider)) {
        return engine::Handle<IArmoryProvider>(provider, *owner);
    }
    return {};
}
