/*
 * Checks how shot and end records are turned into protobuf bytes and read back. Setters fill a
 * record, UData gives the message to serialize, and SetUData loads a received one over whatever
 * the record held. Records are reused, so loading or setting stats must leave nothing of the
 * earlier shot.
 */
#include <gtest/gtest.h>

#include "network/records/ArmoryObjectData.h"
#include "network/records/ArmoryObjectState.h"

#include <string>

namespace {

TEST(ArmoryRecordsTest, AnEndOfKindPredeactivateIsWrittenWithoutState) {
    ArmoryObjectState end;
    end.SetId({2, 3});
    end.SetOwnerId({2, 1});
    end.SetState(ArmoryObjectStateType::Predeactivate);
    const std::string bytes = end.UData().SerializeAsString();
    // Predeactivate is 0, and proto3 leaves out a zero field, key included. The ids are small so
    // that no other byte can equal 0x20.
    EXPECT_EQ(bytes.find('\x20'), std::string::npos);
    end.SetState(ArmoryObjectStateType::Interaction);
    const std::string withState = end.UData().SerializeAsString();
    // 0x20 is the key of field 4 as a varint (4 x 8 + 0), followed by the value 2.
    EXPECT_EQ(withState.substr(withState.size() - 2), std::string("\x20\x02", 2));
}

TEST(ArmoryRecordsTest, MinusOneTravelsAsElevenBytesWithItsKey) {
    ArmoryObjectData shot;
    shot.SetAdvancedObjectSettings(-1);
    const std::string bytes = shot.UData().SerializeAsString();
    // 0x30 is the key of field 6. A negative int32 is widened to 64 bits, which takes ten varint
    // bytes: nine 0xff and a final 0x01.
    const std::string expected = std::string("\x30", 1) + std::string(9, '\xff') + std::string("\x01", 1);
    EXPECT_NE(bytes.find(expected), std::string::npos);
}

TEST(ArmoryRecordsTest, ARoundTripThroughTheWireKeepsEveryField) {
    ArmoryObjectData sent;
    sent.SetId({4, 2});
    sent.SetOwnerId({4, 1});
    sent.SetTargetId({5, 1});
    sent.SetArmoryId(5);
    sent.SetArmoryObjectId(4);
    sent.SetAdvancedObjectSettings(16);
    sent.SetStartPosition({1.5F, -2.0F});
    sent.SetDirection({0.0F, 8.0F});
    sent.SetStatsData({{CharacteristicType::ARMORY_Power, 100.0F}});
    ArmoryObjectData received;
    received.SetUData(sent.UData());
    EXPECT_EQ(received.Id(), ObjectId(4, 2));
    EXPECT_EQ(received.TargetId(), ObjectId(5, 1));
    EXPECT_EQ(received.AdvancedObjectSettings(), 16);
    EXPECT_EQ(received.StartPosition().x, 1.5F);
    EXPECT_EQ(received.GetStat(CharacteristicType::ARMORY_Power), 100.0F);
    // The provider is no part of the message, so a received record has none.
    EXPECT_EQ(received.Provider(), nullptr);
    EXPECT_EQ(received.UData().SerializeAsString(), sent.UData().SerializeAsString());
}

TEST(ArmoryRecordsTest, AReusedShotRecordReadsNoStatOfAnEarlierShot) {
    ArmoryObjectData shot;
    shot.SetStatsData(
        {{CharacteristicType::ARMORY_DamageSplashRadius, 3.0F}, {CharacteristicType::ARMORY_Power, 150.0F}});
    // The new map replaces the old one instead of merging with it, so the radius reads 0, not 3.
    shot.SetStatsData({{CharacteristicType::ARMORY_Power, 10.0F}});
    EXPECT_EQ(shot.GetStat(CharacteristicType::ARMORY_DamageSplashRadius), 0.0F);
    EXPECT_EQ(shot.UData().modifiersdata().dataarray_size(), 1);

    UArmoryObjectData wire;
    ArmoryObjectData reused;
    reused.SetStatsData({{CharacteristicType::ARMORY_FlyTime, 0.7F}});
    reused.SetUData(wire);
    EXPECT_EQ(reused.GetStat(CharacteristicType::ARMORY_FlyTime), 0.0F);
}

} // namespace
