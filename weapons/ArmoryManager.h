#pragma once

#include "battle/IBattleArmory.h"
#include "core/SingleInstance.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "network/DropLog.h"
#include "network/ObjectId.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class Armory;
class ArmoryObject;
class IPlayerArmoryProvider;
class IPlayerEnvironmentProvider;

// The one place where shots become armory objects: numbers this client's shots, sends them, makes
// the pooled object of every shot (own or received), steps the live ones each frame, carries the
// end records, and animates the weapon of every registered shot on every client.
class ArmoryManager : public SingleInstance<ArmoryManager>, public IBattleArmory {
public:
    // Template ids of the burns, whose owner is another client's shooter.
    static constexpr std::int32_t FireBurnTemplate = 11;
    static constexpr std::int32_t AcidBurnTemplate = 12;
    // The templates that lay them: the flame puff and the acid shot.
    static constexpr std::int32_t FireBurnLaidBy = 1;
    static constexpr std::int32_t AcidBurnLaidBy = 3;
    // Live objects one owner may have at once. The fastest weapon keeps about ten in flight, and
    // every client of a room may lay a burn of that owner on each victim; a peer that sends more
    // only wastes its own shots.
    static constexpr std::size_t MaxObjectsPerOwner = 256;

    static ArmoryManager& Activate() {
        return Install(std::make_unique<ArmoryManager>(), "ArmoryManager", " is already active.");
    }

    // Where the registry reads what it needs of the battle; the defaults read the battle manager,
    // the players manager and the game settings. Tests replace them.
    std::function<bool()> IsPlayerReadyToPlay;
    std::function<std::int32_t()> LocalUserId;
    std::function<bool()> NetworkActivated;
    std::function<IPlayerEnvironmentProvider*(const ObjectId&)> FindPlayer;
    // The client's own human player (the abilities' look depends on it), or null.
    std::function<IPlayerEnvironmentProvider*()> LocalPlayer;
    // Whether the room knows a user of this id (a received burn's owner must be one).
    std::function<bool(const ObjectId&)> IsRoomUser;

    ArmoryManager();

    // The per-frame pass; ended objects go back to the scene-object pool and leave the map after it.
    void Update();

    IArmoryManagerExtension* Extension() const { return extension_; }

    void RegisterArmory(IPlayerArmoryProvider& player, Armory& armory);
    void UnregisterArmory(Armory& armory);
    // Clears the objects and the numbering; the armories of live players stay.
    void LinkGameManager(IArmoryManagerExtension* extension) override;
    void UnlinkGameManager() override;
    void ClearData();
    ObjectId GenerateId();

    void RegisterArmoryObject(PoolObject<ArmoryObjectData>* shot, bool fromNetwork) override;
    void ChangeArmoryObjectState(PoolObject<ArmoryObjectState>* end, bool fromNetwork) override;
    ArmoryObject* CreateArmoryObject(std::int32_t armoryObjectId, engine::Vector2 position, engine::Vector2 direction);
    void ChangeState(const ArmoryObjectState& end);
    void DeactivateAttachedArmoryObjects(const ObjectId& targetId, std::int32_t armoryObjectId);
    bool CheckAttachedArmoryObject(const ObjectId& ownerId, const ObjectId& targetId,
                                   std::int32_t armoryObjectId) const;

    // The registered object under an id (ended ones until the next pass), or null.
    ArmoryObject* Find(const ObjectId& id) const;
    std::size_t ObjectCount() const { return objects_.size() + pending_.size(); }
    std::size_t ArmoryCount() const { return armories_.size(); }
    std::int32_t CurrentId() const { return currentId; }
    // Shots of this owner and their ends are never broadcast.
    static bool StaysOnThisClient(const ObjectId& ownerId);

private:
    struct Entry {
        ObjectId id;
        engine::Handle<ArmoryObject> object;
    };

    void ClearObjects();
    // The shot is one this client may not take (forged owner, unusable salvo path, an armory that
    // does not make it); a taken one gets the stats of its armory table row. Drops are logged.
    bool Refuse(ArmoryObjectData& shot);
    std::size_t LiveObjectsOf(const ObjectId& ownerId) const;
    void Forget(const ObjectId& id);
    void Animate(const ArmoryObjectData& shot);
    void Insert(const ObjectId& id, ArmoryObject& object);

    IArmoryManagerExtension* extension_ = nullptr;
    std::int32_t currentId = 0;
    std::vector<Entry> objects_;
    std::vector<Entry> pending_;
    bool inPass_ = false;
    std::vector<std::pair<engine::Handle<Armory>, engine::Handle<IPlayerArmoryProvider>>> armories_;
    network::DropLog drops_{"Armory: dropped"};
};
