/*
 * Checks when the server opens, offers and closes rooms. Tests ask at the lobby port, then compare
 * the returned list with the room count or the printed lines. Asking can itself open a room, so
 * the order of requests, joins and stage changes decides which room a later request gets.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/ServerFixture.h"

using servertest::Client;
using servertest::RawSocket;

namespace {

struct Unfit {
    const char* name;
    messages::GameRoomConditions conditions;
};

// Each case sets one condition that an empty stage-0 room fails: at least one player, stage 1 or
// later, or an upper limit below zero. The other conditions stay unset.
std::vector<Unfit> ConditionsNoNewRoomMeets() {
    std::vector<Unfit> cases(4);
    cases[0].name = "players_min 1";
    cases[0].conditions.set_players_min(1);
    cases[1].name = "stage_min 1";
    cases[1].conditions.set_stage_min(1);
    cases[2].name = "stage_max -1";
    cases[2].conditions.set_stage_max(-1);
    cases[3].name = "players_max -1";
    cases[3].conditions.set_players_max(-1);
    return cases;
}

} // namespace

TEST_F(GameServerTest, ARequestThatNoNewRoomWouldFitOpensNoRoomAndGetsAnEmptyList) {
    RawSocket lobby = RawSocket::ConnectTo(lobbyPort);
    for (const Unfit& unfit : ConditionsNoNewRoomMeets()) {
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(Request(lobby, "b", "1", unfit.conditions).rooms_size(), 0) << unfit.name;
        }
    }
    EXPECT_EQ(RoomCount(), 0U);

    // Once a room meets the conditions, it is offered.
    int port = RoomPort();
    // players_min 1 is met only after this join, as a room just opened has no players.
    Client a = Join(port);
    messages::GameRoomConditions occupied;
    occupied.set_players_min(1);
    messages::GameRoomList list = Request(lobby, "b", "1", occupied);
    ASSERT_EQ(list.rooms_size(), 1);
    EXPECT_EQ(list.rooms(0).port(), port);
}

TEST_F(GameServerTest, ARoomNobodyJoinsClosesAfterTheUnjoinedTimeOutAndAJoinedOneStays) {
    // SetUp has already started a server with default options. It must be stopped first, since
    // assigning a new std::thread over a joinable one ends the process.
    TearDown();
    server::GameServer::Options options;
    options.unjoinedRoomSeconds = 0.2;
    StartServer(options);

    int abandoned = RoomPort("abandoned");
    int joined = RoomPort("joined");
    Client a = Join(joined);
    Client b = Join(joined);
    ASSERT_TRUE(nettest::Eventually([&] { return PrintedLine("room closed 127.0.0.1:" + std::to_string(abandoned)); }));
    EXPECT_FALSE(RawSocket::ConnectTo(abandoned).IsOpen());
    EXPECT_EQ(RoomCount(), 1U);

    // The test clock stays at 0 here, so the time-out runs in real time; 400 ms is twice the 0.2
    // s.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    a.Broadcast("still open");
    EXPECT_EQ(b.Next().broadcast_message().content(), "still open");
    EXPECT_EQ(RoomPort("joined"), joined);
}

TEST_F(GameServerTest, TheRoomListHoldsTheBestRoomsThatFitInOneFrame) {
    // Rooms of a 25,000-byte application id: two fit in one frame, three do not.
    const std::string bundle(25000, 'b');
    std::vector<std::vector<Client>> rooms(3);
    std::vector<int> ports;
    for (int i = 0; i < 3; ++i) {
        int port = RoomPort(bundle);
        ports.push_back(port);
        // The rooms get 2, 3 and 2 players: the middle one must come first, and age must settle
        // the tie between the others.
        for (int joined = 0; joined < (i == 1 ? 3 : 2); ++joined) {
            rooms[i].push_back(Join(port));
        }
        // Stage 1: the next stage-0 request needs a new room.
        messages::GameRoomMessage close;
        close.mutable_set_stage_request()->set_stage(1);
        ASSERT_TRUE(rooms[i].back().Send(close));
        // The marker shows that the stage change has been handled; without this wait the next
        // RoomPort call could be given this same room.
        ExpectNothingBefore(rooms[i].front(), rooms[i].back(), "handled");
    }

    RawSocket lobby = RawSocket::ConnectTo(lobbyPort);
    messages::Packet packet;
    auto* request = packet.mutable_request_game_room();
    request->mutable_props()->set_bundle_id(bundle);
    request->mutable_props()->set_version("1");
    // Present but without limits, so the stage-1 rooms qualify; the stage_max 0 that Request sets
    // by default would leave them out.
    request->mutable_conditions();
    ASSERT_TRUE(lobby.WriteFrame(WireRules::Encode(packet)));
    std::string body;
    ASSERT_TRUE(lobby.ReadFrame(body));
    // Two ids take 50,000 bytes and three take 75,000, against the 65,535 that a two-byte frame
    // length can state.
    EXPECT_LE(body.size(), 0xFFFFU);
    messages::Packet reply;
    ASSERT_TRUE(WireRules::Decode(body, reply));
    const messages::GameRoomList& list = reply.game_room_list();
    ASSERT_EQ(list.rooms_size(), 2);
    EXPECT_EQ(list.rooms(0).port(), ports[1]); // three players
    EXPECT_EQ(list.rooms(1).port(), ports[0]); // two players, the oldest
}

TEST_F(GameServerTest, PastTheRoomCapARequestOpensNoRoomAndTheOpenRoomsStillServe) {
    TearDown();
    server::GameServer::Options options;
    options.maxRooms = 3;
    StartServer(options);

    RawSocket lobby = RawSocket::ConnectTo(lobbyPort);
    // Three different ids, so each request needs a room of its own and the cap of 3 is reached
    // exactly.
    for (const char* bundle : {"a", "b", "c"}) {
        ASSERT_EQ(Request(lobby, bundle).rooms_size(), 1) << bundle;
    }
    EXPECT_EQ(Request(lobby, "d").rooms_size(), 0);
    EXPECT_EQ(RoomCount(), 3U);
    ASSERT_TRUE(nettest::Eventually([&] {
        for (const auto& line : Printed()) {
            if (line.find("3 rooms are open, no new room") != std::string::npos) {
                return true;
            }
        }
        return false;
    }));
    EXPECT_EQ(Request(lobby, "b").rooms_size(), 1) << "a room that is open is still offered";
}
