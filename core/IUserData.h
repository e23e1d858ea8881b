#pragma once

#include "core/GamePadSettings.h"
#include "core/IDataStorageProxy.h"
#include "core/KeyboardAndMouseSettings.h"
#include "core/LanguageType.h"
#include "core/MobileSettings.h"
#include "core/PlayerControlsType.h"
#include "core/RealtimeGameTimer.h"

#include <span>
#include <string>

// Read-only view of the user's record.
class IUserData : public virtual IUserDataStorageProxy {
public:
    virtual const std::string& Nickname() const = 0;
    virtual bool IsMusicMute() const = 0;
    virtual bool IsSoundMute() const = 0;
    virtual LanguageType Language() const = 0;
    virtual const RealtimeGameTimer& GameTimer() const = 0;
    virtual ::PlayerControlsType PlayerControlsType() const = 0;
    // The stored settings records; none when the stored record holds null.
    virtual const ::MobileSettings* MobileSettings() const = 0;
    virtual const ::KeyboardAndMouseSettings* KeyboardAndMouseSettings() const = 0;
    virtual const ::GamePadSettings* GamePadSettings() const = 0;
    virtual std::span<const int> AvailableBodies() const = 0;
    virtual std::span<const std::string> CompleteTutorials() const = 0;

    // The settings to use: the stored record, or the defaults when the record holds none.
    const ::MobileSettings& MobileSettingsOrDefault() const;
    const ::KeyboardAndMouseSettings& KeyboardAndMouseSettingsOrDefault() const;
};
