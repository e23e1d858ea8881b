#pragma once

#include "core/BattleControls.h"
#include "core/PlayerControlsType.h"

#include <functional>

// The control schemes as the local player reaches them; the front end's controls manager
// implements it and installs itself while it lives.
class IPlayerControls {
public:
    using Listener = std::function<void()>;

    virtual ~IPlayerControls() = default;

    // Adds the owner's listener to the scheme switches (one per owner) and calls it at once.
    virtual void Subscribe(const void* owner, Listener listener) = 0;
    virtual void Unsubscribe(const void* owner) = 0;
    // The scheme type stored in the user record.
    virtual PlayerControlsType ControlsType() const = 0;
    // The active scheme.
    virtual BattleControls& CurrentControls() = 0;
    // The active scheme's camera look-ahead distance; 0 for a scheme without settings.
    virtual float CameraTideDistance() const = 0;

    // The installed controls, or null before the controls manager exists.
    static IPlayerControls* Current() { return current_; }
    static void SetCurrent(IPlayerControls* controls) { current_ = controls; }

private:
    static inline IPlayerControls* current_ = nullptr;
};
