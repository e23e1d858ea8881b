#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "protocol/client_protocol.pb.h"

// Room-wide identity of a player or an armory object: the owning client's room user id and the
// owner's own number. The wire form is kept equal to the two numbers.
class ObjectId {
public:
    // (0, 0): the form the record pool makes.
    ObjectId();
    ObjectId(std::int32_t networkId, std::int32_t localId);
    explicit ObjectId(const UObjectId& data);

    std::int32_t NetworkId() const { return networkId; }
    void SetNetworkId(std::int32_t value);
    std::int32_t LocalId() const { return localId; }
    void SetLocalId(std::int32_t value);

    const UObjectId& UData() const { return uData; }
    // Copies both numbers of the message into this id in place.
    ObjectId& SetFromUData(const UObjectId& data);

    // (-1, -1): no object.
    static ObjectId Negative();
    static UObjectId UNegative();

    bool Equals(const ObjectId& other) const { return networkId == other.networkId && localId == other.localId; }
    // networkId * -1521134295 + localId + 811948066 in wrapping 32-bit arithmetic.
    std::int32_t GetHashCode() const;

    friend bool operator==(const ObjectId& a, const ObjectId& b) { return a.Equals(b); }
    friend bool operator==(const ObjectId& a, const UObjectId& b) {
        return a.networkId == b.networkid() && a.localId == b.localid();
    }

private:
    std::int32_t networkId = 0;
    std::int32_t localId = 0;
    UObjectId uData;
};

template <>
struct std::hash<ObjectId> {
    std::size_t operator()(const ObjectId& id) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(id.GetHashCode()));
    }
};
