/*
 * Checks the registry of fired objects by handing it pooled records and looking at what it keeps
 * and what it sends. The fixture registers a few templates, activates the registry, replaces its
 * view of the game with lambdas and links an outlet that stores outgoing shots and ends. Tests
 * take a record from the shared protocol pool, fill it and pass it to the registry, with false for
 * a shot fired here and true for one that came from the network. From then on the registry has to
 * give the record back, so the tests use the holder pointer afterwards only to ask whether it is
 * free.
 */
#include <gtest/gtest.h>

#include "core/ResourcesManager.h"
#include "core/tools/KestuPoolManager.h"
#include "core/tools/KestuPoolObject.h"
#include "core/tools/PoolManager.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "network/NetworkManager.h"
#include "network/records/ArmoryObjectData.h"
#include "network/records/ArmoryObjectState.h"
#include "tests/support/SceneFixture.h"
#include "weapons/ArmoryManager.h"
#include "weapons/objects/CurlyRocket.h"
#include "weapons/objects/FireBullet.h"
#include "weapons/objects/SimpleBullet.h"

#include <string>
#include <utility>

#include <vector>

namespace {

// Whether the holder is back in the shared record pool, whatever other tests left there: every
// free holder is taken once, looked at and returned.
bool IsFree(PoolObject<ArmoryObjectData>* holder) {
    PoolManager& pool = NetworkManager::ProtocolPool();
    std::vector<PoolObject<ArmoryObjectData>*> taken;
    bool found = false;
    // Until the pool has no free holder left and makes a new one.
    for (;;) {
        // The count is read before Get, because growth is the only sign that Get found no free
        // holder.
        const std::size_t made = pool.CreatedCount<ArmoryObjectData>();
        PoolObject<ArmoryObjectData>* next = pool.Get<ArmoryObjectData>();
        taken.push_back(next);
        // A newly made holder is not compared, since it was not free before the call, but it is
        // already in the list and goes back with the rest. With three free holders the loop takes
        // four, compares three and returns four, so the pool ends one larger.
        if (pool.CreatedCount<ArmoryObjectData>() > made) {
            break;
        }
        found = found || next == holder;
    }
    // Holders go back only after the search. Returned inside the loop, the same one could come out
    // again and the pool would never run dry.
    for (PoolObject<ArmoryObjectData>* each : taken) {
        each->Return();
    }
    return found;
}

// Stands in for the room's side of the registry. It stores copies of the messages, so a test can
// still read them after the pooled record has been returned and reused.
class FakeOutlet : public IArmoryManagerExtension {
public:
    std::vector<UArmoryObjectData> shots;
    std::vector<UArmoryObjectState> ends;
    void SendCreateArmoryObjectData(const UArmoryObjectData& shot) override { shots.push_back(shot); }
    void SendArmoryObjectStateData(const UArmoryObjectState& end) override { ends.push_back(end); }
};

// Registers a template under the name Object_ plus its id, such as Object_4. The builder captures
// the id and the set-up by value because it outlives this call.
template <class Kind>
void RegisterObject(int id, std::function<void(Kind&)> setUp = {}) {
    engine::TemplateRegistry::Register(ResourcesManager::ArmoryObjectsFolder, "Object_" + std::to_string(id),
                                       [id, setUp](engine::SceneObject& root) {
                                           root.AddComponent<KestuPoolObject>();
                                           Kind* kind = root.AddComponent<Kind>();
                                           kind->Id = id;
                                           if (setUp) {
                                               setUp(*kind);
                                           }
                                       });
}

class ArmoryManagerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Templates live in a process-wide table, so it is emptied here and in TearDown to keep
        // one test's objects out of the next.
        engine::TemplateRegistry::Clear();
        engine::Scene::Current().CreateObject("NetworkManager")->AddComponent<NetworkManager>();
        pool = engine::Scene::Current().CreateObject("Pool")->AddComponent<KestuPoolManager>();
        KestuPoolManager::SetMain(pool);
        RegisterObject<SimpleBullet>(0);
        RegisterObject<FireBullet>(1);
        // Only the template id matters for the owner rule of the burns.
        RegisterObject<SimpleBullet>(ArmoryManager::FireBurnTemplate);
        RegisterObject<CurlyRocket>(4, [](CurlyRocket& rocket) {
            // Seventeen paths make 0 to 16 the valid salvo indexes; the salvo tests below use 16
            // as the last good one and 17, 30, 40 and -1 as bad ones.
            rocket.paths.resize(17);
            for (auto& path : rocket.paths) {
                path.path.push_back({0.5F, 90.0F, 0.0F});
            }
        });
        ResourcesManager::LoadResources();
        registry = &ArmoryManager::Activate();
        // Reads the member at each call, so a test can flip it halfway and change how the next
        // shot is numbered.
        registry->IsPlayerReadyToPlay = [this] { return ready; };
        registry->LocalUserId = [] { return 7; };
        registry->NetworkActivated = [] { return true; };
        registry->FindPlayer = [](const ObjectId&) { return nullptr; };
        registry->IsRoomUser = [](const ObjectId&) { return true; };
        // The registry gets a pointer to a fixture member, which stays alive until after TearDown
        // has deactivated the registry.
        registry->LinkGameManager(&outlet);
    }
    void TearDown() override {
        // The registry goes first, while the templates, the pool and the scene still exist. The
        // main pool is unset before the base class resets the scene that owns it, so no dangling
        // pointer stays behind.
        ArmoryManager::Deactivate();
        ResourcesManager::UnloadResources();
        KestuPoolManager::SetMain(nullptr);
        engine::TemplateRegistry::Clear();
        SceneFixture::TearDown();
    }

    // The armory table row that makes the template (a burn names the template that lays it).
    static std::int32_t ArmoryIdOf(int objectId) {
        switch (objectId) {
        case 4:
            return 5;
        case ArmoryManager::FireBurnTemplate:
            return ArmoryManager::FireBurnLaidBy;
        default:
            return objectId;
        }
    }
    // Builds a shot as this client fires it: the default owner belongs to local user 7, the sender
    // is -1 and no id is set, since the registry numbers local shots itself.
    static PoolObject<ArmoryObjectData>* Shot(int objectId, const ObjectId& owner = {7, 1}) {
        PoolObject<ArmoryObjectData>* shot = NetworkManager::ProtocolPool().Get<ArmoryObjectData>();
        shot->Original.SetOwnerId(owner);
        shot->Original.SetArmoryId(ArmoryIdOf(objectId));
        shot->Original.SetArmoryObjectId(objectId);
        shot->Original.SetAdvancedObjectSettings(-1);
        shot->Original.SetStartPosition({1.0F, 2.0F});
        shot->Original.SetDirection({0.0F, 5.0F});
        // The flight time of 0.15 s is shorter than the 0.2 s frame used below to let a bullet run
        // out.
        shot->Original.SetStatsData(
            {{CharacteristicType::ARMORY_Power, 10.0F}, {CharacteristicType::ARMORY_FlyTime, 0.15F}});
        shot->Original.SetSenderId(-1);
        return shot;
    }
    static PoolObject<ArmoryObjectData>* Received(int objectId, const ObjectId& id, const ObjectId& owner,
                                                  std::int32_t sender) {
        PoolObject<ArmoryObjectData>* shot = Shot(objectId, owner);
        shot->Original.SetId(id);
        // Has to follow Shot, which sets the sender to -1.
        shot->Original.SetSenderId(sender);
        return shot;
    }
    static PoolObject<ArmoryObjectState>* End(const ObjectId& id, ArmoryObjectStateType kind) {
        PoolObject<ArmoryObjectState>* end = NetworkManager::ProtocolPool().Get<ArmoryObjectState>();
        end->Original.SetId(id);
        end->Original.SetState(kind);
        return end;
    }

    KestuPoolManager* pool = nullptr;
    ArmoryManager* registry = nullptr;
    FakeOutlet outlet;
    bool ready = true;
};

// The number and the user part of an id are independent: the counter goes on through 1, 2, 3 while
// the user part drops from 7 to 0 once no body is chosen. Linking again empties the registry and
// restarts the counter, so the next id is {0, 1}.
TEST_F(ArmoryManagerTest, LocalShotsAreNumberedWithTheUserIdOnceABodyIsChosenAndAgainFromOneAfterALink) {
    registry->RegisterArmoryObject(Shot(0), false);
    registry->RegisterArmoryObject(Shot(0), false);
    ready = false;
    registry->RegisterArmoryObject(Shot(0), false);
    ASSERT_EQ(outlet.shots.size(), 3U);
    EXPECT_EQ(ObjectId(outlet.shots[0].id()), ObjectId(7, 1));
    EXPECT_EQ(ObjectId(outlet.shots[1].id()), ObjectId(7, 2));
    EXPECT_EQ(ObjectId(outlet.shots[2].id()), ObjectId(0, 3));

    registry->LinkGameManager(&outlet);
    EXPECT_EQ(registry->ObjectCount(), 0U);
    EXPECT_EQ(registry->GenerateId(), ObjectId(0, 1));
}

TEST_F(ArmoryManagerTest, ARecordWithoutTemplateIsReturnedAndNotRegistered) {
    // No template is registered under 42.
    PoolObject<ArmoryObjectData>* shot = Shot(42);
    registry->RegisterArmoryObject(shot, false);
    EXPECT_EQ(registry->ObjectCount(), 0U);
    EXPECT_TRUE(IsFree(shot));
}

TEST_F(ArmoryManagerTest, AnEndedBulletStaysUntilTheNextPassAndReturnsToEachPoolOnce) {
    registry->RegisterArmoryObject(Shot(0), false);
    ArmoryObject* bullet = registry->Find({7, 1});
    ASSERT_NE(bullet, nullptr);
    // One frame outlasts the bullet's flight; the registry's pass after it drops the ended object.
    Frame(0.2);
    registry->Update();
    EXPECT_EQ(registry->Find({7, 1}), nullptr);
    // The record went back to the pool at the end, once; a second end does nothing.
    bullet->Deactivate();
    // A holder returned twice would be listed as free twice and could come out of both calls, so
    // two different holders show a single return.
    PoolObject<ArmoryObjectData>* first = NetworkManager::ProtocolPool().Get<ArmoryObjectData>();
    PoolObject<ArmoryObjectData>* second = NetworkManager::ProtocolPool().Get<ArmoryObjectData>();
    EXPECT_NE(first, second);
    EXPECT_TRUE(outlet.ends.empty());
}

TEST_F(ArmoryManagerTest, ALocalEndIsAppliedAndBroadcastOnceAndTheSameEndArrivingLaterIsIgnored) {
    registry->RegisterArmoryObject(Shot(0), false);
    ArmoryObject* bullet = registry->Find({7, 1});
    bullet->ThrowEndReason(ArmoryObjectStateType::Deactivate);
    EXPECT_FALSE(bullet->IsActive());
    ASSERT_EQ(outlet.ends.size(), 1U);
    registry->ChangeArmoryObjectState(End({7, 1}, ArmoryObjectStateType::Interaction), true);
    // A second end protocol on an ended object sends nothing either.
    bullet->ForcedPredeactivate();
    EXPECT_EQ(outlet.ends.size(), 1U);
    // The bullet started at y 2 with a direction of 5, which gives 7. The late interaction, which
    // carries no point of its own, has not moved it.
    EXPECT_EQ(bullet->EndPosition().y, 7.0F);
}

TEST_F(ArmoryManagerTest, ShotsOfTheSettingsPreviewAndTheirEndsStayOnThisClient) {
    // The negative owner marks the preview. Such a shot still takes the next local id, {7, 1}, and
    // lives and ends as usual; only the sending is left out.
    registry->RegisterArmoryObject(Shot(0, ObjectId::Negative()), false);
    ArmoryObject* bullet = registry->Find({7, 1});
    ASSERT_NE(bullet, nullptr);
    EXPECT_TRUE(bullet->IsActive());
    bullet->ThrowEndReason(ArmoryObjectStateType::Deactivate);
    EXPECT_FALSE(bullet->IsActive());
    EXPECT_TRUE(outlet.shots.empty());
    EXPECT_TRUE(outlet.ends.empty());
}

TEST_F(ArmoryManagerTest, AReceivedInteractionMovesTheCopyToItsPointAndSendsNothing) {
    registry->RegisterArmoryObject(Received(0, {3, 9}, {3, 1}, 3), true);
    PoolObject<ArmoryObjectState>* end = End({3, 9}, ArmoryObjectStateType::Interaction);
    end->Original.SetIntersectPoint({4.0F, 4.0F});
    registry->ChangeArmoryObjectState(end, true);
    // The ended copy can still be found because no registry pass has run since.
    ArmoryObject* bullet = registry->Find({3, 9});
    ASSERT_NE(bullet, nullptr);
    EXPECT_FALSE(bullet->IsActive());
    EXPECT_EQ(bullet->CurrentPosition().x, 4.0F);
    EXPECT_EQ(bullet->CurrentPosition().y, 4.0F);
    EXPECT_TRUE(outlet.ends.empty());
}

// Two clients can send the same id, because shots fired before a body is chosen carry user part 0
// and each client counts from one. The later shot takes the id over, and the earlier one ends
// without a broadcast.
TEST_F(ArmoryManagerTest, ADuplicateIdEndsTheFirstObjectQuietly) {
    registry->RegisterArmoryObject(Received(0, {0, 1}, {3, 1}, 3), true);
    ArmoryObject* first = registry->Find({0, 1});
    registry->RegisterArmoryObject(Received(0, {0, 1}, {4, 1}, 4), true);
    ArmoryObject* second = registry->Find({0, 1});
    EXPECT_FALSE(first->IsActive());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsActive());
    EXPECT_EQ(second->OwnerId(), ObjectId(4, 1));
    EXPECT_EQ(registry->ObjectCount(), 1U);
    EXPECT_TRUE(outlet.ends.empty());
}

// A peer's record may not act as another client's player; the burns carry a shooter of any client.
TEST_F(ArmoryManagerTest, ReceivedShotsOwnedByAnotherClientArePassedOnlyForBurns) {
    struct Case {
        int objectId;
        ObjectId owner;
        bool registered;
    };
    // Sender 3 may fire for its own player {3, 1} but not for {7, 1}, which belongs to this
    // client. Object 11 has to be the burn template, the one kind where the same foreign owner is
    // accepted.
    const Case cases[] = {{0, {3, 1}, true}, {0, {7, 1}, false}, {11, {7, 1}, true}};
    int local = 1;
    for (const Case& c : cases) {
        // A new id for each case keeps the duplicate rule from ending an earlier object and
        // blurring the result.
        const ObjectId id{3, local++};
        registry->RegisterArmoryObject(Received(c.objectId, id, c.owner, 3), true);
        EXPECT_EQ(registry->Find(id) != nullptr, c.registered) << c.objectId << " owner " << c.owner.NetworkId();
    }
}

TEST_F(ArmoryManagerTest, ABadSalvoRecordFromTheNetworkIsDroppedBeforeAnyObjectIsMade) {
    // 17 is the first index past the end; -1 is the value Shot fills in, so a salvo record that
    // never sets its index is refused as well.
    for (const int index : {40, 17, -1}) {
        PoolObject<ArmoryObjectData>* shot = Received(4, {3, 1}, {3, 1}, 3);
        shot->Original.SetAdvancedObjectSettings(index);
        EXPECT_NO_THROW(registry->RegisterArmoryObject(shot, true));
        EXPECT_EQ(registry->ObjectCount(), 0U) << index;
        EXPECT_EQ(
            pool->PooledCount(*registry->CreateArmoryObject(4, {}, {})->GetComponent<KestuPoolObject>()->Origin()), 0U);
        registry->ClearData();
    }
    PoolObject<ArmoryObjectData>* good = Received(4, {3, 2}, {3, 1}, 3);
    // The last valid index passes, which shows that the records above were dropped for their index
    // and not for their template or owner.
    good->Original.SetAdvancedObjectSettings(16);
    registry->RegisterArmoryObject(good, true);
    EXPECT_NE(registry->Find({3, 2}), nullptr);
}

// The local counterpart of the test above: index 30 is also out of range, but this record was made
// here, and the failure comes while the object is being activated. The registry has to undo the
// start, return the record and keep the exception inside.
TEST_F(ArmoryManagerTest, AFailingActivationReturnsTheObjectAndTheRecordAndNeverEscapes) {
    PoolObject<ArmoryObjectData>* shot = Shot(4);
    shot->Original.SetAdvancedObjectSettings(30);
    EXPECT_NO_THROW(registry->RegisterArmoryObject(shot, false));
    EXPECT_EQ(registry->ObjectCount(), 0U);
    EXPECT_TRUE(IsFree(shot));
}

TEST_F(ArmoryManagerTest, ReceivedEndsOfAFlamePuffAreIgnored) {
    registry->RegisterArmoryObject(Received(1, {3, 1}, {3, 1}, 3), true);
    // The same interaction ends a plain bullet in the test above, so the refusal belongs to this
    // kind of object and not to the message.
    for (auto kind : {ArmoryObjectStateType::Predeactivate, ArmoryObjectStateType::Deactivate,
                      ArmoryObjectStateType::Interaction}) {
        registry->ChangeArmoryObjectState(End({3, 1}, kind), true);
    }
    ArmoryObject* puff = registry->Find({3, 1});
    ASSERT_NE(puff, nullptr);
    EXPECT_TRUE(puff->IsActive());
    EXPECT_EQ(puff->CurrentState(), ArmoryObject::state::Idle);
}

// Guards against an ended object that still looks at its old record. The pool may hand that holder
// to the next shot, and a forced end that matched through it would also hit the finished bullet
// and send a second end.
TEST_F(ArmoryManagerTest, AnEndedObjectIsNotForcedAgainThroughARecordServingAnotherShot) {
    registry->RegisterArmoryObject(Received(0, {3, 1}, {3, 1}, 3), true);
    ArmoryObject* first = registry->Find({3, 1});
    first->Deactivate();
    // The record that the ended bullet gave back now serves another shot.
    registry->RegisterArmoryObject(Received(0, {3, 2}, {3, 1}, 3), true);
    registry->DeactivateAttachedArmoryObjects(ObjectId::Negative(), 0);
    // One end for {3, 2} means the live shot was forced, and that neither the first bullet's own
    // end nor this call sent anything for {3, 1}.
    ASSERT_EQ(outlet.ends.size(), 1U);
    EXPECT_EQ(ObjectId(outlet.ends[0].id()), ObjectId(3, 2));
    EXPECT_TRUE(registry->CheckAttachedArmoryObject({3, 1}, ObjectId::Negative(), 0));
}

} // namespace
