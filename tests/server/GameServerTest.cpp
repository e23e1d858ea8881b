/*
 * Drives a running game server through real sockets: a client asks the lobby for a room, joins at
 * the port it is given, and then checks what the room relays, grants, refuses or logs. Frames on
 * both kinds of connection are a two-byte length, high byte first, and a protobuf body. Silence is
 * tested without waiting: ExpectNothingBefore has one client send a marker that must be the next
 * thing the other receives. This works because the server takes a connection's frames in order, so
 * the marker also shows that the sender's earlier frames were handled. Lock expiry follows the
 * test's own clock, now.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>

#include "tests/server/ServerFixture.h"

using servertest::Client;
using servertest::Hex;
using servertest::RawSocket;
using servertest::ToHex;

TEST_F(GameServerTest, PrintsTheLobbyEndpointFirstAndEachRoomWhenItOpens) {
    int port = RoomPort();
    std::vector<std::string> lines = Printed();
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[0], "lobby listening on 127.0.0.1:" + std::to_string(lobbyPort));
    EXPECT_EQ(lines[1], "room listening on 127.0.0.1:" + std::to_string(port));
}

TEST_F(GameServerTest, RequestsAreMatchedOnBundleVersionAndStage) {
    RawSocket lobby = RawSocket::ConnectTo(lobbyPort);
    messages::GameRoomList first = Request(lobby);
    ASSERT_EQ(first.rooms_size(), 1);
    const messages::GameRoomProps& room = first.rooms(0);
    EXPECT_EQ(room.address(), "127.0.0.1");
    EXPECT_EQ(room.bundle_id(), "b");
    EXPECT_EQ(room.version(), "1");
    EXPECT_EQ(room.stage(), 0);

    // The same request again must find the open room instead of opening a second one; only a
    // different version or bundle gets another port.
    messages::GameRoomList again = Request(lobby);
    ASSERT_EQ(again.rooms_size(), 1);
    EXPECT_EQ(again.rooms(0).port(), room.port());

    messages::GameRoomList otherVersion = Request(lobby, "b", "2");
    ASSERT_EQ(otherVersion.rooms_size(), 1);
    EXPECT_NE(otherVersion.rooms(0).port(), room.port());
    messages::GameRoomList otherBundle = Request(lobby, "c", "1");
    ASSERT_EQ(otherBundle.rooms_size(), 1);
    EXPECT_NE(otherBundle.rooms(0).port(), room.port());
    EXPECT_NE(otherBundle.rooms(0).port(), otherVersion.rooms(0).port());
}

TEST_F(GameServerTest, StageOneTakesTheRoomOutOfStageMaxZeroLists) {
    int port = RoomPort();
    Client manager = Join(port);
    Client other = Join(port);
    messages::GameRoomMessage close;
    close.set_userid(manager.id);
    close.mutable_set_stage_request()->set_stage(1);
    ASSERT_TRUE(manager.Send(close));
    ExpectNothingBefore(other, manager, "sync"); // the stage request has been handled

    RawSocket lobby = RawSocket::ConnectTo(lobbyPort);
    // This request accepts stage 0 only. The room at stage 1 no longer fits, so a new room is
    // opened and listed alone.
    messages::GameRoomList list = Request(lobby);
    ASSERT_EQ(list.rooms_size(), 1);
    EXPECT_NE(list.rooms(0).port(), port);
    EXPECT_EQ(list.rooms(0).stage(), 0);

    // Without the stage limit both rooms match: the first one, now at stage 1 with its two
    // players, and the one the request above opened.
    messages::GameRoomList unbounded = Request(lobby, "b", "1", false);
    ASSERT_EQ(unbounded.rooms_size(), 2);
    EXPECT_EQ(unbounded.rooms(0).port(), port);
    EXPECT_EQ(unbounded.rooms(0).stage(), 1);
    EXPECT_EQ(unbounded.rooms(0).active_players(), 2);
}

TEST_F(GameServerTest, UserIdsStartAtOneAndAreNeverReused) {
    int port = RoomPort();
    Client a = Join(port);
    Client b = Join(port);
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(b.id, 2);
    // The id 2 is free again from here on, yet the next client must get 3.
    b.socket.Close();
    Client c = Join(port);
    EXPECT_EQ(c.id, 3);
    // Nobody has claimed a variable in this room, so the set sent on joining is empty.
    EXPECT_EQ(a.joinVariables.variables_size(), 0);
}

TEST_F(GameServerTest, UserEnteredIsTheFirstFrameOnTheWire) {
    int port = RoomPort();
    RawSocket raw = RawSocket::ConnectTo(port);
    // Six bytes are the two of the length and the four it announces. The frame after it is the
    // room's variables, sent even when there are none.
    EXPECT_EQ(ToHex(raw.Read(6)), "00 04 1a 02 08 01");
    EXPECT_EQ(ToHex(raw.Read(2)), "00 02");
    EXPECT_EQ(ToHex(raw.Read(2)), "3a 00");
}

TEST_F(GameServerTest, FirstUserIdOption) {
    // The fixture's server has to end before one with other options takes its place. googletest
    // calls TearDown once more after the test, so it must bear being run twice.
    TearDown();
    server::GameServer::Options options;
    options.firstUserId = 40;
    StartServer(options);
    int port = RoomPort();
    Client first = Join(port);
    Client second = Join(port);
    EXPECT_EQ(first.id, 40);
    EXPECT_EQ(second.id, 41);
}

TEST_F(GameServerTest, BroadcastsAndCommandsReachTheOthersWithTheSendersId) {
    int port = RoomPort();
    Client a = Join(port);
    Client b = Join(port);
    Client c = Join(port);

    a.Broadcast(Hex("22 00"), 77); // a wrong claimed id is replaced by the sender's
    for (Client* receiver : {&b, &c}) {
        messages::GameRoomMessage got = receiver->Next();
        EXPECT_EQ(got.userid(), a.id);
        EXPECT_EQ(got.broadcast_message().content(), Hex("22 00"));
    }

    messages::GameRoomMessage sync;
    sync.set_command(messages::SyncRequest);
    ASSERT_TRUE(b.Send(sync));
    for (Client* receiver : {&a, &c}) {
        messages::GameRoomMessage got = receiver->Next();
        EXPECT_EQ(got.userid(), b.id);
        ASSERT_EQ(got.message_content_case(), messages::GameRoomMessage::kCommand);
        EXPECT_EQ(got.command(), messages::SyncRequest);
    }
    // No echo to the senders.
    c.Broadcast("marker");
    EXPECT_EQ(a.Next().broadcast_message().content(), "marker");
    EXPECT_EQ(b.Next().broadcast_message().content(), "marker");
}

TEST_F(GameServerTest, DirectMessageReachesOnlyItsAddressee) {
    int port = RoomPort();
    Client a = Join(port);
    Client b = Join(port);
    Client c = Join(port);
    messages::GameRoomMessage direct;
    direct.mutable_direct_message()->set_user_id(c.id);
    direct.mutable_direct_message()->set_content("hi");
    ASSERT_TRUE(a.Send(direct));
    messages::GameRoomMessage got = c.Next();
    EXPECT_EQ(got.userid(), a.id);
    EXPECT_EQ(got.direct_message().content(), "hi");
    // The addressee sends the marker, so b would have seen a stray copy of the direct message
    // first.
    ExpectNothingBefore(b, c, "marker");
}

TEST_F(GameServerTest, ManagerLockIsGrantedRenewedRefusedAndExpires) {
    int port = RoomPort();
    Client a = Join(port);
    Client b = Join(port);
    const std::string va = Hex("08 01 10 01");
    const std::string vb = Hex("08 02 10 01");

    // Free: granted, and everyone hears of it.
    a.Claim(va, 4.0F);
    for (Client* receiver : {&a, &b}) {
        messages::GameRoomMessage got = receiver->Next();
        ASSERT_EQ(got.message_content_case(), messages::GameRoomMessage::kRoomVariables);
        EXPECT_EQ(WireRules::Variables(got.room_variables()).at("ManagerId"), va);
    }

    // Held by another: refused silently. (Each marker also proves the claim before it was handled.)
    now = 1.0;
    b.Claim(vb, 4.0F);
    // Both directions are checked, since a refusal must reach neither the holder nor the claimant.
    ExpectNothingBefore(a, b, "m1");
    ExpectNothingBefore(b, a, "m2");

    // Renewed by its holder at 3 s: locked until 7 s; no change, no report.
    now = 3.0;
    a.Claim(va, 4.0F);
    ExpectNothingBefore(b, a, "m3");
    // 6.5 is still inside the renewed lock, which ends at 3 + 4 = 7, so b is refused once more; at
    // 7.5 the same claim succeeds.
    now = 6.5;
    b.Claim(vb, 4.0F);
    ExpectNothingBefore(a, b, "m4");
    ExpectNothingBefore(b, a, "m5");

    // Expired: granted to the next claimant.
    now = 7.5;
    b.Claim(vb, 4.0F);
    for (Client* receiver : {&a, &b}) {
        messages::GameRoomMessage got = receiver->Next();
        ASSERT_EQ(got.message_content_case(), messages::GameRoomMessage::kRoomVariables);
        EXPECT_EQ(WireRules::Variables(got.room_variables()).at("ManagerId"), vb);
    }

    // A newcomer is told the current value on joining.
    Client c = Join(port);
    EXPECT_EQ(WireRules::Variables(c.joinVariables).at("ManagerId"), vb);
}

TEST_F(GameServerTest, MalformedFrameClosesOnlyItsSender) {
    int port = RoomPort();
    Client bad = Join(port);
    Client a = Join(port);
    Client b = Join(port);

    // The frame itself is complete, but its body announces five bytes and only one follows, so it
    // is the protobuf parse that fails.
    ASSERT_TRUE(bad.socket.WriteFrame(Hex("1a 05 0a")));
    EXPECT_TRUE(bad.socket.ReadsEnd());

    a.Broadcast("still here");
    EXPECT_EQ(b.Next().broadcast_message().content(), "still here");

    RawSocket badLobby = RawSocket::ConnectTo(lobbyPort);
    ASSERT_TRUE(badLobby.WriteFrame(Hex("0a 09")));
    EXPECT_TRUE(badLobby.ReadsEnd());
    // A new lobby connection still gets the same room, so neither bad frame disturbed the lobby or
    // closed the room.
    RawSocket lobby = RawSocket::ConnectTo(lobbyPort);
    EXPECT_EQ(Request(lobby).rooms(0).port(), port);
}

// A broadcast whose frame body is `size` bytes once it carries `userId`.
static messages::GameRoomMessage BroadcastOfSize(int userId, std::size_t size) {
    messages::GameRoomMessage message;
    message.set_userid(userId);
    std::string content;
    message.mutable_broadcast_message()->set_content(content);
    // Only a first guess: the length fields inside the message take more bytes as the content
    // grows, so the result can come out too long.
    content.resize(size - WireRules::Encode(message).size());
    while (true) {
        message.mutable_broadcast_message()->set_content(content);
        std::size_t encoded = WireRules::Encode(message).size();
        if (encoded == size) {
            return message;
        }
        // Takes off the excess: 3002 bytes for a target of 3000 shortens the content by 2. If the
        // message came out too short, the unsigned difference wraps and the same line lengthens
        // the content.
        content.resize(content.size() - (encoded - size));
    }
}

TEST_F(GameServerTest, TheLargestFrameIsTakenAndRelayedAndOneThatGrowsPastItIsDroppedWithALogLine) {
    int port = RoomPort();
    Client sender = Join(port);
    Client receiver = Join(port);

    // 0xFFFF is the most a two-byte length can state. The message already carries the sender's id,
    // so stamping it leaves the size unchanged.
    messages::GameRoomMessage largest = BroadcastOfSize(sender.id, 0xFFFF);
    ASSERT_TRUE(sender.Send(largest));
    std::string body;
    ASSERT_TRUE(receiver.socket.ReadFrame(body));
    EXPECT_EQ(body.size(), 0xFFFFU);
    EXPECT_EQ(servertest::Decoded(body).broadcast_message().content(), largest.broadcast_message().content());

    // The largest frame without an id grows past it once the server stamps the sender's id.
    ASSERT_TRUE(sender.Send(BroadcastOfSize(0, 0xFFFF)));
    ExpectNothingBefore(receiver, sender, "marker");
    // An id of 0 takes no bytes in the encoding, while the stamped id 1 takes two: 65535 + 2 =
    // 65537. The line names the receiver's connection, because the frame is dropped on its way
    // out, not on arrival.
    const std::string dropped = "room:" + std::to_string(port) + "#" + std::to_string(receiver.id) +
                                ": outgoing message of 65537 bytes exceeds the largest frame (65535), not sent";
    std::vector<std::string> lines = Printed();
    EXPECT_NE(std::find(lines.begin(), lines.end(), dropped), lines.end());
}

TEST_F(GameServerTest, AFrameThatArrivesInPiecesIsReadWhole) {
    int port = RoomPort();
    Client sender = Join(port);
    Client receiver = Join(port);
    messages::GameRoomMessage message = BroadcastOfSize(sender.id, 3000);
    std::string body = WireRules::Encode(message);
    // 0b b8 is 3000, the length of the body, which makes the whole frame 3002 bytes.
    std::string frame = Hex("0b b8") + body;
    // The cuts fall inside the length, right after it, after the first body byte and in the middle
    // of the body: the pieces are bytes 0, 1 and 2 alone, then 3 to 1499, then 1500 to the end.
    for (std::size_t at : {0, 1, 2, 3, 1500}) {
        std::size_t next = at == 1500 ? frame.size() : (at == 3 ? 1500 : at + 1);
        ASSERT_TRUE(sender.socket.Write(frame.substr(at, next - at)));
        // The pause makes it likely that each piece arrives as a read of its own; without it TCP
        // could join them.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(receiver.Next().broadcast_message().content(), message.broadcast_message().content());
}

// Frames that arrive in one piece are taken one by one and in order; those behind a frame that
// closes their sender are dropped with it.
TEST_F(GameServerTest, FramesThatArriveTogetherAreTakenInOrderUntilOneClosesTheSender) {
    int port = RoomPort();
    Client sender = Join(port);
    Client receiver = Join(port);
    Client other = Join(port);
    auto broadcast = [&](const std::string& content) {
        messages::GameRoomMessage message;
        message.set_userid(sender.id);
        message.mutable_broadcast_message()->set_content(content);
        return nettest::Framed(WireRules::Encode(message));
    };
    // One write holds five frames: a broadcast, an empty frame that is skipped, a second
    // broadcast, a malformed frame that closes the sender, and a third broadcast that must never
    // be relayed.
    ASSERT_TRUE(sender.socket.Write(broadcast("one") + Hex("00 00") + broadcast("two") +
                                    nettest::Framed(Hex("1a 05 0a")) + broadcast("three")));
    EXPECT_EQ(receiver.Next().broadcast_message().content(), "one");
    EXPECT_EQ(receiver.Next().broadcast_message().content(), "two");
    EXPECT_TRUE(sender.socket.ReadsEnd());
    // The sender is gone, so another client sends the marker; "three" would have arrived ahead of
    // it.
    ExpectNothingBefore(receiver, other, "after");
}

TEST_F(GameServerTest, EmptyFramesAndOtherContentAreIgnored) {
    int port = RoomPort();
    Client a = Join(port);
    Client b = Join(port);
    ASSERT_TRUE(a.socket.Write(Hex("00 00")));
    messages::GameRoomMessage onlyId;
    onlyId.set_userid(a.id);
    ASSERT_TRUE(a.Send(onlyId));
    // The marker comes from a, so its arrival also shows that neither frame cost a its connection.
    ExpectNothingBefore(b, a, "marker");
}

TEST_F(GameServerTest, RoomClosesWhenItsLastClientLeaves) {
    int port = RoomPort();
    {
        // Both clients leave at the end of this block, when their sockets are destroyed.
        Client a = Join(port);
        Client b = Join(port);
    }
    // The server notices the closed sockets in its own time, so the line is polled for instead of
    // being expected at once.
    ASSERT_TRUE(nettest::Eventually([&] { return PrintedLine("room closed 127.0.0.1:" + std::to_string(port)); }));
    EXPECT_NE(RoomPort(), port);
}

TEST(GameServerFramesLogTest, EveryFrameInAndOutIsLoggedInHex) {
    std::string path = ::testing::TempDir() + "bugarena-frames-" + std::to_string(::getpid()) + ".log";
    asio::io_context io;
    server::GameServer::Options options;
    options.framesLog = path;
    // This server is built by hand for its log file and a clock that stands at 1.25, which makes
    // the time at the start of each log line predictable.
    server::GameServer gameServer(
        io, options, [] { return 1.25; }, [](const std::string&) {});
    std::string error;
    ASSERT_TRUE(gameServer.Start(error)) << error;
    // Start comes before run(), because an io_context with no pending work returns from run() at
    // once.
    std::thread thread([&] { io.run(); });
    {
        RawSocket lobby = RawSocket::ConnectTo(gameServer.LobbyPort());
        ASSERT_TRUE(lobby.Write(Hex("00 0e 0a 0c 0a 06 0a 01 78 12 01 31 12 02 10 00")));
        // Waiting for the reply ensures that a frame has gone each way before the server is
        // stopped.
        std::string body;
        ASSERT_TRUE(lobby.ReadFrame(body));
    }
    // Posted so that Stop runs on the thread that runs the server, not beside its handlers.
    asio::post(io, [&] {
        gameServer.Stop();
        io.stop();
    });
    thread.join();

    // The server object still exists here, so its log lines must have reached the file by the time
    // Stop is done, not only on destruction.
    std::ifstream file(path);
    std::string first;
    std::string second;
    std::getline(file, first);
    std::getline(file, second);
    EXPECT_EQ(first, "1.250000 lobby#1 in 00 0e 0a 0c 0a 06 0a 01 78 12 01 31 12 02 10 00");
    // The reply's content is not fixed, so only the start of the line is compared: time,
    // connection, direction and a zero high byte, which means a body under 256 bytes.
    EXPECT_EQ(second.rfind("1.250000 lobby#1 out 00 ", 0), 0U) << second;
    std::remove(path.c_str());
}

TEST_F(GameServerTest, OnceTheUserIdsRunOutANewcomerIsRefusedAndTheRoomGoesOn) {
    TearDown();
    server::GameServer::Options options;
    // The first client takes the largest int, and one more id would overflow.
    options.firstUserId = std::numeric_limits<int>::max();
    StartServer(options);
    int port = RoomPort();
    Client last = Join(port);
    EXPECT_EQ(last.id, std::numeric_limits<int>::max());

    RawSocket refused = RawSocket::ConnectTo(port);
    // The connection ends without a single frame, so a refused client is never told that it
    // entered.
    EXPECT_TRUE(refused.ReadsEnd());
    EXPECT_TRUE(PrintedLine("room:" + std::to_string(port) + ": no user ids left, connection refused"));
    // A claim that is granted and reported back shows that the room still serves the client it
    // has.
    last.Claim("still here", 4.0F);
    EXPECT_EQ(WireRules::Variables(last.Next().room_variables()).at("ManagerId"), "still here");
}
