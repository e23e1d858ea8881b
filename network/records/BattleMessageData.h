/*
 * Keeps a line of text and its kind beside a protobuf message, hands all three out read-only and
 * leaves changes to the setters.
 */
#pragma once

#include <string>

#include "network/BattleMessageType.h"
#include "protocol/client_protocol.pb.h"

// Network record of a battle message: the whole line to show and its kind.
class BattleMessageData {
public:
    BattleMessageData() = default;
    BattleMessageData(const BattleMessageData&) = delete;
    BattleMessageData& operator=(const BattleMessageData&) = delete;

    const std::string& Message() const { return message; }
    void SetMessage(const std::string& value);
    BattleMessageType MessageType() const { return messageType; }
    void SetMessageType(BattleMessageType value);
    const UBattleMessage& UData() const { return uData; }
    void SetUData(const UBattleMessage& data);

private:
    std::string message;
    // Needs a starting value, since an enum member without one would be indeterminate until
    // SetMessageType runs.
    BattleMessageType messageType = BattleMessageType::Announce;
    UBattleMessage uData;
};
