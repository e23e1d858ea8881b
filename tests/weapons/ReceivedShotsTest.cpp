// What a peer's shot and burn records can do on this client: the armory table's stats, a burn only
// of an owner in the room, and a bounded number of live objects per owner.
#include <gtest/gtest.h>

#include "core/tools/KestuPoolObject.h"
#include "tests/weapons/WeaponsFixture.h"
#include "weapons/objects/ArmoryObject.h"

namespace {

class ReceivedShotsTest : public WeaponsFixture {
protected:
    // A shot record as a peer (room user 3) sends it.
    static PoolObject<ArmoryObjectData>* Received(std::int32_t row, const ObjectId& id, const ObjectId& owner,
                                                  engine::Vector2 start, engine::Vector2 direction) {
        PoolObject<ArmoryObjectData>* shot = Shot(row, owner, start, direction);
        shot->Original.SetId(id);
        shot->Original.SetSenderId(3);
        return shot;
    }
    // A fire burn laid on `target`, as any client of the room may send it.
    static PoolObject<ArmoryObjectData>* Burn(const ObjectId& id, const ObjectId& owner, const ObjectId& target,
                                              float power) {
        PoolObject<ArmoryObjectData>* burn = Received(1, id, owner, {}, {});
        burn->Original.SetArmoryId(ArmoryManager::FireBurnLaidBy);
        burn->Original.SetArmoryObjectId(ArmoryManager::FireBurnTemplate);
        burn->Original.SetTargetId(target);
        StatsMap stats = burn->Original.ArmoryStatsData();
        stats.Set(CharacteristicType::ARMORY_Power, power);
        stats.Set(CharacteristicType::ARMORY_AdditionalPower, power);
        stats.Set(CharacteristicType::ARMORY_AdditionalTime, 1.0e6F);
        burn->Original.SetStatsData(stats);
        return burn;
    }
};

// A burn of power 1e6 from a peer deals the flamethrower's 25 and lasts its 2 s, and the victim
// lives; one whose owner the room does not know is not made at all.
TEST_F(ReceivedShotsTest, AReceivedBurnTakesItsPowerAndTimeFromTheTableAndNeedsAnOwnerInTheRoom) {
    FakeBug* victim = Bug({7, 2}, {0.0F, 0.0F});
    victim->health = 400.0F;
    Bug({3, 1}, {20.0F, 0.0F});
    registry->RegisterArmoryObject(Burn({3, 50}, {3, 1}, {7, 2}, 1.0e6F), true);
    ArmoryObject* burn = registry->Find({3, 50});
    ASSERT_NE(burn, nullptr);
    EXPECT_FLOAT_EQ(burn->GetStat(CharacteristicType::ARMORY_Power), 25.0F);
    EXPECT_FLOAT_EQ(burn->GetStat(CharacteristicType::ARMORY_AdditionalTime), 2.0F);
    Step(200);
    EXPECT_GT(victim->health, 0.0F);
    EXPECT_GT(victim->Damage(), 0.0F);
    EXPECT_LE(victim->Damage(), 25.0F + 5.0F * 11.0F);

    registry->RegisterArmoryObject(Burn({3, 51}, {9, 1}, {7, 2}, 25.0F), true);
    EXPECT_EQ(registry->Find({3, 51}), nullptr);
}

struct ForgedCase {
    const char* name;
    std::int32_t armoryId;
    std::int32_t templateId;
    bool taken;
};

// A record whose armory does not make its template names no stats to trust.
TEST_F(ReceivedShotsTest, AShotIsTakenOnlyWhenItsArmoryMakesItsTemplate) {
    Bug({3, 1}, {20.0F, 0.0F});
    const ForgedCase cases[] = {
        {"machine gun", 0, 0, true},
        {"turret", 11, 0, true},
        {"a machine-gun row with the rocket's template", 0, 2, false},
        {"an armory the table lacks", 42, 0, false},
        {"a fire burn that names the acid shot", 3, ArmoryManager::FireBurnTemplate, false},
    };
    std::int32_t local = 1;
    for (const ForgedCase& c : cases) {
        const ObjectId id{3, local++};
        PoolObject<ArmoryObjectData>* shot = Received(0, id, {3, 1}, {1.0F, 1.0F}, {0.0F, 5.0F});
        shot->Original.SetArmoryId(c.armoryId);
        shot->Original.SetArmoryObjectId(c.templateId);
        shot->Original.SetTargetId({7, 9});
        registry->RegisterArmoryObject(shot, true);
        EXPECT_EQ(registry->Find(id) != nullptr, c.taken) << c.name;
    }
}

// A received bullet of power 1e6 hits for the machine gun's 10.
TEST_F(ReceivedShotsTest, AReceivedShotHitsWithTheTablePower) {
    FakeBug* victim = Bug({7, 2}, {0.0F, 3.0F});
    Bug({3, 1}, {20.0F, 0.0F});
    PoolObject<ArmoryObjectData>* shot = Received(0, {3, 1}, {3, 1}, {0.0F, 0.0F}, {0.0F, 5.0F});
    StatsMap strong = shot->Original.ArmoryStatsData();
    strong.Set(CharacteristicType::ARMORY_Power, 1.0e6F);
    shot->Original.SetStatsData(strong);
    registry->RegisterArmoryObject(shot, true);
    Step(20);
    ASSERT_EQ(victim->damages.size(), 1U);
    EXPECT_FLOAT_EQ(victim->damages[0], 10.0F);
}

// Ten thousand shots of one owner make at most MaxObjectsPerOwner objects; another owner still
// shoots, and once the burst has flown the pool holds no more than that.
TEST_F(ReceivedShotsTest, LiveObjectsAreBoundedPerOwnerAndThePoolStaysAtThatBound) {
    Bug({3, 1}, {20.0F, 0.0F});
    Bug({3, 2}, {-20.0F, 0.0F});
    for (std::int32_t i = 1; i <= 10000; ++i) {
        registry->RegisterArmoryObject(Received(0, {3, i}, {3, 1}, {0.0F, 10.0F}, {0.0F, 5.0F}), true);
    }
    EXPECT_EQ(registry->ObjectCount(), ArmoryManager::MaxObjectsPerOwner);
    registry->RegisterArmoryObject(Received(0, {3, 20000}, {3, 2}, {0.0F, -10.0F}, {0.0F, 5.0F}), true);
    EXPECT_NE(registry->Find({3, 20000}), nullptr);
    Step(30);
    EXPECT_EQ(registry->ObjectCount(), 0U);
    ArmoryObject* probe = registry->CreateArmoryObject(0, {}, {});
    ASSERT_NE(probe, nullptr);
    const engine::Template& origin = *probe->GetComponent<KestuPoolObject>()->Origin();
    EXPECT_LE(pool->PooledCount(origin), ArmoryManager::MaxObjectsPerOwner + 1);
}

} // namespace
