/*
 * Drives a real RoomLink through the engine's frame loop while the test plays the room server at
 * the other end of a loopback socket. Helpers build the messages a server would relay; the fixture
 * frames and writes them, steps frames until the link has answered, then inspects the RoomData and
 * its queues or the bytes the link wrote. Most tests call Join first, which gives the link user id
 * 5 and reads its first answer. Game time comes from a manual clock and moves only when a test
 * advances it, while waits are bounded by real time. What the link writes has to be read in order,
 * since a frame left unread shifts the following checks.
 */
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/tables/NamesDataConfig.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "network/NetworkManager.h"
#include "network/RoomLink.h"
#include "network/TCPConnection.h"
#include "protocol/WireRules.h"
#include "tests/network/NetTestSupport.h"

using nettest::Eventually;
using nettest::Hex;
using nettest::RawListener;
using nettest::RawSocket;
using nettest::ToHex;
using LinkState = NetworkManager::RoomLink::LinkState;

namespace {

// Ids in messages use the protobuf type; the tests compare them with ObjectId, the client's own
// type, once the link has handled them.
UObjectId UId(std::int32_t networkId, std::int32_t localId) {
    UObjectId id;
    id.set_networkid(networkId);
    id.set_localid(localId);
    return id;
}

std::string Frame(const std::string& body) { return nettest::Framed(body); }

// A room message as the server relays it from another client.
std::string Broadcast(std::int32_t sender, const ClientProtocolMessage& content) {
    // The content is encoded on its own and travels as bytes inside the room message. The sender
    // stands in the outer message, so it can differ from the owner of the ids in the content,
    // which is what SenderChecks uses.
    messages::GameRoomMessage message;
    message.set_userid(sender);
    message.mutable_broadcast_message()->set_content(WireRules::Encode(content));
    return WireRules::Encode(message);
}

std::string Direct(std::int32_t sender, const ClientProtocolMessage& content) {
    messages::GameRoomMessage message;
    message.set_userid(sender);
    // 5 is the user id that Join gives the link under test.
    message.mutable_direct_message()->set_user_id(5);
    message.mutable_direct_message()->set_content(WireRules::Encode(content));
    return WireRules::Encode(message);
}

std::string Command(std::int32_t sender, messages::RoomCommand command) {
    messages::GameRoomMessage message;
    message.set_userid(sender);
    message.set_command(command);
    return WireRules::Encode(message);
}

// The value is taken as raw bytes rather than an id, so that a test can also send one that does
// not decode.
std::string ManagerVariables(const std::string& value) {
    messages::GameRoomMessage message;
    messages::GameRoomVariables::VariablesEntry* entry = message.mutable_room_variables()->add_variables();
    entry->set_key("ManagerId");
    entry->set_value(value);
    return WireRules::Encode(message);
}

// Keeps the order and any duplicates of the list, which the heartbeat test depends on.
ClientProtocolMessage UsersPack(const std::vector<std::pair<UObjectId, std::string>>& users) {
    ClientProtocolMessage content;
    UNetworkUsersPack* pack = content.mutable_u_network_users_pack();
    for (const auto& [id, name] : users) {
        UNetworkUser* user = pack->add_dataarray();
        *user->mutable_id() = id;
        user->set_name(name);
    }
    return content;
}

ClientProtocolMessage StatePack(const UObjectId& id) {
    ClientProtocolMessage content;
    UPlayerState* state = content.mutable_u_p_state_pack()->add_dataarray();
    *state->mutable_id() = id;
    state->set_state(2);
    return content;
}

ClientProtocolMessage Departure(const UObjectId& id) {
    ClientProtocolMessage content;
    *content.mutable_u_p_disconnect()->mutable_id() = id;
    return content;
}

ClientProtocolMessage Kill(const UObjectId& killer, const UObjectId& victim) {
    ClientProtocolMessage content;
    *content.mutable_u_kill_data()->mutable_killerid() = killer;
    *content.mutable_u_kill_data()->mutable_victimid() = victim;
    return content;
}

ClientProtocolMessage Damage(const UObjectId& damager, const UObjectId& receiver) {
    ClientProtocolMessage content;
    *content.mutable_u_damage_received_data()->mutable_damagerid() = damager;
    *content.mutable_u_damage_received_data()->mutable_receiverid() = receiver;
    // A recognisable value that PeerRecordsReachTheirQueues reads back.
    content.mutable_u_damage_received_data()->set_rewardcount(3);
    return content;
}

ClientProtocolMessage Respawn(const UObjectId& id) {
    ClientProtocolMessage content;
    *content.mutable_u_player_respawn_data()->mutable_id() = id;
    content.mutable_u_player_respawn_data()->mutable_transformdata()->set_bodyrot(45.0F);
    return content;
}

ClientProtocolMessage Map(std::int32_t id) {
    ClientProtocolMessage content;
    content.mutable_u_room_map()->set_mapid(id);
    return content;
}

// The elapsed time is carried in roundstarttime. With a warming time of 10, Clock(4.0) leaves 6
// seconds of warming.
ClientProtocolMessage Clock(double elapsed) {
    ClientProtocolMessage content;
    content.mutable_u_room_battle_time()->set_roundstarttime(elapsed);
    content.mutable_u_room_battle_time()->set_roundtime(60);
    content.mutable_u_room_battle_time()->set_warmingtime(10);
    content.mutable_u_room_battle_time()->set_closetime(5);
    return content;
}

ClientProtocolMessage Line(const std::string& text) {
    ClientProtocolMessage content;
    content.mutable_u_battle_message()->set_text(text);
    content.mutable_u_battle_message()->set_type(1);
    return content;
}

} // namespace

// The link under test against a scripted room: the test holds the room's end of the socket, reads
// what the link writes and writes what the server would relay from other clients.
class RoomLinkTest : public ::testing::Test {
protected:
    // The clock is installed and one frame is run before anything is created, so components start
    // with a valid frame time. The scene is reset so that nothing from an earlier test remains.
    // The manager is created before the link, and TearDown destroys the link first.
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetSource(&clock);
        engine::Time::Reset();
        engine::Scene::ResetCurrent();
        Step();
        manager = engine::Scene::Current().CreateObject("Network")->AddComponent<NetworkManager>();
        // Lines can arrive from a thread other than the test's, hence the mutex here and in
        // LogCount. The lambda holds this fixture's address, so TearDown has to remove it before
        // the fixture goes away.
        logSink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard lock(logMutex);
            logLines.emplace_back(line);
        });
        link = std::make_unique<NetworkManager::RoomLink>();
    }

    void TearDown() override {
        link.reset();
        engine::Log::RemoveSink(logSink);
        engine::Scene::ResetCurrent();
        engine::Time::SetSource(nullptr);
        engine::Log::SetEchoToStderr(true);
    }

    void Step(double dt = 0.0) {
        // The clock moves first, so the frame that follows already sees the new time. With the
        // default of 0 a frame runs without any game time passing.
        clock.Advance(dt);
        engine::Time::BeginFrame();
        engine::Scene::Current().Frame();
    }

    // Runs frames until the condition holds (bounded).
    bool StepUntil(const std::function<bool()>& condition) {
        // Each frame uses a step of 0. However many frames the wait takes, the game clock stands
        // still, so a check on elapsed time is not disturbed by a slow machine.
        return Eventually(condition, [this] { Step(); });
    }

    // Connects the link to the scripted room; the room's socket is open afterwards.
    void Open() {
        // The link dials the fixture's listener, and the accepted socket becomes the room's end.
        // An accepted connection alone leaves the link without a user id; Join adds that.
        NetworkManager::ServerLink::GameRoomProperties properties;
        properties.Address = "127.0.0.1";
        properties.Port = listener.Port();
        link->Connect(properties);
        EXPECT_EQ(link->State(), LinkState::Connecting);
        room = listener.Accept();
        ASSERT_TRUE(room.IsOpen());
    }

    // Open, then the room's user-entered for id 5 and the link's SyncRequest answer.
    void Join() {
        Open();
        link->SetInboundPumped(true); // the tests read the queues
        // 00 04 is the length of the body, 1a 02 the user-entered message and 08 05 the user id 5.
        // In the answer read below, 08 05 is the sender and 10 01 the command SyncRequest.
        ASSERT_TRUE(room.Write(Hex("00 04 1a 02 08 05")));
        ASSERT_TRUE(StepUntil([this] { return link->State() == LinkState::Connected; }));
        EXPECT_EQ(ToHex(room.Read(6)), "00 04 08 05 10 01");
    }

    // Writes the frames as the room would and runs frames until the link has handled them all:
    // a SyncRequest from user 99 goes last, and the link's answer (its users pack) shows that
    // everything before it was handled. Answers to the frames themselves come first on the wire.
    void Settle(const std::vector<std::string>& bodies) {
        // All frames and the marker go out in one write. The socket must hold no unread bytes from
        // before, or Readable is true at once and the wait ends before the new frames are handled.
        std::string bytes;
        for (const std::string& body : bodies) {
            bytes += Frame(body);
        }
        bytes += Frame(Command(99, messages::SyncRequest));
        ASSERT_TRUE(room.Write(bytes));
        ASSERT_TRUE(StepUntil([this] { return Readable(); }));
    }

    // Reads the marker's answer: the users pack, and as the room manager also the map and clock.
    void ExpectMarker() {
        EXPECT_EQ(NextContent().Content_case(), ClientProtocolMessage::kUNetworkUsersPack);
        // The manager role is read after the frames were handled, so a change made by them already
        // counts: the marker came last.
        if (link->Data().Manager().IsMe()) {
            EXPECT_EQ(NextContent().Content_case(), ClientProtocolMessage::kURoomMap);
            EXPECT_EQ(NextContent().Content_case(), ClientProtocolMessage::kURoomBattleTime);
        }
    }

    bool Readable() {
        // A timeout of 0 makes this a look without waiting. It is also true at end of stream, not
        // just when bytes are there.
        pollfd wait{room.Fd(), POLLIN, 0};
        return poll(&wait, 1, 0) > 0;
    }

    // The next frame the link writes, decoded.
    messages::GameRoomMessage NextMessage() {
        std::string body;
        messages::GameRoomMessage message;
        // EXPECT and not ASSERT, because a function returning a value cannot use ASSERT. After a
        // failure the caller gets an empty message, and its own checks go on.
        EXPECT_TRUE(room.ReadFrame(body));
        EXPECT_TRUE(WireRules::Decode(body, message));
        return message;
    }

    // The content of the next broadcast the link writes.
    ClientProtocolMessage NextContent() {
        messages::GameRoomMessage message = NextMessage();
        // A command such as SyncRequest has no broadcast content and fails here, so those are read
        // as raw bytes instead.
        EXPECT_EQ(message.message_content_case(), messages::GameRoomMessage::kBroadcastMessage);
        EXPECT_EQ(message.userid(), 5);
        ClientProtocolMessage content;
        EXPECT_TRUE(WireRules::Decode(message.broadcast_message().content(), content));
        return content;
    }

    int LogCount(const std::string& text) {
        std::lock_guard lock(logMutex);
        // Counts lines that contain the text anywhere, so whatever else stands in the line does
        // not matter.
        return static_cast<int>(std::count_if(logLines.begin(), logLines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    engine::ManualClock clock;
    NetworkManager* manager = nullptr;
    std::unique_ptr<NetworkManager::RoomLink> link;
    RawListener listener;
    // The room's end of the connection, from which the tests read what the link writes.
    RawSocket room;
    int logSink = 0;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

TEST_F(RoomLinkTest, JoinSequence) {
    Open();
    // The connection is open, but only user_entered makes the link Connected.
    Step();
    EXPECT_EQ(link->State(), LinkState::Connecting);
    EXPECT_FALSE(link->Data().LocalUserId().has_value());

    ASSERT_TRUE(room.Write(Hex("00 04 1a 02 08 05")));
    ASSERT_TRUE(StepUntil([this] { return link->State() == LinkState::Connected; }));
    EXPECT_EQ(ToHex(room.Read(6)), "00 04 08 05 10 01"); // SyncRequest, sent directly

    NetworkManager::RoomData& data = link->Data();
    ASSERT_TRUE(data.LocalUserId().has_value());
    // The network id is the one the room assigned; the local id 1 is this client's own player.
    // Bots get the local ids after it.
    EXPECT_EQ(*data.LocalUserId(), ObjectId(5, 1));
    // The own player passes through the same queue as users who arrive from elsewhere, which is
    // why other tests clear it before counting.
    ASSERT_EQ(data.IncomingMessages().IncomingUsers.size(), 1U);
    EXPECT_EQ(data.IncomingMessages().IncomingUsers.front().PlayerId(), ObjectId(5, 1));
    EXPECT_EQ(data.IncomingMessages().IncomingUsers.front().ControlType(), BugControlType::LocalPlayer);

    link->SendRoomClaim();
    // The body is 28 bytes: the sender 08 05, then 42 18 with the variables. The entry (0a 16)
    // holds the 9-letter key "ManagerId", the encoded id (5, 1) as value and a four-byte field 3:
    // 11 + 6 + 5 = 22 bytes.
    EXPECT_EQ(ToHex(room.Read(30)), "00 1c 08 05 42 18 0a 16 0a 09 4d 61 6e 61 67 65 72 49 64 12 04 08 05 10 01 1d "
                                    "00 00 80 40");
}

TEST_F(RoomLinkTest, WireExamplesAsWritten) {
    Join();
    // An empty state pack is sent all the same: 32 04 is the broadcast, 0a 02 its content, and 22
    // 00 the pack without entries.
    link->SendLocalPlayersState();
    EXPECT_EQ(ToHex(room.Read(10)), "00 08 08 05 32 04 0a 02 22 00");

    KillData kill;
    kill.SetKillerId(ObjectId(5, 1));
    kill.SetVictimId(ObjectId(7, 2));
    link->SendKillData(kill);
    EXPECT_EQ(ToHex(room.Read(22)), "00 14 08 05 32 10 0a 0e 4a 0c 0a 04 08 05 10 01 12 04 08 07 10 02");

    // The record comes from the pool, and the pack set below keeps pointing at it instead of
    // copying.
    PoolObject<PlayerStateData>* state = NetworkManager::ProtocolPool().Get<PlayerStateData>();
    state->Original.SetId(ObjectId(5, 1));
    state->Original.SetBodyState(2);
    state->Original.SetBodyType(BodyType::Armored);
    state->Original.SetTransformData({1.5F, -2.0F}, 90.0F, 0.0F);
    state->Original.SetStatsData(StatsMap{{CharacteristicType::PLAYER_CurrentHealths, 100.0F}});
    link->UpdatePlayersStatePack({state});
    link->SendLocalPlayersState();
    EXPECT_EQ(ToHex(room.Read(50)),
              "00 30 08 05 32 2c 0a 2a 22 28 0a 26 0a 04 08 05 10 01 10 02 18 01 22 11 0a 0a 0d 00 00 c0 3f 15 00 "
              "00 00 c0 15 00 00 b4 42 2a 07 0a 05 15 00 00 c8 42");

    // The pack refers to the record: a change in place travels in the next send.
    state->Original.TransformData().SetBodyRotation(0.0F);
    link->SendLocalPlayersState();
    ClientProtocolMessage content = NextContent();
    ASSERT_EQ(content.u_p_state_pack().dataarray_size(), 1);
    EXPECT_FLOAT_EQ(content.u_p_state_pack().dataarray(0).transformdata().bodyrot(), 0.0F);
    // The pack must let go of the record before it returns to the pool; otherwise the next send
    // would write a record that may have been handed out again.
    link->UpdatePlayersStatePack({});
    state->Return();

    // The close request goes out only from the room manager.
    link->SendCloseRoomForConnections();
    Settle({ManagerVariables(WireRules::Encode(UId(5, 1)))});
    ExpectMarker();
    EXPECT_TRUE(link->Data().Manager().IsMe());
    link->SendCloseRoomForConnections();
    // The same call now writes a frame: 4a 02 is field 9 with two bytes, 08 01.
    EXPECT_EQ(ToHex(room.Read(8)), "00 06 08 05 4a 02 08 01");
}

TEST_F(RoomLinkTest, AnswersToSyncRequests) {
    Join();
    NetworkUser& bot = link->Data().RegisterLocalPlayer(5, "Bot", BugControlType::AI);
    (void)bot;

    // This client's own SyncRequest is ignored; another user's is answered with the users pack.
    Settle({Command(5, messages::SyncRequest), Command(7, messages::Ping)});
    ClientProtocolMessage users = NextContent();
    // Own player and bot, in the order they were registered.
    ASSERT_EQ(users.Content_case(), ClientProtocolMessage::kUNetworkUsersPack);
    ASSERT_EQ(users.u_network_users_pack().dataarray_size(), 2);
    EXPECT_EQ(users.u_network_users_pack().dataarray(1).name(), "Bot");
    // The state pack serves as a check for leftovers. Had the client's own SyncRequest been
    // answered too, a second users pack would be read here first.
    link->SendLocalPlayersState();
    EXPECT_EQ(NextContent().Content_case(), ClientProtocolMessage::kUPStatePack);

    // As the room manager it adds the map, then the clock.
    Settle({ManagerVariables(WireRules::Encode(UId(5, 1)))});
    ExpectMarker();
    // The start is taken at the current manual time, then 2.5 seconds pass in one step. UpdateTime
    // brings the elapsed time up to date, and the clock message below has to carry exactly 2.5.
    link->Data().Time().SetStartTimeNow();
    Step(2.5);
    link->Data().Time().UpdateTime();
    // With no frames of its own, Settle sends just the marker. Its answer is read by hand here,
    // because the test checks the contents that ExpectMarker would discard.
    Settle({});
    EXPECT_EQ(NextContent().Content_case(), ClientProtocolMessage::kUNetworkUsersPack);
    ClientProtocolMessage map = NextContent();
    ASSERT_EQ(map.Content_case(), ClientProtocolMessage::kURoomMap);
    EXPECT_EQ(map.u_room_map().mapid(), 0);
    ClientProtocolMessage time = NextContent();
    ASSERT_EQ(time.Content_case(), ClientProtocolMessage::kURoomBattleTime);
    EXPECT_DOUBLE_EQ(time.u_room_battle_time().roundstarttime(), 2.5);
    EXPECT_EQ(time.u_room_battle_time().roundtime(), 180);
}

TEST_F(RoomLinkTest, NoUsersPackWhileEmpty) {
    Open();
    // No user is registered yet, so this call must write nothing, while an empty state pack is
    // still sent. The first frame on the wire being the state pack shows both.
    link->SendLocalUsersState();
    link->SendLocalPlayersState();
    // NextContent would not do here: it expects sender 5, and the room has not assigned that id
    // yet.
    messages::GameRoomMessage message = NextMessage();
    ClientProtocolMessage content;
    ASSERT_TRUE(WireRules::Decode(message.broadcast_message().content(), content));
    EXPECT_EQ(content.Content_case(), ClientProtocolMessage::kUPStatePack);
}

TEST_F(RoomLinkTest, RoomVariablesNameTheManager) {
    Join();
    NetworkManager::RoomData::RoomManager& roomManager = link->Data().Manager();
    Settle({ManagerVariables(WireRules::Encode(UId(8, 1)))});
    ExpectMarker();
    EXPECT_EQ(roomManager.ManagerId(), ObjectId(8, 1));
    EXPECT_FALSE(roomManager.IsMe());

    // Without the key, or with a value that does not decode, the manager stays.
    messages::GameRoomMessage other;
    messages::GameRoomVariables::VariablesEntry* entry = other.mutable_room_variables()->add_variables();
    // The value is a valid id of this client, so the manager would change if the key were not
    // checked.
    entry->set_key("Other");
    entry->set_value(WireRules::Encode(UId(5, 1)));
    // The byte 08 is a key without its value, so decoding it fails.
    Settle({WireRules::Encode(other), ManagerVariables(Hex("08"))});
    ExpectMarker();
    EXPECT_EQ(roomManager.ManagerId(), ObjectId(8, 1));

    // An empty value names (0, 0); then this client's player.
    Settle({ManagerVariables("")});
    ExpectMarker();
    EXPECT_EQ(roomManager.ManagerId(), ObjectId(0, 0));
    Settle({ManagerVariables(WireRules::Encode(UId(5, 1)))});
    ExpectMarker();
    EXPECT_TRUE(roomManager.IsMe());
}

TEST_F(RoomLinkTest, PeerRecordsReachTheirQueues) {
    Join();
    NetworkManager::RoomData& data = link->Data();
    NetworkManager::RoomData::MessagesPool& queues = data.IncomingMessages();
    // Removes the own player that Join queued, so the sizes below count the peers alone.
    queues.IncomingUsers.clear();
    // Makes user 9 the manager; otherwise the map and clock that it sends below might not count as
    // coming from the right sender.
    Settle({ManagerVariables(WireRules::Encode(UId(9, 1)))});
    ExpectMarker();

    // The users pack goes first, so (9, 1) and (9, 2) are known when the later records name them.
    // The kill and the hit both concern a player of user 9, the sender, as the ownership rule
    // asks. One record goes as a direct message to show that it ends up in its queue like the
    // broadcast ones.
    Settle({
        Broadcast(9, UsersPack({{UId(9, 1), "Peer"}, {UId(9, 2), "PeerBot"}})),
        Broadcast(9, StatePack(UId(9, 2))),
        Broadcast(9, Kill(UId(5, 1), UId(9, 2))),
        Direct(9, Damage(UId(5, 1), UId(9, 1))),
        Broadcast(9, Line("Hello")),
        Broadcast(9, Respawn(UId(9, 1))),
        Broadcast(9, Map(3)),
        Broadcast(9, Clock(4.0)),
    });
    ExpectMarker();

    ASSERT_EQ(queues.IncomingUsers.size(), 2U);
    EXPECT_EQ(queues.IncomingUsers[0].Nickname(), "Peer");
    EXPECT_EQ(queues.IncomingUsers[1].PlayerId(), ObjectId(9, 2));
    EXPECT_EQ(queues.IncomingUsers[1].ControlType(), BugControlType::RemotePlayer);
    // The own player and the two peers.
    EXPECT_EQ(data.NetworkPlayerCount(), 3);

    ASSERT_EQ(queues.PlayersStateData.size(), 1U);
    EXPECT_EQ(queues.PlayersStateData.front()->Original.Id(), ObjectId(9, 2));
    ASSERT_EQ(queues.KillData.size(), 1U);
    EXPECT_EQ(queues.KillData.front()->Original.KillerId(), ObjectId(5, 1));
    ASSERT_EQ(queues.DamageReceivedData.size(), 1U);
    EXPECT_EQ(queues.DamageReceivedData.front()->Original.RewardCount(), 3);
    ASSERT_EQ(queues.BattleMessages.size(), 1U);
    EXPECT_EQ(queues.BattleMessages.front()->Original.Message(), "Hello");
    EXPECT_EQ(queues.BattleMessages.front()->Original.MessageType(), BattleMessageType::System);
    ASSERT_EQ(queues.PlayersRespawnData.size(), 1U);
    EXPECT_FLOAT_EQ(queues.PlayersRespawnData.front()->Original.TransformData().BodyRotation(), 45.0F);
    ASSERT_EQ(queues.IncomingMapData.size(), 1U);
    EXPECT_EQ(queues.IncomingMapData.front().Id(), 3);
    // A map message both updates the room's map and is queued for whoever reads the queue.
    EXPECT_EQ(data.Map().Id(), 3);
    EXPECT_TRUE(data.Time().IsActive());
    // Warming time 10 minus 4 seconds elapsed.
    EXPECT_DOUBLE_EQ(data.Time().Warming(), 6.0);
}

TEST_F(RoomLinkTest, UsersPackHeartbeatAndDuplicates) {
    Join();
    NetworkManager::RoomData& data = link->Data();
    data.IncomingMessages().IncomingUsers.clear();
    // The same user twice: registered once, refreshed once.
    Settle({Broadcast(9, UsersPack({{UId(9, 1), "First"}, {UId(9, 1), "Second"}}))});
    ExpectMarker();
    // The second entry finds the user already registered, so it refreshes the name without
    // queueing a new arrival.
    EXPECT_EQ(data.IncomingMessages().IncomingUsers.size(), 1U);
    NetworkUser* user = nullptr;
    ASSERT_TRUE(data.TryGetPlayer(ObjectId(9, 1), user));
    EXPECT_EQ(user->Nickname(), "Second");

    // A later pack is the heartbeat: no new user, a fresh update time.
    Step(4.0);
    Settle({Broadcast(9, UsersPack({{UId(9, 1), "Third"}}))});
    ExpectMarker();
    // Eight seconds have now passed since the first pack but four since the second. An empty list
    // shows that the age is counted from the latest pack.
    Step(4.0);
    EXPECT_TRUE(data.GetAbsentPlayers().empty());
    EXPECT_EQ(data.IncomingMessages().IncomingUsers.size(), 1U);
    // The pointer was taken before this pack arrived, so the entry was changed in place and not
    // replaced.
    EXPECT_EQ(user->Nickname(), "Third");
}

TEST_F(RoomLinkTest, DeparturesRemoveExactlyThatUser) {
    Join();
    NetworkManager::RoomData& data = link->Data();
    Settle(
        {Broadcast(9, UsersPack({{UId(9, 1), "A"}})), Broadcast(8, UsersPack({{UId(8, 1), "B"}, {UId(8, 2), "C"}}))});
    ExpectMarker();
    // Own player, one of user 9 and two of user 8.
    ASSERT_EQ(data.NetworkPlayerCount(), 4);

    // Two departures in one frame, one of them twice, and one of a user nobody knows.
    Settle({Broadcast(9, Departure(UId(9, 1))), Broadcast(8, Departure(UId(8, 2))), Broadcast(8, Departure(UId(8, 2))),
            Broadcast(8, Departure(UId(8, 7)))});
    ExpectMarker();
    // Four departures were sent, but two users leave. The repeated one and the unknown id (8, 7)
    // find nobody to remove, so they add no entry, and 4 - 2 = 2 users remain.
    std::deque<ObjectId>& gone = data.IncomingMessages().OutgoingUsers;
    EXPECT_EQ(std::vector<ObjectId>(gone.begin(), gone.end()), (std::vector<ObjectId>{ObjectId(9, 1), ObjectId(8, 2)}));
    NetworkUser* user = nullptr;
    EXPECT_TRUE(data.TryGetPlayer(ObjectId(8, 1), user));
    EXPECT_TRUE(data.TryGetPlayer(ObjectId(5, 1), user));
    EXPECT_EQ(data.NetworkPlayerCount(), 2);
}

// Peers speak only for what they own; the round clock and the map only from the room manager.
TEST_F(RoomLinkTest, SenderChecks) {
    Join();
    NetworkManager::RoomData& data = link->Data();
    NetworkManager::RoomData::MessagesPool& queues = data.IncomingMessages();
    // User 8 gets a registered player and the manager role. Both are needed: the refused records
    // must concern a player who exists, and the map and clock rule applies once a manager is
    // known.
    Settle({Broadcast(8, UsersPack({{UId(8, 1), "Victim"}})), ManagerVariables(WireRules::Encode(UId(8, 1)))});
    ExpectMarker();
    queues.IncomingUsers.clear();

    struct Case {
        const char* name;
        ClientProtocolMessage content;
    };
    // Every case is sent by user 9, who owns none of the players concerned and is not the manager.
    // For a kill or a hit, it is the victim or receiver that has to belong to the sender.
    const std::vector<Case> cases = {
        {"departure of another client's player", Departure(UId(8, 1))},
        {"departure of this client's player", Departure(UId(5, 1))},
        {"users pack naming another client's player", UsersPack({{UId(8, 1), "Renamed"}})},
        {"users pack naming this client's player", UsersPack({{UId(5, 1), "Renamed"}})},
        {"state of another client's player", StatePack(UId(8, 1))},
        {"respawn of this client's player", Respawn(UId(5, 1))},
        {"kill of another client's player", Kill(UId(9, 1), UId(8, 1))},
        {"kill of this client's player", Kill(UId(9, 1), UId(5, 1))},
        {"hit on this client's player", Damage(UId(9, 1), UId(5, 1))},
        {"map not from the manager", Map(4)},
        {"clock not from the manager", Clock(1.0)},
    };
    for (const Case& c : cases) {
        // Twice: logged once per kind and sender.
        Settle({Broadcast(9, c.content), Broadcast(9, c.content)});
        ExpectMarker();
        // Still the own player and the victim: nothing user 9 sends may register, remove or rename
        // anyone. The checks run after each case, so a failure names the record that got through.
        EXPECT_EQ(data.NetworkPlayerCount(), 2) << c.name;
        NetworkUser* user = nullptr;
        ASSERT_TRUE(data.TryGetPlayer(ObjectId(8, 1), user)) << c.name;
        EXPECT_EQ(user->Nickname(), "Victim") << c.name;
        ASSERT_TRUE(data.TryGetPlayer(ObjectId(5, 1), user)) << c.name;
        EXPECT_EQ(user->Nickname(), "") << c.name;
        EXPECT_TRUE(queues.IncomingUsers.empty()) << c.name;
        EXPECT_TRUE(queues.OutgoingUsers.empty()) << c.name;
        EXPECT_TRUE(queues.PlayersStateData.empty()) << c.name;
        EXPECT_TRUE(queues.PlayersRespawnData.empty()) << c.name;
        EXPECT_TRUE(queues.KillData.empty()) << c.name;
        EXPECT_TRUE(queues.DamageReceivedData.empty()) << c.name;
        EXPECT_TRUE(queues.IncomingMapData.empty()) << c.name;
        EXPECT_FALSE(data.Time().IsActive()) << c.name;
    }
    // Eleven cases sent twice make 22 refused messages, but they are of eight kinds: departure,
    // users pack, state, respawn, kill, hit, map and clock.
    EXPECT_EQ(LogCount("from user 9"), 8); // one line per kind and sender

    // What the owner says of its own players still passes; so do kills of its players by ours.
    Settle({Broadcast(8, Kill(UId(5, 1), UId(8, 1))), Broadcast(8, Map(4)), Broadcast(8, Clock(1.0))});
    ExpectMarker();
    // The killer is ours but the victim (8, 1) belongs to the sender, so the owner of the victim
    // reports the kill.
    EXPECT_EQ(queues.KillData.size(), 1U);
    EXPECT_EQ(queues.IncomingMapData.size(), 1U);
    EXPECT_TRUE(data.Time().IsActive());
}

TEST_F(RoomLinkTest, ClockAndMapFromAnyoneBeforeTheManagerIsKnown) {
    Join();
    // No variables were sent, so no manager is known and user 9 may set both. SenderChecks refuses
    // the same two records once user 8 holds the role.
    Settle({Broadcast(9, Map(2)), Broadcast(9, Clock(3.0))});
    ExpectMarker();
    EXPECT_EQ(link->Data().Map().Id(), 2);
    EXPECT_TRUE(link->Data().Time().IsActive());
}

TEST_F(RoomLinkTest, OnlyRoomVariablesBeforeUserEntered) {
    Open();
    // One write holds everything, with user_entered as the last frame, so the four before it are
    // handled while the link has no user id. The manager variables take effect; the users pack,
    // the SyncRequest and the departure are dropped.
    std::string bytes =
        Frame(ManagerVariables(WireRules::Encode(UId(5, 1)))) + Frame(Broadcast(9, UsersPack({{UId(9, 1), "Early"}}))) +
        Frame(Command(9, messages::SyncRequest)) + Frame(Broadcast(9, Departure(UId(9, 1)))) + Hex("00 04 1a 02 08 05");
    ASSERT_TRUE(room.Write(bytes));
    ASSERT_TRUE(StepUntil([this] { return link->State() == LinkState::Connected; }));
    // The SyncRequest of user 9 went unanswered: the first frame is the link's own SyncRequest.
    EXPECT_EQ(ToHex(room.Read(6)), "00 04 08 05 10 01");
    NetworkManager::RoomData& data = link->Data();
    EXPECT_EQ(data.NetworkPlayerCount(), 1);
    // The variables named (5, 1) before this client knew it was user 5, so the comparison has to
    // work once the id arrives later.
    EXPECT_TRUE(data.Manager().IsMe());
    // Three frames were dropped, but the message is logged once.
    EXPECT_EQ(LogCount("before user_entered"), 1);
}

TEST_F(RoomLinkTest, MalformedFramesAndContentsAreSkipped) {
    Join();
    messages::GameRoomMessage badContent;
    badContent.set_userid(9);
    // This content announces 12 bytes and has one. The outer message around it is valid, so the
    // failure shows only when the content is decoded.
    badContent.mutable_broadcast_message()->set_content(Hex("4a 0c 0a"));
    // The first frame fails already as a room message: it announces five bytes and has one. Both
    // frames have a correct frame length, so the reader finds the next frame and the valid users
    // pack still registers its user.
    Settle({Hex("0a 05 01"), WireRules::Encode(badContent), Broadcast(9, UsersPack({{UId(9, 1), "After"}}))});
    ExpectMarker();
    NetworkUser* user = nullptr;
    EXPECT_TRUE(link->Data().TryGetPlayer(ObjectId(9, 1), user));
}

TEST_F(RoomLinkTest, BotsAndUnregistering) {
    Join();
    NetworkManager::RoomData& data = link->Data();
    const ObjectId first = link->RegisterAIPlayer();
    const ObjectId second = link->RegisterAIPlayer();
    // Local id 1 is the own player, so bots start at 2.
    EXPECT_EQ(first, ObjectId(5, 2));
    EXPECT_EQ(second, ObjectId(5, 3));
    ASSERT_EQ(data.IncomingMessages().IncomingUsers.size(), 3U);
    // Index 0 is the own player from Join; the first bot follows it.
    const NetworkUser& bot = data.IncomingMessages().IncomingUsers[1];
    EXPECT_EQ(bot.ControlType(), BugControlType::AI);
    const auto names = NamesDataConfig::All();
    EXPECT_NE(std::find(names.begin(), names.end(), bot.Nickname()), names.end());

    Settle({Broadcast(9, UsersPack({{UId(9, 1), "Remote"}}))});
    ExpectMarker();

    // A remote user leaves silently; a bot's departure is broadcast.
    link->UnregisterPlayer(ObjectId(9, 1));
    // The repeated call finds no user, so the queue below lists (9, 1) once.
    link->UnregisterPlayer(ObjectId(9, 1));
    link->UnregisterPlayer(first);
    // The first frame on the wire is the bot's departure, which shows that neither call for the
    // remote user wrote anything.
    ClientProtocolMessage departure = NextContent();
    ASSERT_EQ(departure.Content_case(), ClientProtocolMessage::kUPDisconnect);
    EXPECT_TRUE(ObjectId(5, 2) == departure.u_p_disconnect().id());
    std::deque<ObjectId>& gone = data.IncomingMessages().OutgoingUsers;
    EXPECT_EQ(std::vector<ObjectId>(gone.begin(), gone.end()), (std::vector<ObjectId>{ObjectId(9, 1), first}));
    // The id (5, 2) freed above is not handed out again: the numbering goes on after 3, so a late
    // message about the old bot cannot hit a new one.
    EXPECT_EQ(link->RegisterAIPlayer(), ObjectId(5, 4));
}

TEST_F(RoomLinkTest, DisconnectWritesEveryDepartureBeforeClosing) {
    Join();
    link->RegisterAIPlayer();
    link->RegisterAIPlayer();
    link->Disconnect();
    link->Disconnect(); // the second call of one round end does nothing

    std::vector<ObjectId> departed;
    std::string body;
    // ReadFrame returns false when the link closes the stream, which ends the loop. The bound of 3
    // seconds applies if it stays open.
    while (room.ReadFrame(body, 3000)) {
        messages::GameRoomMessage message;
        ASSERT_TRUE(WireRules::Decode(body, message));
        ClientProtocolMessage content;
        ASSERT_TRUE(WireRules::Decode(message.broadcast_message().content(), content));
        ASSERT_EQ(content.Content_case(), ClientProtocolMessage::kUPDisconnect);
        departed.emplace_back(content.u_p_disconnect().id());
    }
    // The own player leaves first, then the bots in the order they were registered, all before the
    // connection closes.
    EXPECT_EQ(departed, (std::vector<ObjectId>{ObjectId(5, 1), ObjectId(5, 2), ObjectId(5, 3)}));
    ASSERT_TRUE(StepUntil([this] { return link->State() == LinkState::Disconnected; }));
    EXPECT_EQ(LogCount("Room link disconnected"), 1);
    // The connection is taken off the active list but stays listed among the deactivated ones.
    EXPECT_EQ(manager->ActiveConnections().size(), 0U);
    EXPECT_EQ(manager->DeactivatedConnections().size(), 1U);
}

TEST_F(RoomLinkTest, OverLimitAnswerIsASyncRequest) {
    Join();
    // 31 waiting frames, then one more 2.5 s later while the main thread delivered nothing.
    std::string burst;
    for (int i = 0; i < 31; ++i) {
        burst += Frame(Broadcast(9, Line("spam")));
    }
    ASSERT_TRUE(room.Write(burst));
    auto* tcp = dynamic_cast<NetworkManager::TCPConnection*>(manager->ActiveConnections().front().get());
    ASSERT_NE(tcp, nullptr);
    // Eventually and not StepUntil: a frame would deliver the waiting messages, and the backlog
    // would not build up to 31.
    ASSERT_TRUE(Eventually([tcp] { return tcp->PendingReceived() == 31; }));
    // Moves the clock without running a frame, so the frames grow 2.5 seconds older while the main
    // thread still delivers nothing.
    clock.Advance(2.5);
    ASSERT_TRUE(room.Write(Frame(Broadcast(9, Line("late")))));
    // The backlog is discarded on the reading thread before the next frame delivers anything.
    ASSERT_TRUE(Eventually([tcp] { return tcp->PendingReceived() == 0; }));
    // Frames run again from here. Having lost the backlog, the link asks the room for the current
    // state with the same SyncRequest it sends after joining.
    ASSERT_TRUE(StepUntil([this] { return Readable(); }));
    EXPECT_EQ(ToHex(room.Read(6)), "00 04 08 05 10 01");
    // None of the 31 discarded lines reached the queue.
    EXPECT_TRUE(link->Data().IncomingMessages().BattleMessages.empty());
}

TEST_F(RoomLinkTest, ConnectionErrorMakesTheLinkError) {
    NetworkManager::ServerLink::GameRoomProperties closed;
    closed.Address = "127.0.0.1";
    // Nothing listens on this port, so the connect is refused. The link has to report Error and
    // log it once, although frames keep running while the test waits.
    closed.Port = nettest::ClosedPort();
    link->Connect(closed);
    ASSERT_TRUE(StepUntil([this] { return link->State() == LinkState::Error; }));
    EXPECT_EQ(LogCount("Room link error"), 1);
}
