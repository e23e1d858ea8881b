/*
 * Ties an ability object to its owner and to the armory that launched it. Activate takes both as
 * handles and toggles the armory busy; ReleaseProvider toggles it back, from either Deactivate or
 * OnDestroy. The holdsProvider flag pairs the two toggles, since a second release would flip the
 * armory busy again.
 */
#include "weapons/objects/AbilityObject.h"

#include "battle/IArmoryProvider.h"
#include "battle/IPlayerEnvironmentProvider.h"
#include "core/tools/PoolManager.h"
#include "engine/Transform.h"
#include "network/records/ArmoryObjectData.h"
#include "weapons/ArmoryManager.h"

void AbilityObject::Activate(PoolObject<ArmoryObjectData>* data) {
    // The base must run first: OwnerId below is read from the record it unpacks.
    ArmoryObject::Activate(data);
    target.Reset();
    if (ArmoryManager* registry = ArmoryManager::Instance(); registry != nullptr && registry->FindPlayer) {
        IPlayerEnvironmentProvider* owner = registry->FindPlayer(OwnerId());
        // The player is known here only by its interface, so the cast finds the HandleTarget the
        // handle needs; a missing player gives null and leaves target empty.
        if (auto* handleTarget = dynamic_cast<engine::HandleTarget*>(owner)) {
            target = engine::Handle<IPlayerEnvironmentProvider>(owner, *handleTarget);
        }
    }
    provider.Reset();
    holdsProvider = false;
    engine::Component* armory = data->Original.Provider();
    // A record without a provider fails this cast, and the object then runs without driving an
    // armory.
    if (auto* ability = dynamic_cast<IArmoryProvider*>(armory)) {
        provider = engine::Handle<engine::Component>(armory);
        holdsProvider = true;
        ability->SwitchArmoryBusyState();
    }
}

IArmoryProvider* AbilityObject::Provider() const {
    return holdsProvider ? dynamic_cast<IArmoryProvider*>(provider.Get()) : nullptr;
}

void AbilityObject::ReleaseProvider() {
    IArmoryProvider* armory = Provider();
    // The hold is dropped before the armory is called, so a release made from inside that call
    // finds nothing left to toggle.
    holdsProvider = false;
    provider.Reset();
    if (armory != nullptr) {
        armory->SwitchArmoryBusyState();
    }
}

void AbilityObject::SetProgress(float remaining) const {
    if (IArmoryProvider* armory = Provider()) {
        armory->SetArmoryActivityProgress(remaining);
    }
}

void AbilityObject::FollowOwner(bool turn) {
    // Once the owner is gone the object stays where it last was.
    if (IPlayerEnvironmentProvider* owner = Owner()) {
        PlaceAt(owner->Position());
        if (turn) {
            GetTransform().SetRotation(owner->Rotation());
        }
    }
}

void AbilityObject::Deactivate() {
    // Must come before the base call, which clears the active flag; a repeated Deactivate
    // therefore skips the release.
    if (IsActive()) {
        ReleaseProvider();
    }
    ArmoryObject::Deactivate();
}

void AbilityObject::OnDestroy() {
    // Does nothing after a normal end, because the hold is already gone; it matters when the
    // object is destroyed while still active.
    ReleaseProvider();
    ArmoryObject::OnDestroy();
}

IPlayerEnvironmentProvider* AbilityObject::LocalPlayer() {
    ArmoryManager* registry = ArmoryManager::Instance();
    return registry != nullptr && registry->LocalPlayer ? registry->LocalPlayer() : nullptr;
}
