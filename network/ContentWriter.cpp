/*
 * Writes a ClientProtocolMessage holding one pack directly as bytes. Both public methods give
 * WritePack a field key and an accessor, and it wraps the encoded items in two levels of key,
 * length and bytes.
 */
#include "network/ContentWriter.h"

#include <cstdint>

#include "protocol/WireRules.h"

namespace {

// Keys of the length-delimited fields involved: ClientProtocolMessage.u_p_state_pack (4),
// .u_network_users_pack (5), and each pack's dataArray (1).
constexpr char StatePackKey = 0x22;
// A key is the field number shifted left by 3, plus wire type 2: 5 << 3 | 2 = 0x2a.
constexpr char UsersPackKey = 0x2a;
constexpr char DataArrayKey = 0x0a;

void AppendVarint(std::string& out, std::uint64_t value) {
    // Low seven bits go first, the high bit marking that more follow: 300 becomes 0xAC 0x02.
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

template <class Item, class GetMessage>
std::string WritePack(char packKey, const std::vector<Item>& items, GetMessage message) {
    // Each entry goes through the wire rules, as every other message that leaves the client.
    thread_local std::string entries;
    thread_local std::string entry;
    // The buffer outlives the call on its thread, so the previous pack's bytes must go.
    entries.clear();
    for (const Item& item : items) {
        WireRules::EncodeTo(message(item), entry);
        entries.push_back(DataArrayKey);
        AppendVarint(entries, entry.size());
        entries.append(entry);
    }
    std::string out;
    out.reserve(1 + VarintSize(entries.size()) + entries.size());
    // An empty list still yields two bytes, the key and a zero length.
    out.push_back(packKey);
    AppendVarint(out, entries.size());
    out.append(entries);
    return out;
}

} // namespace

std::string ContentWriter::PlayersStatePack(const std::vector<const PlayerStateData*>& states) {
    return WritePack(StatePackKey, states,
                     [](const PlayerStateData* state) -> const UPlayerState& { return state->UData(); });
}

std::string ContentWriter::NetworkUsersPack(const std::vector<const NetworkUser*>& users) {
    return WritePack(UsersPackKey, users, [](const NetworkUser* user) -> const UNetworkUser& { return user->UData(); });
}
