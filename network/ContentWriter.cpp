/*
 * Builds length-delimited protobuf fields by hand, in two passes over the same items. The first
 * pass measures each message, the second writes keys, lengths and bodies into one string reserved
 * at its final size. Both public functions differ only in the outer key and in how an item yields
 * its message.
 */
#include "network/ContentWriter.h"

#include <cstdint>

#include <google/protobuf/message_lite.h>

namespace {

// Keys of the length-delimited fields involved: ClientProtocolMessage.u_p_state_pack (4),
// .u_network_users_pack (5), and each pack's dataArray (1).
constexpr char StatePackKey = 0x22;
constexpr char UsersPackKey = 0x2a;
constexpr char DataArrayKey = 0x0a;

// Writes seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes
// 0xAC 0x02.
void AppendVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// Must agree with AppendVarint byte for byte. It starts at 1 because zero still takes a byte.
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
    std::size_t body = 0;
    std::vector<std::size_t> sizes;
    sizes.reserve(items.size());
    for (const Item& item : items) {
        const std::size_t size = message(item).ByteSizeLong();
        sizes.push_back(size);
        // Key byte, length and message: an entry of 200 bytes adds 1 + 2 + 200 = 203.
        body += 1 + VarintSize(size) + size;
    }
    std::string out;
    out.reserve(1 + VarintSize(body) + body);
    // With no items, body is 0 and the result is just the key and a zero byte.
    out.push_back(packKey);
    AppendVarint(out, body);
    for (std::size_t i = 0; i < items.size(); ++i) {
        out.push_back(DataArrayKey);
        AppendVarint(out, sizes[i]);
        const std::size_t at = out.size();
        out.resize(at + sizes[i]);
        // The sizes were just computed and cached by ByteSizeLong; nothing changed since.
        message(items[i]).SerializeWithCachedSizesToArray(reinterpret_cast<std::uint8_t*>(out.data() + at));
    }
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
