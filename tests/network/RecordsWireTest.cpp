/*
 * Pins the byte format of in-battle contents in both directions. Records are filled through their
 * setters, encoded by WireRules or by ContentWriter's packs, and compared with hex examples or
 * with what protobuf writes for an equal message. The decoding tests feed such bytes back and read
 * them through the records. Comparisons go through ToHex so that a mismatch prints readable bytes.
 * In the examples a field holding zero is left out, while an embedded message that is set is
 * written even when empty.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "network/ContentWriter.h"
#include "network/RoomData.h"
#include "network/records/BattleMessageData.h"
#include "network/records/KillData.h"
#include "network/records/PlayerStateData.h"
#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "tests/network/RoomTestSupport.h"

using roomtest::Hex;
using roomtest::ToHex;

namespace {

// Lets the tests name a stat by its wire number. Stat(0) shows up in the bytes as a missing key,
// since zero is left out.
CharacteristicType Stat(int value) { return static_cast<CharacteristicType>(value); }

std::string Encode(const ClientProtocolMessage& message) { return WireRules::Encode(message); }

std::string StatePack(const std::vector<const PlayerStateData*>& states) {
    // The buffer starts dirty on purpose: a writer that appended instead of replacing would leave
    // this text in front and fail the comparison. UsersPack does the same.
    std::string out = "stale bytes from the last pack";
    ContentWriter::PlayersStatePack(states, out);
    return out;
}

std::string UsersPack(const NetworkManager::RoomData& room) {
    std::string out = "stale bytes from the last pack";
    ContentWriter::NetworkUsersPack(room, out);
    return out;
}

// The state of player (5, 1): Idle 2, Armored 1, at (1.5, -2), body 90, weapon 0, health 100.
void FillExampleState(PlayerStateData& state) {
    state.SetId(ObjectId(5, 1));
    state.SetBodyState(2);
    state.SetBodyType(BodyType::Armored);
    state.SetTransformData({1.5F, -2.0F}, 90.0F, 0.0F);
    state.SetStatsData(StatsMap{{Stat(0), 100.0F}});
}

// The expected bytes are written as spaced hex, and build runs when the case is checked.
struct PayloadCase {
    const char* name;
    std::function<std::string()> build;
    const char* expected;
};

} // namespace

// The in-battle payload examples, built from the records that send them.
TEST(RecordsWireTest, PayloadExamplesFromRecords) {
    const std::vector<PayloadCase> cases = {
        {"empty players-state pack", [] { return StatePack({}); }, "22 00"},
        {"kill of (7, 2) by (5, 1)",
         [] {
             // Reading the bytes: 4a is field 9 with a length (9 * 8 + 2), 0c its 12 bytes. Then
             // 0a 04 holds the killer, 08 05 10 01 for (5, 1), and 12 04 the victim, 08 07 10 02
             // for (7, 2).
             KillData kill;
             kill.SetKillerId(ObjectId(5, 1));
             kill.SetVictimId(ObjectId(7, 2));
             ClientProtocolMessage message;
             *message.mutable_u_kill_data() = kill.UData();
             return Encode(message);
         },
         "4a 0c 0a 04 08 05 10 01 12 04 08 07 10 02"},
        {"round clock 12.5 s in",
         [] {
             // 09 starts an eight-byte double, and 00 .. 29 40 is 12.5 in little-endian order. b4
             // 01 is the varint 180: 0x34 + 1 * 128. The body is 9 + 3 + 2 + 2 = 16 bytes, hence
             // the length 10 in hex.
             NetworkManager::RoomData::BattleTime time(12.5, 180, 10, 5);
             ClientProtocolMessage message;
             *message.mutable_u_room_battle_time() = time.UData();
             return Encode(message);
         },
         "12 10 09 00 00 00 00 00 00 29 40 10 b4 01 18 0a 20 05"},
        {"round clock at 0 elapsed",
         [] {
             // The zero double disappears with its key, nine bytes in all, so the length drops
             // from 16 to 7.
             NetworkManager::RoomData::BattleTime time(0.0, 180, 10, 5);
             ClientProtocolMessage message;
             *message.mutable_u_room_battle_time() = time.UData();
             return Encode(message);
         },
         "12 07 10 b4 01 18 0a 20 05"},
        {"players-state pack with one player",
         [] {
             // The lengths nest: the state is 6 bytes of id, 4 of body state and type, 19 of
             // transform and 9 of stats, 38 in all (26 in hex), and the pack around it is 40 (28
             // in hex). The second rotation is 0 and is left out.
             PlayerStateData state;
             FillExampleState(state);
             return StatePack({&state});
         },
         "22 28 0a 26 0a 04 08 05 10 01 10 02 18 01 22 11 0a 0a 0d 00 00 c0 3f 15 00 00 00 c0 15 00 00 b4 42 "
         "2a 07 0a 05 15 00 00 c8 42"},
        {"empty battle message",
         [] {
             // The member's key is written with length 0, so the receiver still learns which kind
             // of content came.
             BattleMessageData line;
             ClientProtocolMessage message;
             *message.mutable_u_battle_message() = line.UData();
             return Encode(message);
         },
         "5a 00"},
        {"empty users pack",
         [] {
             // The room is not empty here: it holds a remote player. The pack is empty because it
             // lists this client's own users only.
             NetworkManager::RoomData room;
             NetworkUser* remote = nullptr;
             UNetworkUser other;
             other.mutable_id()->set_networkid(7);
             other.mutable_id()->set_localid(1);
             room.TryRegisterRemotePlayer(other, remote);
             return UsersPack(room);
         },
         "2a 00"},
        {"map 3",
         [] {
             NetworkManager::RoomData::BattleMap map(3);
             ClientProtocolMessage message;
             *message.mutable_u_room_map() = map.UData();
             return Encode(message);
         },
         "1a 02 08 03"},
    };
    for (const PayloadCase& c : cases) {
        // Passing the expected text through Hex and back gives both sides the same spacing.
        EXPECT_EQ(ToHex(c.build()), ToHex(Hex(c.expected))) << c.name;
    }
}

TEST(RecordsWireTest, StateAtOriginWithNoStats) {
    PlayerStateData state;
    state.SetId(ObjectId(5, 1));
    state.SetBodyState(0);
    state.SetBodyType(BodyType::Training);
    state.SetTransformData({0.0F, 0.0F}, 0.0F, 0.0F);
    state.SetStatsData(StatsMap{});
    // Body state 0 and body type Training vanish as zeros, yet the transform (22 02, with the
    // empty position 0a 00) and the stats (2a 00) stay as empty messages.
    EXPECT_EQ(ToHex(WireRules::Encode(state.UData())), "0a 04 08 05 10 01 22 02 0a 00 2a 00");
}

// The hand-written packs are exactly what protobuf writes for the same pack built by copying.
TEST(RecordsWireTest, PacksMatchProtobufEncoding) {
    PlayerStateData first;
    FillExampleState(first);
    PlayerStateData second;
    second.SetId(ObjectId(5, 2));
    // A negative number takes ten bytes as a varint, which a length computed by hand has to count
    // correctly.
    second.SetBodyType(static_cast<BodyType>(-3));
    // Values run from 0 to 23 * 1000.5 = 23011.5. Stat 0 has both a zero key and a zero value, so
    // its entry covers the case where both are left out.
    for (int stat = 0; stat < 24; ++stat) {
        second.StatsData().SetActualStat(Stat(stat), static_cast<float>(stat) * 1000.5F);
    }
    second.SetStatsData(second.StatsData().ActualStats());
    second.SetTransformData({1e6F, -1e-6F}, 123.0F, 321.0F);

    // The reference result: protobuf computes the lengths of this copied message itself.
    ClientProtocolMessage copied;
    *copied.mutable_u_p_state_pack()->add_dataarray() = first.UData();
    *copied.mutable_u_p_state_pack()->add_dataarray() = second.UData();
    EXPECT_EQ(ToHex(StatePack({&first, &second})), ToHex(Encode(copied)));

    // The users pack lists the own users only, in the room's order.
    NetworkManager::RoomData room;
    // A 200-character name needs a two-byte length (c8 01), which also lengthens the messages
    // around it. The reference is read again after two more registrations, so the room has to keep
    // its users in place.
    const NetworkUser& one = room.RegisterLocalPlayer(5, std::string(200, 'x'), BugControlType::LocalPlayer);
    UNetworkUser other;
    other.mutable_id()->set_networkid(7);
    other.mutable_id()->set_localid(1);
    NetworkUser* remote = nullptr;
    // Registered between the two own users, to show that it is skipped and does not disturb their
    // order.
    room.TryRegisterRemotePlayer(other, remote);
    NetworkUser& two = room.RegisterLocalPlayer(5, "Bot", BugControlType::AI);
    two.SetKills(-1);
    ClientProtocolMessage users;
    *users.mutable_u_network_users_pack()->add_dataarray() = one.UData();
    *users.mutable_u_network_users_pack()->add_dataarray() = two.UData();
    EXPECT_EQ(ToHex(UsersPack(room)), ToHex(Encode(users)));
}

// A pack written by parts follows the wire rules as a copied message does: every -0.0, at any
// depth, is written as +0.0 (left out), and the lengths around it shrink to match.
TEST(RecordsWireTest, PacksWriteNegativeZeroAsPositiveZero) {
    PlayerStateData first;
    FillExampleState(first);
    first.SetTransformData({-0.0F, -2.0F}, -0.0F, -0.0F);
    first.SetStatsData(StatsMap{{Stat(0), -0.0F}, {Stat(3), 7.0F}});
    PlayerStateData second;
    FillExampleState(second);
    second.SetId(ObjectId(5, 2));

    ClientProtocolMessage copied;
    *copied.mutable_u_p_state_pack()->add_dataarray() = first.UData();
    *copied.mutable_u_p_state_pack()->add_dataarray() = second.UData();
    const std::string expected = Encode(copied);
    // 00 00 00 80 is -0.0 as a little-endian float. The explicit length 4 is needed because the
    // literal begins with a zero byte, where a plain C string would end.
    EXPECT_EQ(expected.find(std::string("\x00\x00\x00\x80", 4)), std::string::npos);
    EXPECT_EQ(ToHex(StatePack({&first, &second})), ToHex(expected));

    KillData kill;
    kill.SetKillerId(ObjectId(5, 1));
    std::string member;
    // Member writes one field of the outer message straight from a record; it must equal encoding
    // a whole message that has only that field set.
    ContentWriter::Member(ClientProtocolMessage::kUKillDataFieldNumber, kill.UData(), member);
    ClientProtocolMessage killMessage;
    *killMessage.mutable_u_kill_data() = kill.UData();
    EXPECT_EQ(ToHex(member), ToHex(Encode(killMessage)));
}

TEST(RecordsWireTest, DecodingExamplesIntoRecords) {
    ClientProtocolMessage message;
    ASSERT_TRUE(WireRules::Decode(
        Hex("22 28 0a 26 0a 04 08 05 10 01 10 02 18 01 22 11 0a 0a 0d 00 00 c0 3f 15 00 00 00 c0 15 00 00 b4 42 "
            "2a 07 0a 05 15 00 00 c8 42"),
        message));
    ASSERT_EQ(message.Content_case(), ClientProtocolMessage::kUPStatePack);
    ASSERT_EQ(message.u_p_state_pack().dataarray_size(), 1);
    PlayerStateData state;
    state.SetUData(message.u_p_state_pack().dataarray(0));
    EXPECT_EQ(state.Id(), ObjectId(5, 1));
    EXPECT_EQ(state.BodyState(), 2);
    EXPECT_EQ(state.BodyType(), BodyType::Armored);
    EXPECT_EQ(state.TransformData().Position(), engine::Vector2(1.5F, -2.0F));
    EXPECT_FLOAT_EQ(state.TransformData().BodyRotation(), 90.0F);
    // Asserted, because the next line dereferences the result.
    ASSERT_NE(state.StatsData().ActualStats().Find(Stat(0)), nullptr);
    EXPECT_FLOAT_EQ(*state.StatsData().ActualStats().Find(Stat(0)), 100.0F);

    // The same message object is decoded into again and again, so each check also shows that the
    // previous content does not linger.
    ASSERT_TRUE(WireRules::Decode(Hex("4a 0c 0a 04 08 05 10 01 12 04 08 07 10 02"), message));
    ASSERT_EQ(message.Content_case(), ClientProtocolMessage::kUKillData);
    KillData kill;
    kill.SetUData(message.u_kill_data());
    EXPECT_EQ(kill.KillerId(), ObjectId(5, 1));
    EXPECT_EQ(kill.VictimId(), ObjectId(7, 2));

    ASSERT_TRUE(WireRules::Decode(Hex("12 10 09 00 00 00 00 00 00 29 40 10 b4 01 18 0a 20 05"), message));
    ASSERT_EQ(message.Content_case(), ClientProtocolMessage::kURoomBattleTime);
    EXPECT_DOUBLE_EQ(message.u_room_battle_time().roundstarttime(), 12.5);
    EXPECT_EQ(message.u_room_battle_time().roundtime(), 180);

    ASSERT_TRUE(WireRules::Decode(Hex("2a 00"), message));
    ASSERT_EQ(message.Content_case(), ClientProtocolMessage::kUNetworkUsersPack);
    EXPECT_EQ(message.u_network_users_pack().dataarray_size(), 0);

    ASSERT_TRUE(WireRules::Decode(Hex("5a 00"), message));
    ASSERT_EQ(message.Content_case(), ClientProtocolMessage::kUBattleMessage);
    BattleMessageData line;
    // The old text must be gone afterwards: a field missing from the bytes means empty, not
    // unchanged.
    line.SetMessage("old");
    line.SetUData(message.u_battle_message());
    EXPECT_EQ(line.Message(), "");
}

TEST(RecordsWireTest, DecodingRules) {
    ClientProtocolMessage message;
    // Two members: the later one is set.
    ASSERT_TRUE(WireRules::Decode(Hex("1a 02 08 03 4a 00"), message));
    EXPECT_EQ(message.Content_case(), ClientProtocolMessage::kUKillData);
    // Only an undefined field number: no case, and nothing kept to write again.
    ASSERT_TRUE(WireRules::Decode(Hex("f8 01 05"), message));
    // f8 01 is the key 0x78 + 128 = 248, which is field 31 as a varint; 05 is its value.
    EXPECT_EQ(message.Content_case(), ClientProtocolMessage::CONTENT_NOT_SET);
    EXPECT_TRUE(Encode(message).empty());
    // An unknown field inside a member is dropped.
    ASSERT_TRUE(WireRules::Decode(Hex("1a 04 08 03 30 01"), message));
    // 30 01 is field 6 inside the map. Without it the map's length shrinks from 4 to 2.
    EXPECT_EQ(ToHex(Encode(message)), "1a 02 08 03");
    // A repeated stat is carried twice, in order.
    ASSERT_TRUE(WireRules::Decode(Hex("22 0c 0a 0a 2a 08 0a 02 08 01 0a 02 08 01"), message));
    ASSERT_EQ(message.u_p_state_pack().dataarray_size(), 1);
    EXPECT_EQ(message.u_p_state_pack().dataarray(0).modifiersdata().dataarray_size(), 2);
    // A cut-off frame fails as a whole.
    EXPECT_FALSE(WireRules::Decode(Hex("4a 0c 0a 04 08 05"), message));
    // Invalid UTF-8 in a name reads as U+FFFD.
    ASSERT_TRUE(WireRules::Decode(Hex("2a 07 0a 05 12 03 41 ff 42"), message));
    ASSERT_EQ(message.u_network_users_pack().dataarray_size(), 1);
    // The literal is split because a hex escape takes every hex digit that follows: "\xBDB" would
    // read the B as part of the escape.
    EXPECT_EQ(message.u_network_users_pack().dataarray(0).name(), "A\xEF\xBF\xBD"
                                                                  "B");
    // A negative zero is written as +0 (absent).
    ClientProtocolMessage zero;
    zero.mutable_u_room_battle_time()->set_roundstarttime(-0.0);
    EXPECT_EQ(ToHex(Encode(zero)), "12 00");
}
