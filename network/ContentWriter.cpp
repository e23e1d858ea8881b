#include "network/ContentWriter.h"

#include <algorithm>
#include <cstdint>

#include <google/protobuf/message_lite.h>

#include "network/RoomData.h"
#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"

namespace {

// Each pack's dataArray (1) and every member of the content are length-delimited fields.
constexpr std::uint32_t LengthDelimited = 2;
constexpr int DataArrayNumber = 1;

void AppendVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

std::size_t VarintSize(std::uint64_t value) {
    std::size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

void AppendKey(std::string& out, int fieldNumber) {
    AppendVarint(out, (static_cast<std::uint32_t>(fieldNumber) << 3) | LengthDelimited);
}

std::size_t EntrySize(std::size_t size) {
    return VarintSize((DataArrayNumber << 3) | LengthDelimited) + VarintSize(size) + size;
}

// Appends the message's field with its cached size (computed by the caller since it last changed).
void AppendMessage(std::string& out, int fieldNumber, const google::protobuf::MessageLite& message) {
    const auto size = static_cast<std::size_t>(message.GetCachedSize());
    AppendKey(out, fieldNumber);
    AppendVarint(out, size);
    const std::size_t at = out.size();
    out.resize(at + size);
    message.SerializeWithCachedSizesToArray(reinterpret_cast<std::uint8_t*>(out.data() + at));
}

// The buffers go round the ring to the broadcast thread and come back in any order, so a pack
// may get a buffer that last held a shot: each is made roomy once, then keeps its memory.
void KeepRoom(std::string& out, std::size_t need) {
    constexpr std::size_t Floor = 1024;
    if (out.capacity() < need) {
        out.reserve(std::max(need * 2, Floor));
    }
}

// The pack as a content member: its entries' sizes are computed (and cached) first, then
// written. `each` calls its argument with every entry's message, in order, and is run twice.
template <class ForEach>
void WritePack(int packNumber, ForEach each, std::string& out) {
    std::size_t body = 0;
    each([&body](const google::protobuf::MessageLite& entry) { body += EntrySize(entry.ByteSizeLong()); });
    out.clear();
    KeepRoom(out, VarintSize(static_cast<std::uint64_t>(packNumber) << 3) + VarintSize(body) + body);
    AppendKey(out, packNumber);
    AppendVarint(out, body);
    each([&out](const google::protobuf::MessageLite& entry) { AppendMessage(out, DataArrayNumber, entry); });
    WireRules::NormalizeEncoded(*ClientProtocolMessage::descriptor(), out);
}

} // namespace

void ContentWriter::PlayersStatePack(const std::vector<const PlayerStateData*>& states, std::string& out) {
    WritePack(
        ClientProtocolMessage::kUPStatePackFieldNumber,
        [&states](auto&& visit) {
            for (const PlayerStateData* state : states) {
                visit(state->UData());
            }
        },
        out);
}

void ContentWriter::NetworkUsersPack(const network::RoomData& room, std::string& out) {
    WritePack(
        ClientProtocolMessage::kUNetworkUsersPackFieldNumber,
        [&room](auto&& visit) { room.ForEachLocalPlayer([&visit](const NetworkUser& user) { visit(user.UData()); }); },
        out);
}

void ContentWriter::Member(int fieldNumber, const google::protobuf::MessageLite& message, std::string& out) {
    const std::size_t size = message.ByteSizeLong();
    out.clear();
    KeepRoom(out, VarintSize(static_cast<std::uint64_t>(fieldNumber) << 3) + VarintSize(size) + size);
    AppendMessage(out, fieldNumber, message);
    WireRules::NormalizeEncoded(*ClientProtocolMessage::descriptor(), out);
}
