#pragma once

#include "protocol/client_protocol.pb.h"

// The network outlet of the armory registry, in slot order. The shot records come with the
// weapons; the outlet takes the wire message that each record keeps.
class IArmoryManagerExtension {
public:
    virtual ~IArmoryManagerExtension() = default;

    // Broadcast of a shot created here.
    virtual void SendCreateArmoryObjectData(const UArmoryObjectData& shot) = 0;
    // Broadcast of the end of an armory object here.
    virtual void SendArmoryObjectStateData(const UArmoryObjectState& end) = 0;
};
