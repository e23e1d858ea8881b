/*
 * Checks that network records and the protobuf messages they carry stay in agreement, both when a
 * setter is called and when a received message is filled in. Much of it concerns what protobuf
 * leaves out: absent fields, zeros and negative zeros each have a fixed reading. Player state and
 * respawn records contain sub-records whose messages sit inside their own, so the tests also
 * follow when such a part is attached or removed. Pooled records keep their old values, so a fill
 * has to replace or reset what the previous use left behind.
 */
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "core/tools/PoolManager.h"
#include "network/NetworkUser.h"
#include "network/ObjectId.h"
#include "network/records/BattleMessageData.h"
#include "network/records/DamageReceivedData.h"
#include "network/records/KillData.h"
#include "network/records/PlayerRespawnData.h"
#include "network/records/PlayerStateData.h"
#include "network/records/PlayerTransformData.h"
#include "network/records/StatsData.h"
#include "network/records/UserDisconnectData.h"
#include "tests/network/RoomTestSupport.h"

using roomtest::Hex;
using roomtest::ToHex;

namespace {

// Stats are made from plain numbers, so the tests work with the keys as they appear in the
// message.
CharacteristicType Stat(int value) { return static_cast<CharacteristicType>(value); }

// Builds the protobuf form of an identifier without going through ObjectId, so comparing the two
// forms is not circular.
UObjectId MakeUId(std::int32_t networkId, std::int32_t localId) {
    UObjectId id;
    id.set_networkid(networkId);
    id.set_localid(localId);
    return id;
}

// The 22 bytes of the identifier (-1, -1).
const char* const NegativeIdHex = "08 ff ff ff ff ff ff ff ff ff 01 10 ff ff ff ff ff ff ff ff ff 01";

} // namespace

TEST(RecordsObjectIdTest, EqualityByValue) {
    EXPECT_EQ(ObjectId(3, 1), ObjectId(3, 1));
    EXPECT_NE(ObjectId(3, 1), ObjectId(1, 3));
    EXPECT_EQ(ObjectId(3, 1).GetHashCode(), ObjectId(3, 1).GetHashCode());
    // Unequal keys may share a hash in general; this pins that swapping the two numbers changes it
    // for this pair.
    EXPECT_NE(ObjectId(3, 1).GetHashCode(), ObjectId(1, 3).GetHashCode());
    EXPECT_TRUE(ObjectId(5, 1) == MakeUId(5, 1));
    EXPECT_TRUE(ObjectId(5, 1) != MakeUId(1, 5));
    EXPECT_EQ(ObjectId(), ObjectId(0, 0));
    EXPECT_EQ(ObjectId::Negative(), ObjectId(-1, -1));
}

TEST(RecordsObjectIdTest, HashValues) {
    struct Case {
        std::int32_t networkId;
        std::int32_t localId;
        std::int32_t hash;
    };
    // The expected hashes are literals, so a change to the mixing shows up here even if equal
    // identifiers still hash alike.
    const std::vector<Case> cases = {
        {0, 0, 811948066}, {-1, -1, -1961884936}, // the sum wraps around 32 bits
        {3, 1, 543512478}, {1, 3, -709186226},    {5, 1, 1796211184},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ObjectId(c.networkId, c.localId).GetHashCode(), c.hash) << c.networkId << ", " << c.localId;
    }
}

TEST(RecordsObjectIdTest, WireFormFollowsTheNumbers) {
    ObjectId id(2, 3);
    id.SetNetworkId(7);
    id.SetLocalId(-1);
    EXPECT_EQ(id.UData().networkid(), 7);
    EXPECT_EQ(id.UData().localid(), -1);

    ObjectId target;
    // The fill returns the object itself, not a copy, so calls can be chained on it.
    ObjectId& same = target.SetFromUData(MakeUId(9, 4));
    EXPECT_EQ(&same, &target);
    EXPECT_EQ(target, ObjectId(9, 4));
    // Protobuf extends a negative int32 to 64 bits, so -1 takes ten varint bytes; with one tag
    // byte for each of the two fields that makes 22.
    EXPECT_EQ(ToHex(ObjectId::Negative().UData().SerializeAsString()), NegativeIdHex);
    EXPECT_EQ(ToHex(ObjectId::UNegative().SerializeAsString()), NegativeIdHex);

    // With no hasher named, the map relies on std::hash for ObjectId together with ==. The swapped
    // pair has to stay two separate keys.
    std::unordered_map<ObjectId, int> table;
    table[ObjectId(3, 1)] = 1;
    table[ObjectId(1, 3)] = 2;
    EXPECT_EQ(table.at(ObjectId(3, 1)), 1);
    EXPECT_EQ(table.size(), 2U);
}

TEST(RecordsNetworkUserTest, OwnAndRemoteUsers) {
    roomtest::ScopedManualClock clock;
    // An AI user counts as local; the one built from a message further down becomes RemotePlayer
    // and does not.
    NetworkUser own(ObjectId(7, 2), "Bot", BugControlType::AI);
    EXPECT_TRUE(own.IsLocal());
    EXPECT_EQ(own.Kills(), 0);
    EXPECT_EQ(own.UData().name(), "Bot");
    // Compares the identifier with its protobuf form, so the message is known to carry it from
    // construction on.
    EXPECT_TRUE(own.PlayerId() == own.UData().id());

    own.SetKills(3);
    own.SetDeaths(2);
    own.SetNickname("Renamed");
    EXPECT_EQ(own.UData().kills(), 3);
    EXPECT_EQ(own.UData().deaths(), 2);
    EXPECT_EQ(own.UData().name(), "Renamed");

    UNetworkUser data;
    *data.mutable_id() = MakeUId(4, 1);
    data.set_name("Far");
    data.set_kills(5);
    data.set_deaths(6);
    NetworkUser remote(data);
    EXPECT_FALSE(remote.IsLocal());
    EXPECT_EQ(remote.ControlType(), BugControlType::RemotePlayer);
    EXPECT_EQ(remote.PlayerId(), ObjectId(4, 1));
    EXPECT_EQ(remote.Kills(), 5);
    EXPECT_EQ(remote.Deaths(), 6);

    // The heartbeat refreshes name and counts but never the id.
    UNetworkUser update;
    *update.mutable_id() = MakeUId(9, 9);
    update.set_name("Near");
    update.set_kills(8);
    remote.SetUserState(update);
    EXPECT_EQ(remote.PlayerId(), ObjectId(4, 1));
    EXPECT_EQ(remote.Nickname(), "Near");
    EXPECT_EQ(remote.Kills(), 8);
    // The update never set deaths, so the absent field reads 0 and replaces the earlier 6. A
    // heartbeat therefore has to carry both counts each time.
    EXPECT_EQ(remote.Deaths(), 0);
}

TEST(RecordsNetworkUserTest, CheckAbsentOnTheMonotonicClock) {
    roomtest::ScopedManualClock clock;
    NetworkUser user(ObjectId(4, 1), "Far", BugControlType::RemotePlayer);
    // The limit is exclusive: exactly 5 s of silence is not yet absent, 5.01 s is.
    clock.Advance(5.0);
    EXPECT_FALSE(user.CheckAbsent(5.0));
    clock.Advance(0.01);
    EXPECT_TRUE(user.CheckAbsent(5.0));

    UNetworkUser data;
    // Even an empty update counts as a sign of life and restarts the measured silence.
    user.SetUserState(data);
    EXPECT_FALSE(user.CheckAbsent(5.0));
    // A wall-clock jump of a day moves nothing.
    clock.Clock().SetUtc(clock.Clock().UtcNow() + std::chrono::hours(24));
    EXPECT_FALSE(user.CheckAbsent(5.0));
}

TEST(RecordsTransformTest, ZeroPositionStillTravels) {
    PlayerTransformData transform;
    EXPECT_TRUE(transform.UData().has_position());
    // 0a 00 is the position field with length 0: the sub-message is present although both
    // coordinates, being zero, are left out.
    EXPECT_EQ(ToHex(transform.UData().SerializeAsString()), "0a 00");
    // Negative zero has its sign bit set, and protobuf can write it out as a non-default value.
    // The record turns it into +0, which keeps the message at two bytes.
    transform.SetPosition({-0.0F, -0.0F});
    EXPECT_EQ(ToHex(transform.UData().SerializeAsString()), "0a 00");
    EXPECT_FALSE(std::signbit(transform.Position().x));
}

TEST(RecordsTransformTest, RotationsTravelInZeroTo360) {
    struct Case {
        float degrees;
        float wire;
    };
    // Angles are brought into the range from 0 up to but not including 360: -90 + 360 = 270, 450 -
    // 360 = 90, and 360 itself becomes 0.
    const std::vector<Case> cases = {
        {-90.0F, 270.0F}, {90.0F, 90.0F},  {360.0F, 0.0F},   {450.0F, 90.0F},
        {-0.0F, 0.0F},    {-720.0F, 0.0F}, {359.5F, 359.5F},
    };
    for (const Case& c : cases) {
        PlayerTransformData transform;
        transform.SetBodyRotation(c.degrees);
        transform.SetWeaponRotation(c.degrees);
        EXPECT_FLOAT_EQ(transform.UData().bodyrot(), c.wire) << c.degrees;
        EXPECT_FLOAT_EQ(transform.BodyRotation(), c.wire) << c.degrees;
        // Float comparison treats -0 and +0 as equal, so the sign is checked separately; -0 and
        // -720 are the inputs that could leave one behind.
        EXPECT_FALSE(std::signbit(transform.UData().weaponrot())) << c.degrees;
    }
}

TEST(RecordsTransformTest, FillFromMessage) {
    PlayerTransformData transform;
    transform.SetPosition({3.0F, 4.0F});
    transform.SetBodyRotation(45.0F);

    // A null message is accepted and leaves the record as it was.
    transform.SetUData(nullptr);
    EXPECT_EQ(transform.Position(), engine::Vector2(3.0F, 4.0F));
    EXPECT_FLOAT_EQ(transform.BodyRotation(), 45.0F);

    // Without a position the previous one stays; absent angles read 0.
    UPlayerTransformData noPosition;
    noPosition.set_weaponrot(-10.0F);
    transform.SetUData(&noPosition);
    EXPECT_EQ(transform.Position(), engine::Vector2(3.0F, 4.0F));
    EXPECT_FLOAT_EQ(transform.BodyRotation(), 0.0F);
    // Received angles go through the same wrapping as set ones: -10 + 360 = 350.
    EXPECT_FLOAT_EQ(transform.WeaponRotation(), 350.0F);

    UPlayerTransformData withPosition;
    // Only x is set. A position that is present replaces both coordinates, so the old y of 4
    // becomes 0 and does not survive.
    withPosition.mutable_position()->set_x(1.0F);
    transform.SetUData(&withPosition);
    EXPECT_EQ(transform.Position(), engine::Vector2(1.0F, 0.0F));
    EXPECT_FLOAT_EQ(transform.UData().position().x(), 1.0F);
}

TEST(RecordsStatsTest, EachFillListsEveryStatOnce) {
    StatsData stats;
    const StatsMap three = {{Stat(0), 100.0F}, {Stat(2), 120.0F}, {Stat(5), 3.5F}};
    stats.SetData(three);
    // Filling again with the same map must leave three entries, not six: the message list is
    // started over on each fill.
    stats.SetData(three);
    ASSERT_EQ(stats.UData().dataarray_size(), 3);
    EXPECT_EQ(stats.UData().dataarray(1).key(), 2);
    EXPECT_FLOAT_EQ(stats.UData().dataarray(1).value(), 120.0F);

    // A stat left out stays in actualStats with its first value but leaves the message.
    const StatsMap two = {{Stat(0), 80.0F}, {Stat(2), 110.0F}};
    // The message now describes this map alone, while the record's own map is only updated, never
    // cleared, by SetData. Code that reads ActualStats can therefore see stats that are no longer
    // sent.
    stats.SetData(two);
    ASSERT_EQ(stats.UData().dataarray_size(), 2);
    ASSERT_NE(stats.ActualStats().Find(Stat(5)), nullptr);
    EXPECT_FLOAT_EQ(*stats.ActualStats().Find(Stat(5)), 3.5F);
    EXPECT_FLOAT_EQ(*stats.ActualStats().Find(Stat(0)), 80.0F);
}

TEST(RecordsStatsTest, SetActualStatAppendsAndKeepsOneValuePerStat) {
    StatsData stats;
    // Unlike SetData, each call adds an entry to the message, even for a stat that is already
    // listed.
    stats.SetActualStat(Stat(3), 1.0F);
    stats.SetActualStat(Stat(3), 2.0F);
    // Both entries are the stat's one entry, so both show the latest value.
    ASSERT_EQ(stats.UData().dataarray_size(), 2);
    EXPECT_FLOAT_EQ(stats.UData().dataarray(0).value(), 2.0F);
    EXPECT_FLOAT_EQ(stats.UData().dataarray(1).value(), 2.0F);

    // Null is ignored here too, so both entries stay.
    stats.SetUData(nullptr);
    EXPECT_EQ(stats.UData().dataarray_size(), 2);

    UPlayerModifiersData received;
    UPlayerModifier* entry = received.add_dataarray();
    entry->set_key(7);
    // The negative zero checks that received values are normalised as well, not just those set
    // locally.
    entry->set_value(-0.0F);
    stats.SetUData(&received);
    ASSERT_EQ(stats.UData().dataarray_size(), 1);
    EXPECT_FALSE(std::signbit(stats.UData().dataarray(0).value()));
    // A received message replaces the list but does not remove stats known from before, so stat 3
    // can still be found.
    EXPECT_NE(stats.ActualStats().Find(Stat(3)), nullptr);
}

TEST(RecordsStateTest, SubRecordsAttachAndWriteThrough) {
    PlayerStateData state;
    EXPECT_EQ(state.Id(), ObjectId::Negative());
    // A new state has no sub-messages; SetTransformData and SetStatsData attach them, so a
    // receiver can tell an untouched part from one that is all zeros.
    EXPECT_FALSE(state.UData().has_transformdata());
    EXPECT_FALSE(state.UData().has_modifiersdata());

    state.SetTransformData({1.0F, 2.0F}, 90.0F, 0.0F);
    ASSERT_TRUE(state.UData().has_transformdata());
    EXPECT_FLOAT_EQ(state.UData().transformdata().position().y(), 2.0F);

    // The sub-record writes straight into the state's message.
    state.TransformData().SetPosition({5.0F, 6.0F});
    EXPECT_FLOAT_EQ(state.UData().transformdata().position().x(), 5.0F);
    // The same address, not just equal content: the sub-record's message is the one embedded in
    // the state, so no copying step is needed before sending.
    EXPECT_EQ(&state.UData().transformdata(), &state.TransformData().UData());

    state.SetStatsData(StatsMap{{Stat(1), 50.0F}});
    ASSERT_TRUE(state.UData().has_modifiersdata());
    // One entry comes from the map above and one is appended here, which makes two in the state's
    // own message.
    state.StatsData().SetActualStat(Stat(2), 9.0F);
    EXPECT_EQ(state.UData().modifiersdata().dataarray_size(), 2);

    state.SetId(ObjectId(5, 1));
    // The body type travels as a plain integer, and Armored is 1.
    state.SetBodyType(BodyType::Armored);
    state.SetBodyState(2);
    EXPECT_TRUE(ObjectId(5, 1) == state.UData().id());
    EXPECT_EQ(state.UData().bodytype(), 1);
    EXPECT_EQ(state.UData().state(), 2);
}

// A pooled record comes back with the previous player's values; a state that lacks transform and
// stats must not carry them into the next player.
TEST(RecordsStateTest, PooledRecordIsResetBeforeFilling) {
    PoolManager pool;
    PoolObject<PlayerStateData>* holder = pool.Get<PlayerStateData>();
    holder->Original.SetId(ObjectId(4, 1));
    holder->Original.SetTransformData({9.0F, 9.0F}, 30.0F, 60.0F);
    holder->Original.SetStatsData(StatsMap{{Stat(0), 77.0F}});
    holder->Return();

    PoolObject<PlayerStateData>* again = pool.Get<PlayerStateData>();
    // Getting the same holder back proves that the test works on a used object; a new one would
    // pass the checks below without any reset.
    ASSERT_EQ(again, holder);
    UPlayerState bare;
    *bare.mutable_id() = MakeUId(6, 2);
    bare.set_state(3);
    // The message has neither sub-message, so this fill has to clear both sub-records and also
    // detach what they had attached.
    again->Original.SetUData(bare);

    // A reference, not a copy, so the checks after the second fill see the refilled record as
    // well.
    const PlayerStateData& state = again->Original;
    EXPECT_EQ(state.Id(), ObjectId(6, 2));
    EXPECT_EQ(state.BodyState(), 3);
    EXPECT_EQ(state.TransformData().Position(), engine::Vector2());
    EXPECT_FLOAT_EQ(state.TransformData().BodyRotation(), 0.0F);
    EXPECT_TRUE(state.StatsData().ActualStats().empty());
    EXPECT_FALSE(state.UData().has_transformdata());
    EXPECT_FALSE(state.UData().has_modifiersdata());
    // Comparing the encoded bytes also catches leftovers in fields that are not checked one by one
    // above.
    EXPECT_EQ(state.UData().SerializeAsString(), bare.SerializeAsString());

    // A state with sub-messages fills them, and only from the message.
    UPlayerState full = bare;
    full.mutable_transformdata()->set_bodyrot(15.0F);
    UPlayerModifier* stat = full.mutable_modifiersdata()->add_dataarray();
    stat->set_key(4);
    stat->set_value(0.5F);
    again->Original.SetUData(full);
    EXPECT_FLOAT_EQ(state.TransformData().BodyRotation(), 15.0F);
    // This transform carries no position, and a transform record filled alone would keep its old
    // one. The origin is seen here because the state was reset.
    EXPECT_EQ(state.TransformData().Position(), engine::Vector2());
    // Only stat 4 is left; the 77 that the earlier player had for stat 0 must not reappear.
    EXPECT_EQ(state.StatsData().ActualStats().size(), 1U);
    EXPECT_EQ(state.UData().modifiersdata().SerializeAsString(), full.modifiersdata().SerializeAsString());
    EXPECT_FLOAT_EQ(state.UData().transformdata().bodyrot(), 15.0F);
}

TEST(RecordsStateTest, AbsentIdReadsAsZero) {
    PlayerStateData state;
    // A new record starts at (-1, -1). An absent identifier overwrites that with (0, 0), so a
    // filled record never keeps the negative start value by accident.
    state.SetUData(UPlayerState());
    EXPECT_EQ(state.Id(), ObjectId(0, 0));

    KillData kill;
    kill.SetUData(UKillData());
    EXPECT_EQ(kill.KillerId(), ObjectId(0, 0));
    EXPECT_EQ(kill.VictimId(), ObjectId(0, 0));
}

TEST(RecordsRespawnTest, TransformAttachedAndResetFromPool) {
    PlayerRespawnData respawn;
    EXPECT_EQ(respawn.Id(), ObjectId::Negative());
    EXPECT_FALSE(respawn.UData().has_transformdata());
    respawn.SetTransformData({2.0F, 3.0F}, -90.0F, 10.0F);
    ASSERT_TRUE(respawn.UData().has_transformdata());
    // The respawn record passes its angles through the transform's wrapping: -90 becomes 270.
    EXPECT_FLOAT_EQ(respawn.UData().transformdata().bodyrot(), 270.0F);

    UPlayerRespawnData bare;
    *bare.mutable_id() = MakeUId(8, 1);
    // As with the player state, a message without a transform puts the values back to zero and
    // removes the attached sub-message.
    respawn.SetUData(bare);
    EXPECT_EQ(respawn.Id(), ObjectId(8, 1));
    EXPECT_EQ(respawn.TransformData().Position(), engine::Vector2());
    EXPECT_FALSE(respawn.UData().has_transformdata());
}

TEST(RecordsSimpleTest, FreshRecordsStartNegativeAndCopyOnFill) {
    KillData kill;
    // Each identifier is a sub-message of 22 bytes, hence the length 16 in hex after the tags 0a
    // and 12. The -1 values are written out because they differ from protobuf's default of 0.
    EXPECT_EQ(ToHex(kill.UData().SerializeAsString()),
              std::string("0a 16 ") + NegativeIdHex + " 12 16 " + NegativeIdHex);

    ObjectId killer(5, 1);
    kill.SetKillerId(killer);
    killer.SetLocalId(9);
    EXPECT_EQ(kill.KillerId(), ObjectId(5, 1)); // the record keeps its own copy

    DamageReceivedData damage;
    EXPECT_EQ(damage.DamagerId(), ObjectId::Negative());
    UDamageReceivedData hit;
    *hit.mutable_damagerid() = MakeUId(1, 1);
    *hit.mutable_receiverid() = MakeUId(2, 3);
    hit.set_rewardcount(-4);
    damage.SetUData(hit);
    EXPECT_EQ(damage.DamagerId(), ObjectId(1, 1));
    EXPECT_EQ(damage.ReceiverId(), ObjectId(2, 3));
    EXPECT_EQ(damage.RewardCount(), -4);
    // Equal bytes show that the identifiers and the negative reward went into the record's message
    // unchanged.
    EXPECT_EQ(damage.UData().SerializeAsString(), hit.SerializeAsString());

    UserDisconnectData departure;
    EXPECT_EQ(departure.Id(), ObjectId::Negative());
    UPlayerDisconnect leaving;
    *leaving.mutable_id() = MakeUId(3, 2);
    departure.SetUData(leaving);
    EXPECT_EQ(departure.Id(), ObjectId(3, 2));

    BattleMessageData message;
    EXPECT_EQ(message.MessageType(), BattleMessageType::Announce);
    // Announce is the zero value and the text is empty, so nothing is written, whereas the records
    // above begin with explicit negative identifiers.
    EXPECT_TRUE(message.UData().SerializeAsString().empty());
    UBattleMessage line;
    line.set_text("Terminator!");
    // The type is an integer in the message; 2 reads back as Event.
    line.set_type(2);
    message.SetUData(line);
    EXPECT_EQ(message.Message(), "Terminator!");
    EXPECT_EQ(message.MessageType(), BattleMessageType::Event);
}
