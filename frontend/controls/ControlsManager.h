#pragma once

#include "battle/IPlayerControls.h"
#include "core/BattleControls.h"
#include "core/ListenerList.h"
#include "core/PlayerControlsType.h"
#include "core/SingleInstance.h"

#include <memory>

// Owns the active control scheme, which follows the type stored in the user record: the scheme
// is rebuilt whenever the stored type changes, and the listeners hear of it after each switch.
// Installed as the player's controls while it lives.
class ControlsManager final : public SingleInstance<ControlsManager>, public IPlayerControls {
public:
    ControlsManager() = default;
    ~ControlsManager() override;
    ControlsManager(const ControlsManager&) = delete;
    ControlsManager& operator=(const ControlsManager&) = delete;

    // Needs the user store; a first run stores a type (touch with a touch screen, else keyboard
    // and mouse) and the first scheme exists when this returns.
    static ControlsManager& Activate();

    void Subscribe(const void* owner, Listener listener) override;
    void Unsubscribe(const void* owner) override;
    PlayerControlsType ControlsType() const override;
    BattleControls& CurrentControls() override;
    float CameraTideDistance() const override;

    // The active scheme's settings (none for a scheme without); throws without a scheme.
    const ControlsSettings* GetControlsSettings() const;
    // Stores the type; the store's notification switches the scheme.
    static void SetControlsType(PlayerControlsType controlsType);
    // Per-frame tick of the active scheme.
    void Update();

    bool HasControls() const { return currentControls_ != nullptr; }

private:
    void Initialize();
    void SwitchControls();

    std::unique_ptr<BattleControls> currentControls_;
    PlayerControlsType currentControlsType_ = PlayerControlsType::None;
    ListenerList stateChanged_;
    bool subscribed_ = false;
};
