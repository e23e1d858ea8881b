/*
 * Holds two object ids beside a protobuf message, readable through const references and changed
 * through the setters.
 */
#pragma once

#include "network/ObjectId.h"
#include "protocol/client_protocol.pb.h"

// Network record of a kill: the killer and the victim.
class KillData {
public:
    KillData();
    KillData(const KillData&) = delete;
    KillData& operator=(const KillData&) = delete;

    const ObjectId& KillerId() const { return killerId; }
    void SetKillerId(const ObjectId& value);
    const ObjectId& VictimId() const { return victimId; }
    void SetVictimId(const ObjectId& value);
    // Refers to the member itself, so copy the message if it must outlive the record.
    const UKillData& UData() const { return uData; }
    void SetUData(const UKillData& message);

private:
    ObjectId killerId;
    ObjectId victimId;
    UKillData uData;
};
