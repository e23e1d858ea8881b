/*
 * Fills the three banner texts and carries the banner from its message to the next screen. One of
 * the two SetMessage calls writes the texts, the appearing steps trace them, play the sting and
 * start the animation, and OnMessageShowed picks the following form. The derived banners differ in
 * their sting, their trace name and that last step.
 */
#include "frontend/ui/BattleMessageForm.h"

#include "battle/GameManager.h"
#include "engine/Trace.h"
#include "frontend/audio/SoundManager.h"
#include "frontend/ui/BattleOverForm.h"
#include "frontend/ui/BattleResultForm.h"
#include "frontend/ui/LanguageManager.h"
#include "frontend/ui/MenuManager.h"

namespace {

void SetText(const engine::Handle<engine::Text>& text, std::string value) {
    if (text) {
        text->SetText(std::move(value));
    }
}

// Without a language manager the key itself is shown, so the banner is never left without a
// message.
std::string Translated(const std::string& key) {
    const LanguageManager* language = LanguageManager::Instance();
    return language != nullptr ? language->GetTranslation(key) : key;
}

std::string TextOf(const engine::Handle<engine::Text>& text) { return text ? text->GetText() : std::string(); }

} // namespace

// A missing killer or victim name is treated like a self-inflicted death, since the sentence
// "killer, message, victim" needs both names.
void BattleMessageForm::SetMessage(const KillLogData& logData) {
    // One player by id, not by name: two players may share a nickname.
    if (logData.KillerName.empty() || logData.VictimName.empty() || logData.IsSamePlayer) {
        // The name texts are emptied so that names from an earlier message do not stay beside this
        // one.
        SetText(txKiller, {});
        SetText(txVictim, {});
        SetText(txMessage, Translated("message_selfdestroyed"));
    } else {
        SetText(txKiller, logData.KillerName);
        SetText(txMessage, Translated("message_murder"));
        // The exclamation mark ends the whole sentence: a victim "Ann" is shown as "Ann!".
        SetText(txVictim, logData.VictimName + "!");
    }
}

void BattleMessageForm::SetMessage(const std::string& message) {
    SetText(txMessage, message);
    SetText(txKiller, {});
    SetText(txVictim, {});
}

// The trace reads the texts as they stand now, so the message has to be set before the form
// appears.
void BattleMessageForm::OnWillAppear() {
    Form::OnWillAppear();
    engine::Trace::Write("banner", {{"form", TypeName()},
                                    {"killer", TextOf(txKiller)},
                                    {"message", TextOf(txMessage)},
                                    {"victim", TextOf(txVictim)}});
    SoundManager::PlayUI(Sting());
}

void BattleMessageForm::OnAppeared() {
    Form::OnAppeared();
    if (Animation) {
        Animation->Run();
    }
}

void BattleMessageForm::OnWillHide() {
    Form::OnWillHide();
    if (Animation) {
        Animation->Stop();
    }
}

// The death screen opens only from a running or prewarming round. In any other state the method
// does nothing, so a late banner cannot cover what follows the round.
void BattleKillMessageForm::OnMessageShowed() {
    const GameManager* battle = GameManager::Instance();
    MenuManager* menu = MenuManager::Instance();
    if (battle == nullptr || menu == nullptr) {
        return;
    }
    if (battle->BattleState() == BattleState::Started || battle->BattleState() == BattleState::Prewarming) {
        menu->TransitForm<BattleResultForm>(false, false, false);
    }
}

// Unlike the kill banner, this one moves on whatever the battle state is.
void BattleOverMessageForm::OnMessageShowed() {
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<BattleOverForm>(true, false, false);
    }
}
