// The decoders of the lobby, room and in-battle messages with the wire rules. A decoded message
// is what the full reflection passes make of the same bytes, and encodes as the normalised
// message does, to bytes that decode to the same message again, with valid text and no -0.0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"

namespace {

template <class Message>
void Check(std::string_view bytes) {
    Message message;
    if (!WireRules::Decode(bytes, message)) {
        if (message.ByteSizeLong() != 0) {
            std::abort(); // a refused frame leaves nothing behind
        }
        return;
    }
    if (!message.GetReflection()->GetUnknownFields(message).empty()) {
        std::abort();
    }
    // The wire walks agree with the full passes over the parsed message.
    Message reference;
    if (!reference.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        std::abort();
    }
    reference.DiscardUnknownFields();
    WireRules::SanitizeText(reference);
    if (reference.SerializeAsString() != message.SerializeAsString()) {
        std::abort();
    }
    std::string encoded = WireRules::Encode(message);
    reference.CopyFrom(message);
    WireRules::NormalizeNegativeZero(reference);
    if (reference.SerializeAsString() != encoded) {
        std::abort();
    }
    Message again;
    if (!WireRules::Decode(encoded, again) || WireRules::Encode(again) != encoded) {
        std::abort();
    }
    if (WireRules::HasNegativeZero(again)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        Check<messages::Packet>(bytes);
        break;
    case 1:
        Check<messages::GameRoomMessage>(bytes);
        break;
    default:
        Check<ClientProtocolMessage>(bytes);
        break;
    }
    return 0;
}
