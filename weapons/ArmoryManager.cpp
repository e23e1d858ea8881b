/*
 * Turns shot records into live pooled objects, whether fired here or received, and keeps them
 * listed until they end. A shot enters through RegisterArmoryObject, which checks it, numbers a
 * local one and sends it when networked, makes and activates its object, lists it under its id and
 * animates the matching armory. Update then steps the listed objects, gives ended ones back to the
 * pool and takes in those parked in pending_ during the pass. End records go through
 * ChangeArmoryObjectState: received ones act on the object, local ones are only sent.
 */
#include "weapons/ArmoryManager.h"

#include "battle/GameManager.h"
#include "battle/IPlayerArmoryProvider.h"
#include "battle/PlayersManager.h"
#include "battle/players/BattlePlayer.h"
#include "core/GameDataView.h"
#include "core/ResourcesManager.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tools/KestuPoolManager.h"
#include "core/tools/KestuPoolObject.h"
#include "core/tools/PoolManager.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "network/records/ArmoryObjectData.h"
#include "network/records/ArmoryObjectState.h"
#include "weapons/armories/Armory.h"
#include "weapons/objects/ArmoryObject.h"

#include <algorithm>
#include <exception>
#include <string>

namespace {

// The HandleTarget part is looked up at run time, so T itself need not derive from it. A null
// target, or one without that base, gives an empty handle, and Animate passes over such an entry.
template <class T>
engine::Handle<T> WeakOf(T* target) {
    auto* owner = dynamic_cast<engine::HandleTarget*>(target);
    return owner != nullptr ? engine::Handle<T>(target, *owner) : engine::Handle<T>();
}

// Flame puffs, self-destructs and smoke clouds end on each client by themselves.
bool EndsByItself(std::int32_t templateId) { return templateId == 1 || templateId == 7 || templateId == 10; }

} // namespace

// The defaults look the managers up at each call, so the registry can be made before a battle
// exists; a missing manager then reads as not ready, id 0, not networked or no player.
ArmoryManager::ArmoryManager() {
    IsPlayerReadyToPlay = [] {
        GameManager* battle = GameManager::Instance();
        return battle != nullptr && battle->IsPlayerReadyToPlay;
    };
    LocalUserId = [] {
        GameManager* battle = GameManager::Instance();
        return battle != nullptr ? battle->LocalUserId().NetworkId() : 0;
    };
    NetworkActivated = [] {
        const IGameData* settings = GameDataView::Current();
        return settings != nullptr && settings->NetworkActivated();
    };
    FindPlayer = [](const ObjectId& id) -> IPlayerEnvironmentProvider* {
        IPlayerEnvironmentProvider* player = nullptr;
        PlayersManager* players = PlayersManager::Instance();
        return players != nullptr && players->TryGetBattlePlayerEnvironment(id, player) ? player : nullptr;
    };
    LocalPlayer = []() -> IPlayerEnvironmentProvider* {
        PlayersManager* players = PlayersManager::Instance();
        return players != nullptr ? players->LocalBattlePlayer() : nullptr;
    };
    IsRoomUser = [](const ObjectId& id) {
        GameManager* battle = GameManager::Instance();
        return battle != nullptr && battle->GetNetworkPlayer(id) != nullptr;
    };
    objects_.reserve(128);
    pending_.reserve(32);
}

void ArmoryManager::Update() {
    drops_.Flush();
    // While this is set, Insert parks new objects in pending_ and Forget empties handles in
    // objects_ without erasing, since growing or shrinking objects_ would invalidate the loop's
    // iterators.
    inPass_ = true;
    for (Entry& entry : objects_) {
        ArmoryObject* object = entry.object.Get();
        if (object == nullptr) {
            continue;
        }
        if (!object->UpdateState()) {
            if (auto* pooled = object->GetComponent<KestuPoolObject>()) {
                pooled->ReturnToPool();
            }
            // The pool may hand this object out for another shot, so the entry must stop pointing
            // at it; the emptied handle also marks the entry for the erase below.
            entry.object.Reset();
        }
    }
    inPass_ = false;
    // Ended objects and objects destroyed under the registry leave after the pass.
    std::erase_if(objects_, [](const Entry& entry) { return !entry.object.IsValid(); });
    // An object made during the pass joins only now and gets its first UpdateState in the next
    // one.
    for (Entry& entry : pending_) {
        objects_.push_back(entry);
    }
    pending_.clear();
}

// Keeps one entry per armory: registering it again only replaces the player, so a shot does not
// animate it twice.
void ArmoryManager::RegisterArmory(IPlayerArmoryProvider& player, Armory& armory) {
    for (auto& entry : armories_) {
        if (entry.first.Get() == &armory) {
            entry.second = WeakOf(&player);
            return;
        }
    }
    armories_.emplace_back(engine::Handle<Armory>(&armory), WeakOf(&player));
}

// Also sweeps out entries whose armory has been destroyed in the meantime.
void ArmoryManager::UnregisterArmory(Armory& armory) {
    std::erase_if(armories_,
                  [&armory](const auto& entry) { return entry.first.Get() == &armory || !entry.first.IsValid(); });
}

void ArmoryManager::LinkGameManager(IArmoryManagerExtension* extension) {
    // Players made before the battle (a late joiner's remote players) keep their armories.
    ClearObjects();
    extension_ = extension;
}

void ArmoryManager::UnlinkGameManager() {
    // Dropped before the clearing, so ends raised while the objects stop are not sent:
    // ChangeArmoryObjectState sends nothing while this is null.
    extension_ = nullptr;
    ClearData();
}

void ArmoryManager::ClearData() {
    ClearObjects();
    armories_.clear();
}

// Deactivates what is live, then runs one Update so that objects reporting their end go back to
// the pool and leave the list. Pending entries are moved over first so the same pass covers them.
// It appends to objects_ directly, so it must not be called from inside that pass.
void ArmoryManager::ClearObjects() {
    for (Entry& entry : pending_) {
        objects_.push_back(entry);
    }
    pending_.clear();
    for (Entry& entry : objects_) {
        if (ArmoryObject* object = entry.object.Get(); object != nullptr && object->IsActive()) {
            object->Deactivate();
        }
    }
    Update();
    currentId = 0;
}

// For local user 5 the first ids after a clear are {5, 1} and {5, 2}; before the player is ready
// they are {0, 1} and so on. The network part keeps the counters of different clients apart.
ObjectId ArmoryManager::GenerateId() {
    const std::int32_t network = IsPlayerReadyToPlay() ? LocalUserId() : 0;
    ++currentId;
    return {network, currentId};
}

namespace {

// The armory table row a received record must come from: its own armory's row, or for a burn the
// row of the weapon whose object lays it. None when the record names no such row.
std::shared_ptr<const ArmoryData> SourceRow(const ArmoryObjectData& shot) {
    const std::int32_t kind = shot.ArmoryObjectId();
    // For a burn the record's ArmoryId must hold the template that lays it. A record of template
    // 11 must carry 1, and gets the first row whose ArmoryObjectId is 1. Any other record, say
    // template 4 with ArmoryId 9, needs row 9 to make template 4.
    std::int32_t layer = -1;
    if (kind == ArmoryManager::FireBurnTemplate) {
        layer = ArmoryManager::FireBurnLaidBy;
    } else if (kind == ArmoryManager::AcidBurnTemplate) {
        layer = ArmoryManager::AcidBurnLaidBy;
    }
    if (layer < 0) {
        std::shared_ptr<const ArmoryData> row = ArmoryDataConfig::GetStats(shot.ArmoryId());
        return row != nullptr && row->ArmoryObjectId == kind ? row : nullptr;
    }
    if (shot.ArmoryId() != layer || ArmoryDataConfig::GetData() == nullptr) {
        return nullptr;
    }
    for (const auto& [id, row] : *ArmoryDataConfig::GetData()) {
        if (row != nullptr && row->ArmoryObjectId == layer) {
            return row;
        }
    }
    return nullptr;
}

} // namespace

// The first check that fails gives the reason, and the caller returns the refused record to its
// pool. If none fails, row is known to be set, which is why the stats can be copied from it
// without another test.
bool ArmoryManager::Refuse(ArmoryObjectData& shot) {
    const std::int32_t sender = shot.SenderId();
    const std::int32_t kind = shot.ArmoryObjectId();
    const bool burn = kind == FireBurnTemplate || kind == AcidBurnTemplate;
    const char* reason = nullptr;
    std::shared_ptr<const ArmoryData> row = SourceRow(shot);
    // Sender 5 may send a shot owned by {5, 2}, but not one owned by {7, 1}; burns are exempt and
    // only need an owner in the room.
    if (!burn && shot.OwnerId().NetworkId() != sender) {
        reason = "a shot owned by another client's player";
    } else if (burn && !IsRoomUser(shot.OwnerId())) {
        // Any client may lay a burn of any shooter, but the kill it may bring needs a real one.
        reason = "a burn whose owner is not in the room";
    } else if (row == nullptr) {
        reason = "a shot that no armory of the table makes";
    } else if (ArmoryObject* prototype = ResourcesManager::GetArmoryObjects<ArmoryObject>(kind);
               prototype != nullptr && !prototype->AcceptsRecord(shot)) {
        reason = "a shot its template cannot make";
    } else if (LiveObjectsOf(shot.OwnerId()) >= MaxObjectsPerOwner) {
        // With 255 live objects one more is taken; with 256 it is dropped.
        reason = "a shot over its owner's objects in flight";
    }
    if (reason != nullptr) {
        drops_.Report(reason, sender);
        return true;
    }
    // Power, times and ranges are the table's: a peer cannot make a shot or burn stronger.
    shot.SetStatsData(row->ActualStats);
    return false;
}

// Pending objects count too, so a burst within one pass cannot slip past the limit. Ended objects
// still waiting to be removed do not.
std::size_t ArmoryManager::LiveObjectsOf(const ObjectId& ownerId) const {
    std::size_t live = 0;
    for (const auto* list : {&objects_, &pending_}) {
        for (const Entry& entry : *list) {
            const ArmoryObject* object = entry.object.Get();
            live += object != nullptr && object->IsActive() && object->OwnerId() == ownerId ? 1 : 0;
        }
    }
    return live;
}

// The settings preview's bug has the Negative id: its shots and their ends never reach the room.
bool ArmoryManager::StaysOnThisClient(const ObjectId& ownerId) { return ownerId == ObjectId::Negative(); }

// Takes over the record: where no object comes to run, it is either returned here or left to the
// object that already holds it. Callers must not return it themselves.
void ArmoryManager::RegisterArmoryObject(PoolObject<ArmoryObjectData>* shot, bool fromNetwork) {
    ArmoryObjectData& record = shot->Original;
    ObjectId id;
    if (fromNetwork) {
        if (Refuse(record)) {
            shot->Return();
            return;
        }
        id = record.Id();
        // The provider is a pointer to the armory that fired on this client, so it has no meaning
        // in a received record.
        record.SetProvider(nullptr);
    } else {
        if (LiveObjectsOf(record.OwnerId()) >= MaxObjectsPerOwner) {
            drops_.Report("a shot over its owner's objects in flight", -1);
            shot->Return();
            return;
        }
        id = GenerateId();
        // The id must be in the record before it is sent, so that other clients list the object
        // under the same id and a later end record finds it.
        record.SetId(id);
        if (NetworkActivated() && extension_ != nullptr && !StaysOnThisClient(record.OwnerId())) {
            extension_->SendCreateArmoryObjectData(record.UData());
        }
    }
    if (engine::Trace::IsOpen()) {
        engine::Trace::Write("armory_shot", {{"id", {id.NetworkId(), id.LocalId()}},
                                             {"owner", {record.OwnerId().NetworkId(), record.OwnerId().LocalId()}},
                                             {"armory", record.ArmoryId()},
                                             {"template", record.ArmoryObjectId()},
                                             {"network", fromNetwork}});
    }
    // Also null for a template that has no prototype, which Refuse lets through.
    ArmoryObject* object = CreateArmoryObject(record.ArmoryObjectId(), record.StartPosition(), record.Direction());
    if (object == nullptr) {
        shot->Return();
        return;
    }
    // One object per id: the one registered first ends quietly.
    if (ArmoryObject* earlier = Find(id)) {
        earlier->Deactivate();
        if (auto* pooled = earlier->GetComponent<KestuPoolObject>()) {
            pooled->ReturnToPool();
        }
        // Find returns the first live entry with an id, so the old one left in place would hide
        // the new object.
        Forget(id);
    }
    try {
        object->Activate(shot);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("Armory: a shot of template ") + std::to_string(record.ArmoryObjectId()) +
                           " failed to start: " + error.what());
        // Tells whether Activate got as far as taking the record. If it did, the object is ended
        // with it; if not, the record is still ours to return.
        if (object->Data() == shot) {
            object->Deactivate();
        } else {
            shot->Return();
        }
        if (auto* pooled = object->GetComponent<KestuPoolObject>()) {
            pooled->ReturnToPool();
        }
        return;
    }
    // Reached only after a successful start, so a failed shot is neither listed nor animated.
    Insert(id, *object);
    Animate(record);
}

void ArmoryManager::Insert(const ObjectId& id, ArmoryObject& object) {
    (inPass_ ? pending_ : objects_).push_back({id, engine::Handle<ArmoryObject>(&object)});
}

// Empties the matching handles in both lists. Entries of objects_ are erased at once only outside
// the pass; during it they stay, empty, until Update removes them. Update's loop does not walk
// pending_, so that list can shrink right away.
void ArmoryManager::Forget(const ObjectId& id) {
    for (auto* list : {&objects_, &pending_}) {
        for (Entry& entry : *list) {
            if (entry.id == id) {
                entry.object.Reset();
            }
        }
    }
    if (!inPass_) {
        std::erase_if(objects_, [](const Entry& entry) { return !entry.object.IsValid(); });
    }
    std::erase_if(pending_, [](const Entry& entry) { return !entry.object.IsValid(); });
}

// Owner and armory id must both match, and every match is animated. Going by index keeps the loop
// valid should AnimateShot change the list.
void ArmoryManager::Animate(const ArmoryObjectData& shot) {
    for (std::size_t i = 0; i < armories_.size(); ++i) {
        Armory* armory = armories_[i].first.Get();
        IPlayerArmoryProvider* player = armories_[i].second.Get();
        if (armory != nullptr && player != nullptr && player->Id() == shot.OwnerId() && armory->Id == shot.ArmoryId()) {
            armory->AnimateShot();
        }
    }
}

// Returns null when the prototype, its pool origin or the pool is missing, so callers must check.
// The new object is not listed or activated here.
ArmoryObject* ArmoryManager::CreateArmoryObject(std::int32_t armoryObjectId, engine::Vector2 position,
                                                engine::Vector2 direction) {
    ArmoryObject* prototype = ResourcesManager::GetArmoryObjects<ArmoryObject>(armoryObjectId);
    KestuPoolManager* pool = KestuPoolManager::Main();
    if (prototype == nullptr || pool == nullptr) {
        return nullptr;
    }
    auto* origin = prototype->GetComponent<KestuPoolObject>();
    if (origin == nullptr || origin->Origin() == nullptr) {
        return nullptr;
    }
    KestuPoolObject* made = pool->Create(*origin->Origin(), position, engine::Quaternion::Identity());
    if (made == nullptr) {
        return nullptr;
    }
    // Turns the object's up axis along the shot. A zero direction has no heading, so the object
    // keeps the identity rotation.
    if (direction.SqrMagnitude() > 0.0F) {
        made->GetTransform().SetUp(direction);
    }
    return made->GetObjectType<ArmoryObject>();
}

// A local end is only sent, never applied here, so the object must already have ended itself. The
// end record goes back to its pool in both cases.
void ArmoryManager::ChangeArmoryObjectState(PoolObject<ArmoryObjectState>* end, bool fromNetwork) {
    if (fromNetwork) {
        ChangeState(end->Original);
    } else if (NetworkActivated() && extension_ != nullptr) {
        const ArmoryObject* object = Find(end->Original.Id());
        // With the object already gone its owner cannot be checked, and the end is sent all the
        // same.
        if (object == nullptr || !StaysOnThisClient(object->OwnerId())) {
            extension_->SendArmoryObjectStateData(end->Original.UData());
        }
    }
    end->Return();
}

// Ends for unknown or inactive objects are ignored, so a repeated or late record does no harm to
// an object that has stopped.
void ArmoryManager::ChangeState(const ArmoryObjectState& end) {
    ArmoryObject* object = Find(end.Id());
    if (object == nullptr || !object->IsActive() || EndsByItself(object->Id)) {
        return;
    }
    if (engine::Trace::IsOpen()) {
        engine::Trace::Write("armory_end", {{"id", {end.Id().NetworkId(), end.Id().LocalId()}},
                                            {"kind", static_cast<int>(end.State())},
                                            {"direction", "received"}});
    }
    object->ProcessCommonState(end);
}

// Goes by index and rereads the size, so the loop stays valid if ForcedPredeactivate adds objects.
void ArmoryManager::DeactivateAttachedArmoryObjects(const ObjectId& targetId, std::int32_t armoryObjectId) {
    for (auto* list : {&objects_, &pending_}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            ArmoryObject* object = (*list)[i].object.Get();
            if (object != nullptr && object->IsActive() && object->TargetId() == targetId &&
                object->Id == armoryObjectId) {
                object->ForcedPredeactivate();
            }
        }
    }
}

// Unlike the deactivation above, this also counts an object that has ended but not yet left the
// list.
bool ArmoryManager::CheckAttachedArmoryObject(const ObjectId& ownerId, const ObjectId& targetId,
                                              std::int32_t armoryObjectId) const {
    for (const auto* list : {&objects_, &pending_}) {
        for (const Entry& entry : *list) {
            const ArmoryObject* object = entry.object.Get();
            if (object != nullptr && object->OwnerId() == ownerId && object->TargetId() == targetId &&
                object->Id == armoryObjectId) {
                return true;
            }
        }
    }
    return false;
}

// An emptied entry does not stop the search: after Forget during a pass, the new object with the
// same id is found further on, in pending_.
ArmoryObject* ArmoryManager::Find(const ObjectId& id) const {
    for (const auto* list : {&objects_, &pending_}) {
        for (const Entry& entry : *list) {
            if (entry.id == id) {
                if (ArmoryObject* object = entry.object.Get()) {
                    return object;
                }
            }
        }
    }
    return nullptr;
}
