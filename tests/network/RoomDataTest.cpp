/*
 * Exercises the state a client keeps about a room, with no socket involved: the round clock, the
 * user list and its id numbering, the absence check, the manager's identity and the current map.
 * Fixture tests get a fresh room and a hand-driven clock, so elapsed times are exact and nothing
 * sleeps. Values go in through the room's own calls or through messages built in place, and are
 * read back as local objects and as outgoing messages. The last test stands apart and checks that
 * queued pool records are released when their room is destroyed.
 */
#include <vector>

#include <gtest/gtest.h>

#include "network/NetworkManager.h"
#include "network/RoomData.h"
#include "network/VXRExtensions.h"
#include "tests/network/RoomTestSupport.h"

using RoomData = NetworkManager::RoomData;
using BattleTime = NetworkManager::RoomData::BattleTime;

namespace {

UNetworkUser RemoteUser(std::int32_t networkId, std::int32_t localId, const std::string& name) {
    UNetworkUser user;
    user.mutable_id()->set_networkid(networkId);
    user.mutable_id()->set_localid(localId);
    user.set_name(name);
    return user;
}

// Keeps the order of the input, so the expectations pin down the order of a user list and not just
// its members.
std::vector<ObjectId> Ids(const std::vector<NetworkUser*>& users) {
    std::vector<ObjectId> ids;
    ids.reserve(users.size());

    for (const NetworkUser* user : users) {
        ids.push_back(user->PlayerId());
    }
    return ids;
}

class RoomDataTest : public ::testing::Test {
protected:
    // Declared before the room, so it is constructed first and destroyed after it.
    roomtest::ScopedManualClock clock;
    RoomData room;
};

} // namespace

TEST_F(RoomDataTest, BattleTimeWithTheDefaults) {
    BattleTime& time = room.Time();
    EXPECT_FALSE(time.IsActive());
    EXPECT_EQ(time.WarmingTime(), 10);
    EXPECT_EQ(time.RoundTime(), 180);
    EXPECT_EQ(time.CloseTimeout(), 5);
    time.UpdateTime();
    EXPECT_EQ(time.TimeElapsed(), 0.0);

    time.SetStartTimeNow();
    EXPECT_TRUE(time.IsActive());
    struct Case {
        double after;
        double warming;
        double battle;
        bool readyToClose;
    };
    // With a warm-up of 10 and a round of 180, at 12 s the warm-up reads 10 - 12 = -2 and the
    // battle 10 + 180 - 12 = 178. During the warm-up Battle() gives the same value as Warming(), 7
    // at 3 s. Closing is allowed once the 5 s timeout has passed: not at 3 s, but at 6 s.
    const std::vector<Case> cases = {
        {3.0, 7.0, 7.0, false},
        {6.0, 4.0, 4.0, true},
        {12.0, -2.0, 178.0, true},
        {191.0, -181.0, -1.0, true},
    };
    double now = 0.0;
    for (const Case& c : cases) {
        // The cases hold absolute times while Advance takes a step, so going from 3 to 6 advances
        // by 3.
        clock.Advance(c.after - now);
        now = c.after;
        EXPECT_DOUBLE_EQ(time.Warming(), c.warming) << c.after;
        EXPECT_DOUBLE_EQ(time.Battle(), c.battle) << c.after;
        EXPECT_EQ(time.IsReadyToClose(), c.readyToClose) << c.after;
        // Warming and Battle above were already current; TimeElapsed and the outgoing message are
        // checked after this call has stored the new elapsed time.
        time.UpdateTime();
        EXPECT_DOUBLE_EQ(time.TimeElapsed(), c.after);
        EXPECT_DOUBLE_EQ(time.UData().roundstarttime(), c.after);
    }
}

TEST_F(RoomDataTest, BattleTimeFromAMessage) {
    // Moved off zero so that a start 20 s in the past falls at 80 s on this clock, not below zero.
    clock.Advance(100.0);
    URoomBattleTime message;
    message.set_roundstarttime(20.0);
    message.set_roundtime(60);
    message.set_warmingtime(30);
    message.set_closetime(4);
    BattleTime& time = room.Time();
    time.SetTime(message);
    EXPECT_TRUE(time.IsActive());
    EXPECT_EQ(time.RoundTime(), 60);
    // The start is now - 20: 10 s of warm-up are left.
    EXPECT_DOUBLE_EQ(time.Warming(), 10.0);
    clock.Advance(1.5);
    time.UpdateTime();
    EXPECT_DOUBLE_EQ(time.TimeElapsed(), 21.5);

    // An absent elapsed time is a round that starts now.
    time.SetTime(URoomBattleTime());
    // The empty message has no warm-up either, so 0 - 0 = 0 is left.
    EXPECT_DOUBLE_EQ(time.Warming(), 0.0);

    // Conversion copies the numbers but starts nothing: the elapsed 20 s is there, yet the clock
    // is not active.
    const BattleTime converted = VXRExtensions::ConvertLocal(message);
    EXPECT_FALSE(converted.IsActive());
    EXPECT_DOUBLE_EQ(converted.TimeElapsed(), 20.0);
    EXPECT_EQ(converted.CloseTimeout(), 4);
}

TEST_F(RoomDataTest, BattleTimeIgnoresWallClockJumps) {
    BattleTime& time = room.Time();
    time.SetStartTimeNow();
    // Only the UTC reading jumps. The warm-up must lose just the 2 s advanced below, 10 - 2 = 8,
    // not five hours.
    clock.Clock().SetUtc(clock.Clock().UtcNow() + std::chrono::hours(5));
    clock.Advance(2.0);
    EXPECT_DOUBLE_EQ(time.Warming(), 8.0);
}

TEST_F(RoomDataTest, ARestartedClockTravelsAsItsOwnElapsedTime) {
    BattleTime& time = room.Time();
    time.SetStartTimeNow();
    clock.Advance(30.0);
    time.UpdateTime();
    EXPECT_DOUBLE_EQ(time.UData().roundstarttime(), 30.0);
    time.SetStartTimeNow(); // a new round: nothing of the old one travels
    // Zero before any further UpdateTime: the restart itself clears the stored elapsed time.
    EXPECT_DOUBLE_EQ(time.UData().roundstarttime(), 0.0);
    clock.Advance(1.5);
    time.UpdateTime();
    EXPECT_DOUBLE_EQ(time.UData().roundstarttime(), 1.5);
}

TEST_F(RoomDataTest, OwnUsersGetRunningLocalIds) {
    NetworkUser& human = room.RegisterLocalPlayer(7, "Me", BugControlType::LocalPlayer);
    EXPECT_EQ(human.PlayerId(), ObjectId(7, 1));
    EXPECT_EQ(room.RegisterLocalPlayer(7, "BotA", BugControlType::AI).PlayerId(), ObjectId(7, 2));
    EXPECT_EQ(room.RegisterLocalPlayer(7, "BotB", BugControlType::AI).PlayerId(), ObjectId(7, 3));
    // The human stays the local user after the bots are registered, and the manager reports the
    // same id.
    ASSERT_TRUE(room.LocalUserId().has_value());
    EXPECT_EQ(*room.LocalUserId(), ObjectId(7, 1));
    ASSERT_NE(room.LocalPlayer(), nullptr);
    EXPECT_EQ(room.LocalPlayer()->Nickname(), "Me");
    ASSERT_TRUE(room.Manager().LocalPlayerId().has_value());
    EXPECT_EQ(*room.Manager().LocalPlayerId(), ObjectId(7, 1));

    UNetworkUsersPack pack = room.UsersPack();
    ASSERT_EQ(pack.dataarray_size(), 3);
    EXPECT_EQ(pack.dataarray(0).name(), "Me");
    EXPECT_EQ(pack.dataarray(2).id().localid(), 3);

    room.UnregisterPlayer(ObjectId(7, 2));
    NetworkUser* found = nullptr;
    EXPECT_FALSE(room.TryGetPlayer(ObjectId(7, 2), found));
    EXPECT_EQ(room.UsersPack().dataarray_size(), 2);
    // The freed id 2 is not given out again, so a late record naming (7, 2) cannot be taken for
    // BotC.
    EXPECT_EQ(room.RegisterLocalPlayer(7, "BotC", BugControlType::AI).PlayerId(), ObjectId(7, 4));
    EXPECT_EQ(room.GetLocalPlayersIds(), (std::vector<ObjectId>{ObjectId(7, 1), ObjectId(7, 3), ObjectId(7, 4)}));
}

// An id already taken (here by a stray remote entry) is skipped rather than handed out again.
TEST_F(RoomDataTest, RegisterLocalPlayerSkipsTakenIds) {
    NetworkUser* stray = nullptr;
    // False means the id was new; the user is registered and the pointer filled all the same.
    EXPECT_FALSE(room.TryRegisterRemotePlayer(RemoteUser(7, 1, "Stray"), stray));
    EXPECT_EQ(room.RegisterLocalPlayer(7, "Me", BugControlType::LocalPlayer).PlayerId(), ObjectId(7, 2));
    EXPECT_EQ(room.RegisterLocalPlayer(7, "Bot", BugControlType::AI).PlayerId(), ObjectId(7, 3));
    EXPECT_EQ(room.NetworkPlayerCount(), 3);
    // Read through the pointer obtained before two more registrations, which must leave it valid.
    EXPECT_EQ(stray->Nickname(), "Stray");
}

TEST_F(RoomDataTest, RemoteUsersAndFilters) {
    room.RegisterLocalPlayer(7, "Me", BugControlType::LocalPlayer);
    NetworkUser* user = nullptr;
    EXPECT_FALSE(room.TryRegisterRemotePlayer(RemoteUser(3, 1, "Far"), user));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->ControlType(), BugControlType::RemotePlayer);
    NetworkUser* again = nullptr;
    // True means the id was already known. The pointer then leads to the existing user, and the
    // name in the message is not applied.
    EXPECT_TRUE(room.TryRegisterRemotePlayer(RemoteUser(3, 1, "Renamed"), again));
    EXPECT_EQ(again, user);
    EXPECT_EQ(user->Nickname(), "Far");
    room.RegisterLocalPlayer(7, "Bot", BugControlType::AI);

    EXPECT_EQ(room.GetPlayersCount(), 3);
    // Users come in the order of registration. With true only this client's users remain, bots
    // included; with false only the remote ones.
    EXPECT_EQ(Ids(room.GetPlayers()), (std::vector<ObjectId>{ObjectId(7, 1), ObjectId(3, 1), ObjectId(7, 2)}));
    EXPECT_EQ(Ids(room.GetPlayers(true)), (std::vector<ObjectId>{ObjectId(7, 1), ObjectId(7, 2)}));
    EXPECT_EQ(Ids(room.GetPlayers(false)), (std::vector<ObjectId>{ObjectId(3, 1)}));
    EXPECT_EQ(room.UsersPack().dataarray_size(), 2); // remote users never enter the pack

    room.AddPlayerKillPoint(ObjectId(7, 2));
    room.AddPlayerDeathPoint(ObjectId(7, 2));
    room.AddPlayerDeathPoint(ObjectId(7, 2));
    // The bot is at index 1 here, not 2, because the remote user registered before it is left out
    // of the pack.
    EXPECT_EQ(room.UsersPack().dataarray(1).kills(), 1);
    EXPECT_EQ(room.UsersPack().dataarray(1).deaths(), 2);

    room.UnregisterPlayer(ObjectId(3, 1));
    // Removing an id that is already gone changes nothing: the count goes from 3 to 2 once.
    room.UnregisterPlayer(ObjectId(3, 1));
    EXPECT_EQ(room.GetPlayersCount(), 2);
}

TEST_F(RoomDataTest, AbsentPlayersAreRemoteOnly) {
    room.RegisterLocalPlayer(7, "Me", BugControlType::LocalPlayer);
    NetworkUser* quiet = nullptr;
    NetworkUser* chatty = nullptr;
    room.TryRegisterRemotePlayer(RemoteUser(3, 1, "Quiet"), quiet);
    room.TryRegisterRemotePlayer(RemoteUser(4, 1, "Chatty"), chatty);
    EXPECT_DOUBLE_EQ(room.AbsentTimeout(), 5.0);

    clock.Advance(4.0);
    // Renews Chatty's update time at 4 s. At 5.5 s Quiet has been silent for 5.5 s, over the limit
    // of 5, and Chatty for only 1.5 s.
    chatty->SetUserState(RemoteUser(4, 1, "Chatty"));
    clock.Advance(1.5);
    std::vector<ObjectId>& absent = room.GetAbsentPlayers();
    EXPECT_EQ(absent, (std::vector<ObjectId>{ObjectId(3, 1)}));
    // The list is handed out by reference and emptied here. Quiet shows up again below because
    // being absent does not unregister a user.
    absent.clear();

    clock.Advance(100.0);
    EXPECT_EQ(room.GetAbsentPlayers(), (std::vector<ObjectId>{ObjectId(3, 1), ObjectId(4, 1)}));
}

TEST_F(RoomDataTest, ManagerIsMe) {
    RoomData::RoomManager& manager = room.Manager();
    EXPECT_FALSE(manager.IsMe()); // (-1, -1) and no local player yet
    EXPECT_FALSE(manager.IsKnown());
    room.RegisterLocalPlayer(5, "Me", BugControlType::LocalPlayer);
    // Having a local player is not enough: the manager's id is still (-1, -1).
    EXPECT_FALSE(manager.IsMe());
    UObjectId id;
    id.set_networkid(5);
    id.set_localid(1);
    manager.SetManagerId(id);
    EXPECT_TRUE(manager.IsMe());
    EXPECT_TRUE(manager.IsKnown());
    // The local id still matches, so the differing network id alone decides.
    id.set_networkid(6);
    manager.SetManagerId(id);
    EXPECT_FALSE(manager.IsMe());
}

TEST_F(RoomDataTest, MapFollowsItsMessage) {
    RoomData::BattleMap& map = room.Map();
    EXPECT_EQ(map.Id(), 0);
    URoomMap message;
    message.set_mapid(4);
    map.SetId(message);
    EXPECT_EQ(map.Id(), 4);
    EXPECT_EQ(map.UData().mapid(), 4);
    EXPECT_EQ(VXRExtensions::ConvertLocal(message).Id(), 4);
}

TEST(RoomDataPoolTest, QueuedRecordsGoBackToThePoolWithTheRoom) {
    PoolManager& pool = NetworkManager::ProtocolPool();
    PoolObject<KillData>* kill = pool.Get<KillData>();
    {
        RoomData room;
        // The queue holds the record by pointer; the room gives it back when it is destroyed at
        // the end of this scope.
        room.IncomingMessages().KillData.push_back(kill);
    }
    // Getting the same address again shows that the record came back. Had the room kept it, the
    // pool would have supplied a different one.
    EXPECT_EQ(pool.Get<KillData>(), kill);
    kill->Return();
}
