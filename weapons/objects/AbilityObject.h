#pragma once

#include "engine/Handle.h"
#include "weapons/objects/ArmoryObject.h"

class IArmoryProvider;
class IPlayerEnvironmentProvider;

// Base of the ability objects. On the shooter's client it holds its armory weakly, marks it busy
// when it starts and releases it exactly once however it ends (its own end, a silent end, a
// received end, the registry's clearing, its object destroyed); the owner is held weakly too, so
// a player who leaves or a body change that destroys the armory leaves nothing dangling.
class AbilityObject : public ArmoryObject {
public:
    void Activate(PoolObject<ArmoryObjectData>* data) override;
    void Deactivate() override;

    // The owner while it exists, else null.
    IPlayerEnvironmentProvider* Owner() const { return target.Get(); }
    // The armory while this copy drives it, else null.
    IArmoryProvider* Provider() const;
    bool IsHoldingProvider() const { return holdsProvider; }

protected:
    void OnDestroy() override;
    // The provider step of the end: starts the cooldown, once.
    void ReleaseProvider();
    void SetProgress(float remaining) const;
    void FollowOwner(bool turn);
    // The client's own human player, or null.
    static IPlayerEnvironmentProvider* LocalPlayer();

    engine::Handle<IPlayerEnvironmentProvider> target;

private:
    engine::Handle<engine::Component> provider;
    bool holdsProvider = false;
};
