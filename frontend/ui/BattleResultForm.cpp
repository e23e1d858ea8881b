/*
 * Runs the death screen: the scoreboard keeps the result table current while the body slots take
 * presses. Both are switched on as the form appears and off as it hides, so the two steps must
 * stay paired. The player leaves by returning to the battle, opening the controls or closing the
 * room connection.
 */
#include "frontend/ui/BattleResultForm.h"

#include "battle/GameManager.h"
#include "battle/ScoreboardManager.h"
#include "battle/camera/CameraSettings.h"
#include "frontend/ui/BattleForm.h"
#include "frontend/ui/ControlsForm.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/MessageWindowSettings.h"

void BattleResultForm::Awake() {
    Form::Awake();
    // The exit callback goes through a handle, so a press after the form is gone does nothing.
    engine::Handle<BattleResultForm> self(this);
    messageWindowSettings = std::make_unique<MessageWindowSettings>(
        MessageWindowDialogType::NoOk, "attention_msg_exit",
        [self] {
            if (BattleResultForm* form = self.Get()) {
                form->Close();
            }
        },
        nullptr, nullptr, MessageWindowSettings::TimerInfo{});
}

void BattleResultForm::OnWillAppear() {
    Form::OnWillAppear();
    if (bodiesSelectView) {
        bodiesSelectView->Activate();
    }
    const MenuManager* menu = MenuManager::Instance();
    // Only a return from the controls screen resets the camera; coming from the battle leaves it
    // where it is.
    if (menu != nullptr && menu->IsPreviousForm<ControlsForm>()) {
        if (CameraSettings* camera = CameraSettings::Main()) {
            camera->ResetCameraPosition();
        }
    }
    if (ScoreboardManager* scores = ScoreboardManager::Instance()) {
        scores->Subscribe(this, [this] { FillState(); });
    }
}

void BattleResultForm::OnWillHide() {
    Form::OnWillHide();
    if (bodiesSelectView) {
        bodiesSelectView->Deactivate();
    }
    // The subscribed callback holds a bare pointer to this form, so it is removed before the form
    // goes out of use.
    if (ScoreboardManager* scores = ScoreboardManager::Instance()) {
        scores->Unsubscribe(this);
    }
}

void BattleResultForm::FillState() {
    const ScoreboardManager* scores = ScoreboardManager::Instance();
    if (resultScoreBoard && scores != nullptr) {
        resultScoreBoard->Built(scores->ScoreBoardData());
    }
}

// No body is sent to the battle manager here, which is how the earlier choice stays in force. A
// press on a body slot goes through BodiesSelectView::PlayGame instead.
void BattleResultForm::RebornPlayer() {
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<BattleForm>(false, false, false);
    }
}

void BattleResultForm::ShowSettingsForm() {
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<ControlsForm>(false, false, false);
    }
}

// Drops the room connection and opens no other form itself.
void BattleResultForm::Close() {
    Form::Close();
    if (GameManager* battle = GameManager::Instance()) {
        battle->CloseRoomConnection();
    }
}
