#pragma once

#include "battle/IPlayerEnvironmentProvider.h"
#include "engine/Component.h"
#include "engine/Handle.h"

// Sits on each collider object of a bug and names the player the collider belongs to: the
// IPlayerEnvironmentProvider component found on its object or among its parents when it wakes.
class PlayerBodyCollider : public engine::Component {
public:
    // The player, or null when none was found or it is gone.
    IPlayerEnvironmentProvider* Player() const { return player_.Get(); }
    // True when the player exists, is not `ownerId` (a shot's owner) and is not invisible.
    bool IsAvailable(const ObjectId& ownerId) const;

protected:
    void Awake() override;

private:
    engine::Handle<IPlayerEnvironmentProvider> player_;
};
