#pragma once

#include "battle/IPlayerEnvironmentProvider.h"
#include "engine/Component.h"
#include "engine/Handle.h"

// Base of the in-battle control overlays: shown from Activate to Deactivate, for one player.
class BattleControlsUI : public engine::Component {
public:
    virtual void Activate(IPlayerEnvironmentProvider& environment);
    virtual void Deactivate();
    // An evolution change: the player's weapon and abilities are new, the scheme is the same.
    virtual void Refill() {}

    bool IsActive() const { return isUnVirgin; }

protected:
    void Awake() override;
    IPlayerEnvironmentProvider* Environment() const { return environment.Get(); }

    bool isUnVirgin = false;

private:
    engine::Handle<IPlayerEnvironmentProvider> environment;
};

// A weak handle on a player kept across frames; a player that is no handle target is not kept.
engine::Handle<IPlayerEnvironmentProvider> EnvironmentHandle(IPlayerEnvironmentProvider* environment);
