#pragma once

#include "engine/Handle.h"
#include "engine/ui/InputField.h"
#include "frontend/ui/Form.h"
#include "frontend/ui/LanguageManagerAgent.h"
#include "frontend/ui/UiAnimator.h"

#include <string>

// Nickname entry: checks the name's length and either opens a pending tutorial or asks the game
// for a battle room.
class LoginForm : public Form {
public:
    // What a press of the login button did.
    enum class LoginResult { Empty, TooShort, Tutorial, Requested };

    engine::Handle<engine::InputField> inputNickName;
    std::string AnimationName = "Shake";
    engine::Handle<UiAnimator> AnimatorName;
    engine::Handle<LanguageManagerAgent> TextNickName;

    std::string TypeName() const override { return "LoginForm"; }

    // The login button.
    LoginResult Login();
    // Stores the entry's text as the user's nickname.
    void SaveNickname();
    // The settings button.
    void ShowSettingsForm();

    // The entry's text.
    std::string Entry() const;
    void SetEntry(const std::string& text);

    // Characters (code points) of a UTF-8 text.
    static int CharacterCount(const std::string& utf8);
    // The refusal key of a name, or none when it passes: "enteryourname" or "nameistooshort".
    static const char* CheckNickname(const std::string& nickname, int minimalLength);

protected:
    void Awake() override;
    void OnWillAppear() override;
    void OnWillHide() override;

private:
    void Refuse(const std::string& key, int minimalLength);
    static void StoreNickname(const std::string& nickname);
};
