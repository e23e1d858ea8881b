/*
 * Builds and refreshes the record of one user, writing each value to its field and to the matching
 * part of the protobuf message together, so UData can be sent as it stands. Both constructors go
 * through the setters for this reason. SetUserState renews the time stamp that CheckAbsent
 * measures from.
 */
#include "network/NetworkUser.h"

#include "engine/Time.h"

NetworkUser::NetworkUser(const ObjectId& id, const std::string& name, BugControlType type)
    : lastUpdateTime(engine::Time::RealtimeSinceStartup()), controlType(type) {
    SetPlayerId(id);
    SetNickname(name);
    SetKills(0);
    SetDeaths(0);
}

NetworkUser::NetworkUser(const UNetworkUser& data)
    : lastUpdateTime(engine::Time::RealtimeSinceStartup()), controlType(BugControlType::RemotePlayer) {
    SetPlayerId(ObjectId(data.id()));
    SetNickname(data.name());
    SetKills(data.kills());
    SetDeaths(data.deaths());
}

void NetworkUser::SetPlayerId(const ObjectId& id) {
    playerId.SetNetworkId(id.NetworkId());
    playerId.SetLocalId(id.LocalId());
    *uData.mutable_id() = playerId.UData();
}

void NetworkUser::SetKills(std::int32_t value) {
    kills = value;
    uData.set_kills(value);
}

void NetworkUser::SetDeaths(std::int32_t value) {
    deaths = value;
    uData.set_deaths(value);
}

void NetworkUser::SetNickname(const std::string& value) {
    nickname = value;
    uData.set_name(value);
}

void NetworkUser::SetUserState(const UNetworkUser& data) {
    lastUpdateTime = engine::Time::RealtimeSinceStartup();
    SetNickname(data.name());
    SetKills(data.kills());
    SetDeaths(data.deaths());
}

bool NetworkUser::CheckAbsent(double timeOut) const {
    // The comparison is strict: refreshed at 10.0 with a time-out of 5.0, a user is still present
    // at 15.0 and absent just after.
    return lastUpdateTime + timeOut < engine::Time::RealtimeSinceStartup();
}
