/*
 * Writes the text and kind of a battle message to both the fields and the protobuf copy, for local
 * and received data alike.
 */
#include "network/records/BattleMessageData.h"

void BattleMessageData::SetMessage(const std::string& value) {
    message = value;
    uData.set_text(value);
}

void BattleMessageData::SetMessageType(BattleMessageType value) {
    messageType = value;
    uData.set_type(static_cast<std::int32_t>(value));
}

void BattleMessageData::SetUData(const UBattleMessage& data) {
    SetMessage(data.text());
    SetMessageType(static_cast<BattleMessageType>(data.type()));
}
