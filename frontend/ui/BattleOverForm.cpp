/*
 * Drives the final-results screen: while the form is up, the scoreboard's notifications rebuild
 * its result table, and the end of the fade-in is the moment an ad is requested. OnWillAppear and
 * OnWillHide pair the scoreboard subscription, with the form itself as the key. The buttons lead
 * out through the battle manager (replay) or the menu manager (settings, exit). Managers are
 * looked up at each use, so a missing one turns the call into nothing.
 */
#include "frontend/ui/BattleOverForm.h"

#include "battle/GameManager.h"
#include "battle/ScoreboardManager.h"
#include "engine/Trace.h"
#include "frontend/ui/ControlsForm.h"
#include "frontend/ui/LoadingForm.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/MessageWindowSettings.h"

void BattleOverForm::Awake() {
    Form::Awake();
    // The exit dialog's callback can run after this form is gone, so it holds a handle that then
    // reads null, not a raw pointer.
    engine::Handle<BattleOverForm> self(this);
    messageWindowSettings = std::make_unique<MessageWindowSettings>(
        MessageWindowDialogType::NoOk, "attention_msg_exit",
        [self] {
            if (BattleOverForm* form = self.Get()) {
                form->Close();
            }
        },
        nullptr, nullptr, MessageWindowSettings::TimerInfo{});
}

void BattleOverForm::OnWillAppear() {
    Form::OnWillAppear();
    if (ScoreboardManager* scores = ScoreboardManager::Instance()) {
        // The callback captures a raw this, so the subscription must end in OnWillHide under the
        // same key.
        scores->Subscribe(this, [this] { FillState(); });
    }
}

// With no battle manager the connection counts as kept, and the request still goes out.
void BattleOverForm::OnAppeared() {
    Form::OnAppeared();
    // No ad for a round that a lost server cut short.
    if (const GameManager* battle = GameManager::Instance(); battle != nullptr && battle->IsConnectionLost()) {
        engine::Trace::Write("ads_skipped", {{"reason", "connection_lost"}});
        return;
    }
    engine::Trace::Write("ads_interstitial", {});
    if (ShowInterstitial) {
        ShowInterstitial();
    }
}

void BattleOverForm::OnWillHide() {
    Form::OnWillHide();
    if (ScoreboardManager* scores = ScoreboardManager::Instance()) {
        scores->Unsubscribe(this);
    }
}

void BattleOverForm::FillState() {
    const ScoreboardManager* scores = ScoreboardManager::Instance();
    if (resultScoreBoard && scores != nullptr) {
        resultScoreBoard->Built(scores->ScoreBoardData());
    }
}

void BattleOverForm::PlayAgain() {
    if (GameManager* battle = GameManager::Instance()) {
        battle->ReplayBattle();
    }
}

void BattleOverForm::ShowSettingsForm() {
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<ControlsForm>(false, false, false);
    }
}

void BattleOverForm::Close() {
    Form::Close();
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<LoadingForm>(true, true, true);
    }
}
