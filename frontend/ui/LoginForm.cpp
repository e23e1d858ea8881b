/*
 * Drives the nickname screen: it loads the stored nickname into the entry when the form appears
 * and decides what a press of the login button leads to. Login measures the text with
 * CheckNickname; a refused name goes to Refuse, which shakes the entry and shows the reason. A
 * name that passes may first open a tutorial, and only when none opens is it stored and a room
 * requested through MenuManager. Lengths are counted in characters, not bytes, against limits from
 * the game data.
 */
#include "frontend/ui/LoginForm.h"

#include "battle/camera/CameraSettings.h"
#include "core/GameDataView.h"
#include "core/UserDataStorage.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "frontend/ui/ControlsForm.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/MessageWindowSettings.h"
#include "frontend/ui/TutorialAgent.h"

namespace {

int MinimalLength() {
    const IGameData* settings = GameDataView::Current();
    // Without game data the minimum falls back to 1, so CheckNickname then refuses nothing but an
    // empty name.
    return settings != nullptr ? settings->MinimalNicknameLength() : 1;
}

} // namespace

int LoginForm::CharacterCount(const std::string& utf8) { return static_cast<int>(engine::Utf8::CountChars(utf8)); }

const char* LoginForm::CheckNickname(const std::string& nickname, int minimalLength) {
    const int n = CharacterCount(nickname);
    // Zero is tested first, because an empty name is also below a positive minimum and would
    // otherwise get the "too short" key.
    if (n == 0) {
        return "enteryourname";
    }
    if (n < minimalLength) {
        return "nameistooshort";
    }
    return nullptr;
}

void LoginForm::Awake() {
    Form::Awake();
    const IGameData* settings = GameDataView::Current();
    if (inputNickName && settings != nullptr) {
        inputNickName->SetCharacterLimit(settings->MaximalNicknameLength());
    }
    messageWindowSettings = std::make_unique<MessageWindowSettings>(
        MessageWindowDialogType::NoOk, "attention_msg_exit",
        [] {
            engine::Application::RequestQuit();
            engine::Log::Info("Stop game");
        },
        nullptr, nullptr, MessageWindowSettings::TimerInfo{});
}

std::string LoginForm::Entry() const { return inputNickName ? inputNickName->GetText() : std::string(); }

void LoginForm::SetEntry(const std::string& text) {
    if (inputNickName) {
        inputNickName->SetText(text);
    }
}

void LoginForm::OnWillAppear() {
    // This replaces whatever the entry held, so an edit that was not stored is gone when the form
    // appears again.
    if (UserDataStorage::IsActive()) {
        SetEntry(UserDataStorage::Instance().Nickname());
    }
    Form::OnWillAppear();
}

void LoginForm::OnWillHide() {
    Form::OnWillHide();
    if (CameraSettings* camera = CameraSettings::Main()) {
        camera->ResetCameraPosition();
    }
}

void LoginForm::Refuse(const std::string& key, int minimalLength) {
    if (AnimatorName) {
        AnimatorName->SetTrigger(AnimationName);
    }
    if (TextNickName) {
        TextNickName->SetText(key, std::to_string(minimalLength));
    }
}

LoginForm::LoginResult LoginForm::Login() {
    const int minimal = MinimalLength();
    // Read once, so that the check, the result and the stored nickname all concern the same text.
    const std::string nickname = Entry();
    if (const char* refusal = CheckNickname(nickname, minimal)) {
        Refuse(refusal, minimal);
        // With a minimum of 3, "" gives Empty and "ab" gives TooShort, in step with the key
        // CheckNickname chose.
        return CharacterCount(nickname) == 0 ? LoginResult::Empty : LoginResult::TooShort;
    }
    // Returning here skips both the store and the room request; the player has to press login
    // again to go on.
    if (auto* tutorial = GetComponent<TutorialAgent>(); tutorial != nullptr && tutorial->TryActivateTutorial()) {
        tutorial->TryShowTutorial();
        return LoginResult::Tutorial;
    }
    // The room takes the stored nickname: store the one that passed the check before asking.
    StoreNickname(nickname);
    MenuManager::Login();
    return LoginResult::Requested;
}

void LoginForm::SaveNickname() { StoreNickname(Entry()); }

void LoginForm::StoreNickname(const std::string& nickname) {
    UserDataStorage::Change([&nickname](UserDataImp& data) { data.SetNickname(nickname); });
}

void LoginForm::ShowSettingsForm() {
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<ControlsForm>(false, false, false);
    }
}
