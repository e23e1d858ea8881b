/*
 * Holds the id of a leaving player beside a protobuf message, both read through const references
 * and changed through the setters.
 */
#pragma once

#include "network/ObjectId.h"
#include "protocol/client_protocol.pb.h"

// Network record of a player leaving the room.
class UserDisconnectData {
public:
    UserDisconnectData();
    UserDisconnectData(const UserDisconnectData&) = delete;
    UserDisconnectData& operator=(const UserDisconnectData&) = delete;

    const ObjectId& Id() const { return id; }
    void SetId(const ObjectId& value);
    // Valid only as long as this record lives.
    const UPlayerDisconnect& UData() const { return uData; }
    void SetUData(const UPlayerDisconnect& message);

private:
    ObjectId id;
    UPlayerDisconnect uData;
};
