#pragma once

// The controls overlay of the active scheme as the battle screen drives it: Activate binds it to
// the local battle player, Deactivate drops the player and its subscriptions.
class IBattleControlsOverlay {
public:
    virtual ~IBattleControlsOverlay() = default;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
};
