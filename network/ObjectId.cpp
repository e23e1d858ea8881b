/*
 * Keeps the two numbers of an id and their protobuf message in step by passing each change through
 * the two setters.
 */
#include "network/ObjectId.h"

ObjectId::ObjectId() = default;

ObjectId::ObjectId(std::int32_t networkId_, std::int32_t localId_) {
    SetNetworkId(networkId_);
    SetLocalId(localId_);
}

ObjectId::ObjectId(const UObjectId& data) { SetFromUData(data); }

void ObjectId::SetNetworkId(std::int32_t value) {
    networkId = value;
    uData.set_networkid(value);
}

void ObjectId::SetLocalId(std::int32_t value) {
    localId = value;
    uData.set_localid(value);
}

ObjectId& ObjectId::SetFromUData(const UObjectId& data) {
    SetNetworkId(data.networkid());
    SetLocalId(data.localid());
    return *this;
}

ObjectId ObjectId::Negative() { return ObjectId(-1, -1); }

UObjectId ObjectId::UNegative() {
    UObjectId data;
    data.set_networkid(-1);
    data.set_localid(-1);
    return data;
}

std::int32_t ObjectId::GetHashCode() const {
    // The sum is taken in unsigned arithmetic, which wraps modulo 2^32, because overflow of a
    // signed product would be undefined. For (0, 1) the result is 0 + 1 + 811948066 = 811948067.
    const std::uint32_t hash = static_cast<std::uint32_t>(networkId) * static_cast<std::uint32_t>(-1521134295) +
                               static_cast<std::uint32_t>(localId) + 811948066U;
    return static_cast<std::int32_t>(hash);
}
