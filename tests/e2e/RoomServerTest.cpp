/*
 * Drives real room links against a spawned server process and checks what each side's room data
 * ends up holding. SetUp puts a NetworkManager into a fresh scene and asks the lobby for one room,
 * and Join then opens links to that room. The waits for network results go through StepUntil,
 * which hands frame steps and a condition to Eventually. Raw sockets fetch the room and later play
 * a client that lies about its id.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "network/NetworkManager.h"
#include "network/RoomLink.h"
#include "network/ServerLink.h"
#include "protocol/WireRules.h"
#include "tests/e2e/ProcessSupport.h"
#include "tests/network/NetTestSupport.h"

using nettest::Eventually;
using nettest::RawSocket;
using LinkState = NetworkManager::RoomLink::LinkState;

namespace {

std::string TempFolder() { return e2e::EmptyRunFolder("room-server"); }

// Takes the network id first, like ObjectId in the test below, so UId(firstId, 1) and
// ObjectId(firstId, 1) name the same player.
UObjectId UId(std::int32_t networkId, std::int32_t localId) {
    UObjectId id;
    id.set_networkid(networkId);
    id.set_localid(localId);
    return id;
}

} // namespace

// Room links of one process in one room of the real stand-in server, next to a raw client that
// speaks the room protocol itself.
class RoomServerTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_NE(server.Port(), 0) << "bugarena-server did not start: " << BUGARENA_SERVER_PATH;
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetSource(&clock);
        engine::Time::Reset();
        engine::Scene::ResetCurrent();
        Step();
        engine::Scene::Current().CreateObject("Network")->AddComponent<NetworkManager>();
        room = RequestRoom();
    }

    // The links go first, while the scene and its NetworkManager still exist. The time source is
    // detached here because clock is a member and dies with the fixture.
    void TearDown() override {
        links.clear();
        engine::Scene::ResetCurrent();
        engine::Time::SetSource(nullptr);
        engine::Log::SetEchoToStderr(true);
    }

    // Time advances before the scene, so whatever runs inside Frame sees the new frame's time.
    void Step() {
        engine::Time::BeginFrame();
        engine::Scene::Current().Frame();
    }

    bool StepUntil(const std::function<bool()>& condition) {
        return Eventually(condition, [this] { Step(); });
    }

    // The first room the lobby offers to this build.
    NetworkManager::ServerLink::GameRoomProperties RequestRoom() {
        RawSocket lobby = RawSocket::ConnectTo(server.Port());
        EXPECT_TRUE(lobby.IsOpen());
        lobby.WriteFrame(WireRules::Encode(NetworkManager::ServerLink::BuildRoomRequest("com.bugarena.test", "1")));
        std::string body;
        messages::Packet packet;
        EXPECT_TRUE(lobby.ReadFrame(body));
        EXPECT_TRUE(WireRules::Decode(body, packet));
        NetworkManager::ServerLink::GameRoomProperties properties;
        // An empty list leaves the properties at their defaults instead of indexing a room that is
        // not there.
        if (packet.game_room_list().rooms_size() > 0) {
            properties.Address = packet.game_room_list().rooms(0).address();
            properties.Port = packet.game_room_list().rooms(0).port();
        }
        return properties;
    }

    // The returned reference stays valid when later calls grow the vector, because only the
    // unique_ptrs move and not the links. The check is an EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    NetworkManager::RoomLink& Join() {
        links.push_back(std::make_unique<NetworkManager::RoomLink>());
        NetworkManager::RoomLink& link = *links.back();
        link.SetInboundPumped(true); // the test reads the queues
        link.Connect(room);
        EXPECT_TRUE(StepUntil([&] { return link.State() == LinkState::Connected; }));
        return link;
    }

    // Members are destroyed in reverse order, so the server process outlives the links and the
    // clock.
    e2e::ServerProcess server{TempFolder()};
    engine::ManualClock clock;
    NetworkManager::ServerLink::GameRoomProperties room;
    std::vector<std::unique_ptr<NetworkManager::RoomLink>> links;
};

// One continuous story in which later phases rely on earlier state. The player counts trace it:
// one human and two bots of the first client plus the second client's human make 4, the raw client
// makes 5, and the first client's departure takes away 3 and leaves 2.
TEST_F(RoomServerTest, TwoClientsMeetInARoom) {
    NetworkManager::RoomLink& first = Join();
    const std::int32_t firstId = first.Data().LocalUserId()->NetworkId();
    first.SendRoomClaim();
    ASSERT_TRUE(StepUntil([&] { return first.Data().Manager().IsMe(); }));
    first.Data().Time().SetStartTimeNow();
    // The human player holds local id 1, so the two bots get 2 and 3, the ids expected in the
    // departure list at the end.
    first.RegisterAIPlayer();
    first.RegisterAIPlayer();

    // The newcomer learns the manager on joining; its SyncRequest brings the manager's users
    // pack, then the map and the clock.
    NetworkManager::RoomLink& second = Join();
    const std::int32_t secondId = second.Data().LocalUserId()->NetworkId();
    EXPECT_NE(secondId, firstId);
    NetworkManager::RoomData& seen = second.Data();
    // Both conditions are awaited together because the users and the clock reach the newcomer
    // separately.
    ASSERT_TRUE(StepUntil([&] { return seen.Time().IsActive() && seen.NetworkPlayerCount() == 4; }));
    EXPECT_TRUE(seen.Manager().ManagerId() == UId(firstId, 1));
    EXPECT_FALSE(seen.Manager().IsMe());
    EXPECT_EQ(seen.IncomingMessages().IncomingMapData.size(), 1U);
    EXPECT_EQ(seen.GetPlayers(false).size(), 3U);

    // The older client hears the newcomer through the newcomer's own heartbeat.
    second.SendLocalUsersState();
    ASSERT_TRUE(StepUntil([&] { return first.Data().NetworkPlayerCount() == 4; }));

    // State packs travel with the sender's id.
    PoolObject<PlayerStateData>* state = NetworkManager::ProtocolPool().Get<PlayerStateData>();
    state->Original.SetId(ObjectId(firstId, 1));
    state->Original.SetTransformData({2.0F, 3.0F}, 10.0F, 20.0F);
    first.UpdatePlayersStatePack({state});
    first.SendLocalPlayersState();
    ASSERT_TRUE(StepUntil([&] { return !seen.IncomingMessages().PlayersStateData.empty(); }));
    EXPECT_EQ(seen.IncomingMessages().PlayersStateData.front()->Original.TransformData().Position(),
              engine::Vector2(2.0F, 3.0F));
    // Replaces the pack with an empty one before the object goes back to the pool, so the link is
    // not left with a pointer that the pool may hand out again.
    first.UpdatePlayersStatePack({});
    state->Return();

    // A raw client cannot speak for another client's players: the server stamps its id.
    RawSocket intruder = RawSocket::ConnectTo(room.Port);
    std::string body;
    ASSERT_TRUE(intruder.ReadFrame(body)); // its user_entered
    messages::GameRoomMessage entered;
    ASSERT_TRUE(WireRules::Decode(body, entered));
    const std::int32_t intruderId = entered.user_entered().id();
    ClientProtocolMessage forged;
    *forged.mutable_u_p_disconnect()->mutable_id() = UId(firstId, 1);
    messages::GameRoomMessage envelope;
    // The forgery names the first client twice, here in the envelope and in the id inside the
    // message.
    envelope.set_userid(firstId);
    envelope.mutable_broadcast_message()->set_content(WireRules::Encode(forged));
    ASSERT_TRUE(intruder.WriteFrame(WireRules::Encode(envelope)));
    // Its own users pack, sent after the forgery, shows that the forgery was handled.
    ClientProtocolMessage own;
    UNetworkUser* user = own.mutable_u_network_users_pack()->add_dataarray();
    *user->mutable_id() = UId(intruderId, 1);
    user->set_name("Intruder");
    // Only the content changes. The envelope still claims firstId, yet the pack has to count as
    // the intruder's own.
    envelope.mutable_broadcast_message()->set_content(WireRules::Encode(own));
    ASSERT_TRUE(intruder.WriteFrame(WireRules::Encode(envelope)));
    ASSERT_TRUE(StepUntil([&] { return seen.NetworkPlayerCount() == 5; }));
    NetworkUser* victim = nullptr;
    EXPECT_TRUE(seen.TryGetPlayer(ObjectId(firstId, 1), victim));
    // The queue must be empty here for the size of 3 awaited below to count only the real
    // departures.
    EXPECT_TRUE(seen.IncomingMessages().OutgoingUsers.empty());

    // The human player and both bots depart before the socket closes.
    first.Disconnect();
    ASSERT_TRUE(StepUntil([&] { return seen.IncomingMessages().OutgoingUsers.size() == 3; }));
    std::deque<ObjectId>& gone = seen.IncomingMessages().OutgoingUsers;
    // The comparison covers order as well as membership: the human first, then the bots by local
    // id.
    EXPECT_EQ(std::vector<ObjectId>(gone.begin(), gone.end()),
              (std::vector<ObjectId>{ObjectId(firstId, 1), ObjectId(firstId, 2), ObjectId(firstId, 3)}));
    EXPECT_EQ(seen.NetworkPlayerCount(), 2);
    // Disconnect need not have closed the link when it returns, so the final state is awaited too.
    ASSERT_TRUE(StepUntil([&] { return first.State() == LinkState::Disconnected; }));
}
