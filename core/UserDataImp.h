/*
 * Holds the user's settings and progress as plain values, optional settings blocks and two lists,
 * and shows them through a read-only interface, while setters and mutable overloads serve the code
 * that changes the record. Settings blocks are owned by the record and may be null, so readers
 * either check the pointer or use the OrDefault calls of IUserData. JsonMembers walks the same
 * fields by name for a visitor and finishes with the base's bookkeeping.
 */
#pragma once

#include "core/IUserData.h"
#include "core/UserDataStorageProxy.h"

#include <memory>
#include <string>
#include <vector>

// The user's record: what the player chose and reached on this device. Change it only inside
// UserDataStorage::Change.
class UserDataImp final : public UserDataStorageProxy, public IUserData {
public:
    static constexpr const char* TypeName = "UserDataImp";

    UserDataImp();
    explicit UserDataImp(IDataStorageOwner* store);
    UserDataImp(UserDataImp&&) noexcept = default;
    // A record can be moved into a new object but not assigned over an existing one. The owned
    // blocks also rule out copying.
    UserDataImp& operator=(UserDataImp&&) = delete;

    const std::string& Nickname() const override { return nickname; }
    void SetNickname(std::string value) { nickname = std::move(value); }
    bool IsMusicMute() const override { return isMusicMute; }
    void SetIsMusicMute(bool value) { isMusicMute = value; }
    bool IsSoundMute() const override { return isSoundMute; }
    void SetIsSoundMute(bool value) { isSoundMute = value; }
    LanguageType Language() const override { return language; }
    void SetLanguage(LanguageType value) { language = value; }
    const RealtimeGameTimer& GameTimer() const override { return gameTimer; }
    // Mutable access for UserDataStorage::UpdateGameTimer, which ticks the timer in place.
    RealtimeGameTimer& GameTimer() { return gameTimer; }
    ::PlayerControlsType PlayerControlsType() const override { return playerControlsType; }
    void SetPlayerControlsType(::PlayerControlsType value) { playerControlsType = value; }

    const ::MobileSettings* MobileSettings() const override { return mobileSettings.get(); }
    ::MobileSettings* MobileSettings() { return mobileSettings.get(); }
    // Takes ownership and destroys the previous block, so pointers taken from MobileSettings()
    // earlier are dangling afterwards. Null is accepted: MobileSettingsOrDefault then returns the
    // defaults.
    void SetMobileSettings(std::unique_ptr<::MobileSettings> value) { mobileSettings = std::move(value); }
    const ::KeyboardAndMouseSettings* KeyboardAndMouseSettings() const override {
        return keyboardAndMouseSettings.get();
    }
    ::KeyboardAndMouseSettings* KeyboardAndMouseSettings() { return keyboardAndMouseSettings.get(); }
    void SetKeyboardAndMouseSettings(std::unique_ptr<::KeyboardAndMouseSettings> value) {
        keyboardAndMouseSettings = std::move(value);
    }
    const ::GamePadSettings* GamePadSettings() const override { return gamePadSettings.get(); }
    ::GamePadSettings* GamePadSettings() { return gamePadSettings.get(); }
    void SetGamePadSettings(std::unique_ptr<::GamePadSettings> value) { gamePadSettings = std::move(value); }

    // A view into the vector, not a copy: adding a body may reallocate the storage and invalidate
    // a span taken before.
    std::span<const int> AvailableBodies() const override { return AvailableBodiesRaw; }
    std::span<const std::string> CompleteTutorials() const override { return CompleteTutorialsRaw; }

    // The raw lists, changed inside a change of the record.
    std::vector<int> AvailableBodiesRaw;
    std::vector<std::string> CompleteTutorialsRaw;

    // Self may be const or mutable, so one list can serve a visitor that reads the fields and one
    // that fills them. A new field has to be added here for visitors to see it.
    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("Nickname", self.nickname);
        v("IsMusicMute", self.isMusicMute);
        v("IsSoundMute", self.isSoundMute);
        v("Language", self.language);
        v("GameTimer", self.gameTimer);
        v("PlayerControlsType", self.playerControlsType);
        v("MobileSettings", self.mobileSettings);
        v("KeyboardAndMouseSettings", self.keyboardAndMouseSettings);
        v("GamePadSettings", self.gamePadSettings);
        v("AvailableBodiesRaw", self.AvailableBodiesRaw);
        v("CompleteTutorialsRaw", self.CompleteTutorialsRaw);
        UserDataStorageProxy::JsonMembers(self, v);
    }

private:
    std::string nickname;
    bool isMusicMute = false;
    bool isSoundMute = false;
    LanguageType language = LanguageType::None;
    RealtimeGameTimer gameTimer;
    ::PlayerControlsType playerControlsType = ::PlayerControlsType::None;
    // Mobile and keyboard settings exist from the start, unlike the gamepad block, which stays
    // null until it is set or filled in by a visitor.
    std::unique_ptr<::MobileSettings> mobileSettings = std::make_unique<::MobileSettings>();
    std::unique_ptr<::KeyboardAndMouseSettings> keyboardAndMouseSettings =
        std::make_unique<::KeyboardAndMouseSettings>();
    std::unique_ptr<::GamePadSettings> gamePadSettings;
};
