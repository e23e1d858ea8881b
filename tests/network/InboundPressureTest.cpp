// What one peer can make the room link keep and take: states latest-wins, the other records
// bounded per sender, absurd values refused or held, and the drops logged at most once a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/tables/CharacteristicType.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "network/DropLog.h"
#include "network/NetworkManager.h"
#include "network/RoomLink.h"
#include "network/records/ArmoryObjectData.h"
#include "network/records/ArmoryObjectState.h"
#include "protocol/WireRules.h"

namespace {

constexpr float Huge = 3.4e38F;
constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
constexpr std::int32_t Peer = 7;

UObjectId UId(std::int32_t networkId, std::int32_t localId) {
    UObjectId id;
    id.set_networkid(networkId);
    id.set_localid(localId);
    return id;
}

void SetVector(UVector2& v, float x, float y) {
    v.set_x(x);
    v.set_y(y);
}

// The link fed frames as its connection would deliver them, on a manual clock; no socket.
class InboundPressureTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetSource(&clock);
        engine::Time::Reset();
        engine::Scene::ResetCurrent();
        engine::Scene::Current().CreateObject("Network")->AddComponent<NetworkManager>();
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
        link = std::make_unique<NetworkManager::RoomLink>();
        link->SetInboundPumped(true);
        link->OnData(Entered(5));
        Users(Peer, 1);
    }
    void TearDown() override {
        link.reset();
        engine::Log::RemoveSink(sink);
        engine::Scene::ResetCurrent();
        engine::Time::SetSource(nullptr);
        engine::Log::SetEchoToStderr(true);
    }

    static std::string Entered(std::int32_t id) {
        messages::GameRoomMessage message;
        message.mutable_user_entered()->set_id(id);
        return WireRules::Encode(message);
    }
    void Send(const ClientProtocolMessage& content, std::int32_t sender = Peer) {
        messages::GameRoomMessage message;
        message.set_userid(sender);
        message.mutable_broadcast_message()->set_content(WireRules::Encode(content));
        link->OnData(WireRules::Encode(message));
    }
    // One users pack of `count` users of the sender.
    void Users(std::int32_t sender, int count) {
        ClientProtocolMessage content;
        for (int i = 1; i <= count; ++i) {
            UNetworkUser* user = content.mutable_u_network_users_pack()->add_dataarray();
            *user->mutable_id() = UId(sender, i);
            user->set_name("Hornet");
        }
        Send(content, sender);
    }
    static UPlayerState State(std::int32_t localId, float x, float y) {
        UPlayerState state;
        *state.mutable_id() = UId(Peer, localId);
        state.set_state(2);
        state.set_bodytype(1);
        SetVector(*state.mutable_transformdata()->mutable_position(), x, y);
        return state;
    }
    static ClientProtocolMessage Shot(std::int32_t localId, float x, float y) {
        ClientProtocolMessage content;
        UArmoryObjectData* shot = content.mutable_u_armory_object_data();
        *shot->mutable_id() = UId(Peer, localId);
        *shot->mutable_ownerid() = UId(Peer, 1);
        *shot->mutable_targetid() = UId(-1, -1);
        shot->set_advancedobjectsettings(-1);
        SetVector(*shot->mutable_startposition(), x, y);
        SetVector(*shot->mutable_direction(), 0.0F, 5.0F);
        return content;
    }
    void Advance(double seconds) {
        clock.Advance(seconds);
        engine::Time::BeginFrame();
    }
    int Lines(const std::string& text) const {
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    NetworkManager::RoomData::MessagesPool& Queues() { return link->Data().IncomingMessages(); }

    engine::ManualClock clock;
    std::unique_ptr<NetworkManager::RoomLink> link;
    int sink = 0;
    std::vector<std::string> lines;
};

// Twenty packs that list the peer's player 1,651 times each cost one queued record, which holds
// the newest state; the pool made a handful of records, not 33,000.
TEST_F(InboundPressureTest, AFloodOfStatesKeepsOneQueuedStatePerPlayer) {
    const std::size_t madeBefore = NetworkManager::ProtocolPool().CreatedCount<PlayerStateData>();
    for (int pack = 0; pack < 20; ++pack) {
        ClientProtocolMessage content;
        for (int i = 0; i < 1651; ++i) {
            *content.mutable_u_p_state_pack()->add_dataarray() = State(1, static_cast<float>(i % 10), pack);
        }
        Send(content);
    }
    ASSERT_EQ(Queues().PlayersStateData.size(), 1U);
    EXPECT_EQ(Queues().PlayersStateData.front()->Original.TransformData().Position(), engine::Vector2(0.0F, 19.0F));
    EXPECT_LE(NetworkManager::ProtocolPool().CreatedCount<PlayerStateData>() - madeBefore, 1U);
    EXPECT_EQ(Lines("Room link dropped"), 0);
}

// Shots past the rate are dropped with one line, then a count a second; the queue never holds
// more than its bound of one sender, and another sender's shot still gets in.
TEST_F(InboundPressureTest, OrderedRecordsAreBoundedPerSenderAndTheirDropsCountedOnceASecond) {
    Users(8, 1);
    for (std::int32_t i = 1; i <= 1000; ++i) {
        Send(Shot(i, 0.0F, 0.0F));
    }
    EXPECT_EQ(Queues().ArmoryObjects.size(), NetworkManager::RoomLink::MaxQueuedPerSender);
    EXPECT_EQ(Lines("shots over the rate from user 7"), 1);
    ClientProtocolMessage other = Shot(1, 0.0F, 0.0F);
    *other.mutable_u_armory_object_data()->mutable_id() = UId(8, 1);
    *other.mutable_u_armory_object_data()->mutable_ownerid() = UId(8, 1);
    Send(other, 8);
    EXPECT_EQ(Queues().ArmoryObjects.size(), NetworkManager::RoomLink::MaxQueuedPerSender + 1);
    EXPECT_EQ(Queues().ArmoryObjects.CountFrom(8), 1U);

    // The pump empties the queue; a second later the rate allows more, and the count of the
    // first second goes out with the next frame.
    Queues().ArmoryObjects.ReturnAll();
    Advance(1.0);
    Send(Shot(2000, 0.0F, 0.0F));
    EXPECT_EQ(Queues().ArmoryObjects.size(), 1U);
    EXPECT_EQ(Lines("759 more of shots over the rate from user 7 in the last second"), 1);
    // Half a second later the bucket is full again but the queue (still holding one) is the bound.
    Advance(0.5);
    for (std::int32_t i = 3000; i < 3500; ++i) {
        Send(Shot(i, 0.0F, 0.0F));
    }
    EXPECT_EQ(Queues().ArmoryObjects.size(), NetworkManager::RoomLink::MaxQueuedPerSender);
    Advance(0.6);
    link->OnData(Entered(5)); // any frame flushes the counts
    EXPECT_EQ(Lines("261 more of shots over the rate from user 7 in the last second"), 1);
    EXPECT_EQ(Lines("shots over the rate"), 3);
}

struct AbsurdCase {
    const char* name;
    ClientProtocolMessage content;
    const char* line;
};

ClientProtocolMessage WithState(const UPlayerState& state) {
    ClientProtocolMessage content;
    *content.mutable_u_p_state_pack()->add_dataarray() = state;
    return content;
}

ClientProtocolMessage Respawn(float x, float y) {
    ClientProtocolMessage content;
    *content.mutable_u_player_respawn_data()->mutable_id() = UId(Peer, 1);
    SetVector(*content.mutable_u_player_respawn_data()->mutable_transformdata()->mutable_position(), x, y);
    return content;
}

ClientProtocolMessage End(float x, float y) {
    ClientProtocolMessage content;
    *content.mutable_u_armory_object_state()->mutable_id() = UId(Peer, 1);
    *content.mutable_u_armory_object_state()->mutable_ownerid() = UId(Peer, 1);
    SetVector(*content.mutable_u_armory_object_state()->mutable_intersectpoint(), x, y);
    return content;
}

// Positions no arena holds and values that are not numbers are dropped, each kind with its line.
TEST_F(InboundPressureTest, AbsurdPositionsAreDroppedPerRecordKind) {
    link->SetArenaBounds({24.0F, 15.0F});
    ClientProtocolMessage nanShot = Shot(2, Nan, 0.0F);
    AbsurdCase cases[] = {
        {"a state at 3.4e38", WithState(State(1, Huge, -Huge)), "a player state outside the arena"},
        {"a state just past the margin", WithState(State(1, 29.5F, 0.0F)), "a player state outside the arena"},
        {"a state at NaN", WithState(State(1, Nan, 0.0F)), "a player state outside the arena"},
        {"a respawn at 3.4e38", Respawn(Huge, -Huge), "a respawn outside the arena"},
        {"a shot from 3.4e38", Shot(1, Huge, 0.0F), "a shot from outside the arena"},
        {"a shot from NaN", nanShot, "a shot with a non-finite number"},
        {"an end at 3.4e38", End(Huge, Huge), "an end outside the arena"},
    };
    for (const AbsurdCase& c : cases) {
        Send(c.content);
        EXPECT_EQ(Lines(c.line), 1) << c.name;
    }
    EXPECT_TRUE(Queues().PlayersStateData.empty());
    EXPECT_TRUE(Queues().PlayersRespawnData.empty());
    EXPECT_TRUE(Queues().ArmoryObjects.empty());
    EXPECT_TRUE(Queues().ArmoryObjectsStates.empty());

    // Inside the floor and its margin: taken.
    Send(WithState(State(1, 28.0F, -19.0F)));
    Send(Respawn(-24.0F, 15.0F));
    Send(End(10.0F, 10.0F));
    EXPECT_EQ(Queues().PlayersStateData.size(), 1U);
    EXPECT_EQ(Queues().PlayersRespawnData.size(), 1U);
    EXPECT_EQ(Queues().ArmoryObjectsStates.size(), 1U);
}

// A shot's vector longer than any armory reaches keeps its heading at the longest reach; a
// direction that is not finite drops the shot.
TEST_F(InboundPressureTest, ShotDirectionsAreHeldToTheLongestReachOrRefused) {
    struct Case {
        float x;
        float y;
        bool taken;
    };
    const float reach = network::RecordChecks::MaxShotReach();
    const Case cases[] = {{0.0F, 5.0F, true}, {Huge, Huge, true}, {-1.0e30F, 0.0F, true}, {Nan, 1.0F, false}};
    std::int32_t local = 1;
    for (const Case& c : cases) {
        ClientProtocolMessage content = Shot(local++, 1.0F, 1.0F);
        SetVector(*content.mutable_u_armory_object_data()->mutable_direction(), c.x, c.y);
        Queues().ArmoryObjects.ReturnAll();
        Send(content);
        ASSERT_EQ(Queues().ArmoryObjects.size(), c.taken ? 1U : 0U) << c.x;
        if (!c.taken) {
            continue;
        }
        const engine::Vector2 direction = Queues().ArmoryObjects.front()->Original.Direction();
        EXPECT_LE(direction.Magnitude(), reach * 1.0001F) << c.x;
        EXPECT_GT(direction.Magnitude(), 0.0F) << c.x;
        EXPECT_EQ(direction.x > 0.0F, c.x > 0.0F) << c.x;
    }
    EXPECT_LT(reach, 20.0F);
}

// Round clocks that are not finite or run backwards change nothing and are logged once per peer.
TEST_F(InboundPressureTest, AbsurdRoundClocksAreRefused) {
    const double values[] = {std::nan(""), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity(), -5.0};
    for (const double elapsed : values) {
        ClientProtocolMessage content;
        content.mutable_u_room_battle_time()->set_roundstarttime(elapsed);
        content.mutable_u_room_battle_time()->set_roundtime(60);
        content.mutable_u_room_battle_time()->set_warmingtime(10);
        Send(content);
        EXPECT_FALSE(link->Data().Time().IsActive()) << elapsed;
    }
    ClientProtocolMessage negativeRound;
    negativeRound.mutable_u_room_battle_time()->set_roundstarttime(3.0);
    negativeRound.mutable_u_room_battle_time()->set_roundtime(-100);
    Send(negativeRound);
    EXPECT_FALSE(link->Data().Time().IsActive());
    EXPECT_EQ(Lines("a round clock that is not finite or runs backwards from user 7"), 1);

    ClientProtocolMessage good;
    good.mutable_u_room_battle_time()->set_roundstarttime(3.0);
    good.mutable_u_room_battle_time()->set_roundtime(60);
    good.mutable_u_room_battle_time()->set_warmingtime(10);
    Send(good);
    EXPECT_TRUE(link->Data().Time().IsActive());
    EXPECT_NEAR(link->Data().Time().Warming(), 7.0, 1e-6);
}

// Stats a body cannot have are held to the bodies table: a maximum health of 3e38 becomes the
// largest body's times the headroom, current health follows it, a NaN speed becomes 0 and a
// weapon key has no place in a player's state.
TEST_F(InboundPressureTest, AbsurdStatsOfAStateAreHeldToTheBodiesTable) {
    UPlayerState state = State(1, 0.0F, 0.0F);
    auto add = [&state](CharacteristicType key, float value) {
        UPlayerModifier* stat = state.mutable_modifiersdata()->add_dataarray();
        stat->set_key(static_cast<int>(key));
        stat->set_value(value);
    };
    add(CharacteristicType::PLAYER_MaxHealths, 3.0e38F);
    add(CharacteristicType::PLAYER_CurrentHealths, 3.0e38F);
    add(CharacteristicType::PLAYER_MovementSpeed, Nan);
    add(CharacteristicType::PLAYER_ReceivedDamageCoef, -1.0F);
    add(CharacteristicType::ARMORY_Power, 1.0e6F);
    for (int i = 0; i < 5000; ++i) {
        add(CharacteristicType::PLAYER_MaxArmour, static_cast<float>(i));
    }
    Send(WithState(state));
    ASSERT_EQ(Queues().PlayersStateData.size(), 1U);
    const StatsData& stats = Queues().PlayersStateData.front()->Original.StatsData();
    const float top = 600.0F * network::RecordChecks::StatHeadroom;
    EXPECT_FLOAT_EQ(*stats.ActualStats().Find(CharacteristicType::PLAYER_MaxHealths), top);
    EXPECT_FLOAT_EQ(*stats.ActualStats().Find(CharacteristicType::PLAYER_CurrentHealths), top);
    EXPECT_FLOAT_EQ(*stats.ActualStats().Find(CharacteristicType::PLAYER_MovementSpeed), 0.0F);
    EXPECT_FLOAT_EQ(*stats.ActualStats().Find(CharacteristicType::PLAYER_ReceivedDamageCoef), -1.0F);
    // The built-in bodies have no armour: a maximum armour of 4999 is held to 0.
    EXPECT_FLOAT_EQ(*stats.ActualStats().Find(CharacteristicType::PLAYER_MaxArmour), 0.0F);
    EXPECT_EQ(stats.ActualStats().Find(CharacteristicType::ARMORY_Power), nullptr);
    EXPECT_EQ(stats.UData().dataarray_size(), 5);
}

// One users pack naming hundreds of the peer's users registers what one client can bring; a
// second client still finds room, up to what a room holds.
TEST_F(InboundPressureTest, UsersAreBoundedByWhatARoomHolds) {
    Users(Peer, 442);
    EXPECT_EQ(link->Data().GetPlayers(false).size(),
              static_cast<std::size_t>(NetworkManager::RoomLink::MaxUsersPerClient()));
    EXPECT_EQ(Lines("a user beyond what a room holds from user 7"), 1);
    for (std::int32_t sender = 8; sender < 20; ++sender) {
        Users(sender, 1);
    }
    EXPECT_EQ(link->Data().NetworkPlayerCount(), NetworkManager::RoomLink::MaxRoomUsers());
    // A user already known is refreshed, never refused.
    Users(Peer, 1);
    EXPECT_EQ(link->Data().NetworkPlayerCount(), NetworkManager::RoomLink::MaxRoomUsers());
}

// The room names this client once: a second user_entered adds no human and keeps the id.
TEST_F(InboundPressureTest, ASecondUserEnteredIsRefused) {
    const std::size_t users = Queues().IncomingUsers.size();
    link->OnData(Entered(9));
    EXPECT_EQ(*link->Data().LocalUserId(), ObjectId(5, 1));
    EXPECT_EQ(link->Data().GetPlayers(true).size(), 1U);
    EXPECT_EQ(Queues().IncomingUsers.size(), users);
    EXPECT_EQ(Lines("a second user_entered"), 1);
}

// The drop log itself: the first drop at once, then a count a second per kind and sender.
TEST_F(InboundPressureTest, TheDropLogWritesTheFirstDropThenACountASecond) {
    network::DropLog drops("Test dropped");
    for (int i = 0; i < 10000; ++i) {
        drops.Report("a thing", 3);
    }
    drops.Report("a thing", 4);
    drops.Report("another thing", 3);
    EXPECT_EQ(drops.LinesWritten(), 3U);
    drops.Flush();
    EXPECT_EQ(drops.LinesWritten(), 3U);
    Advance(1.0);
    drops.Flush();
    EXPECT_EQ(Lines("Test dropped 9999 more of a thing from user 3 in the last second"), 1);
    EXPECT_EQ(drops.LinesWritten(), 4U);
    Advance(5.0);
    drops.Flush();
    EXPECT_EQ(drops.LinesWritten(), 4U);
}

} // namespace
