#pragma once

#include <cstdint>
#include <string>

#include "network/BugControlType.h"
#include "network/ObjectId.h"
#include "protocol/client_protocol.pb.h"

// One participant of the room as the room's user table holds it. The wire form (id, name, kills,
// deaths) is kept equal to the fields.
class NetworkUser {
public:
    // One of this device's own users: no kills or deaths, refreshed now.
    NetworkUser(const ObjectId& playerId, const std::string& name, BugControlType controlType);
    // A user of another client, from its users pack: type RemotePlayer, refreshed now.
    explicit NetworkUser(const UNetworkUser& data);

    const ObjectId& PlayerId() const { return playerId; }
    // Copies the two numbers into the user's own id.
    void SetPlayerId(const ObjectId& id);
    std::int32_t Kills() const { return kills; }
    void SetKills(std::int32_t value);
    std::int32_t Deaths() const { return deaths; }
    void SetDeaths(std::int32_t value);
    const std::string& Nickname() const { return nickname; }
    void SetNickname(const std::string& value);
    BugControlType ControlType() const { return controlType; }
    const UNetworkUser& UData() const { return uData; }
    // Monotonic seconds (engine::Time::RealtimeSinceStartup) of the last refresh.
    double LastUpdateTime() const { return lastUpdateTime; }

    bool IsLocal() const { return controlType != BugControlType::RemotePlayer; }
    // The heartbeat: refreshed now; nickname, kills and deaths from the message, the id kept.
    void SetUserState(const UNetworkUser& data);
    // True once more than timeOut seconds passed since the last refresh. The clock is monotonic,
    // so a jump of the wall clock never makes a user absent.
    bool CheckAbsent(double timeOut) const;

private:
    ObjectId playerId;
    std::int32_t kills = 0;
    std::int32_t deaths = 0;
    std::string nickname;
    double lastUpdateTime = 0.0;
    BugControlType controlType = BugControlType::RemotePlayer;
    UNetworkUser uData;
};
