/*
 * Keeps the settings page matched to the active control scheme and manages a visit to it.
 * Appearing spawns the preview scene and subscribes to scheme changes; a change swaps the page,
 * and hiding takes page, scene and subscription down again. An edit arms the leave dialog, which
 * Form::EscapeHandler then shows instead of closing. The dialog's answers return through
 * CloseAndProcessSettings or ResetCurrentControlsSettings. Pages and scene are held by handles, so
 * they are checked for existence at each use.
 */
#include "frontend/ui/ControlsForm.h"

#include "battle/GameManager.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "frontend/controls/ControlsManager.h"
#include "frontend/ui/BattleOverForm.h"
#include "frontend/ui/BattleResultForm.h"
#include "frontend/ui/ConfigurationScene.h"
#include "frontend/ui/GamepadSettingsForm.h"
#include "frontend/ui/KeyboardAndMouseSettingsForm.h"
#include "frontend/ui/LoginForm.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/MessageWindowSettings.h"
#include "frontend/ui/MobileSettingsForm.h"

#include <memory>

bool ControlsForm::IsInBattle() {
    const GameManager* battle = GameManager::Instance();
    return battle != nullptr &&
           (battle->BattleState() == BattleState::Prewarming || battle->BattleState() == BattleState::Started);
}

void ControlsForm::OnWillAppear() {
    Form::OnWillAppear();
    // A dialog armed during an earlier visit must not survive into this one, or the back key would
    // ask about edits that were already settled.
    messageWindowSettings.reset();
    // An existing preview is reused; a second one is never spawned over it.
    if (!configurationScene && prefScene != nullptr) {
        const engine::Vector3 at{ConfigurationScene::Position.x, ConfigurationScene::Position.y, 0.0F};
        engine::SceneObject* scene = prefScene->Instantiate(nullptr, at);
        configurationScene = scene != nullptr ? scene->GetComponent<ConfigurationScene>() : nullptr;
        if (ConfigurationScene* preview = configurationScene.Get()) {
            preview->SetConfigurationScene();
        }
    }
    if (ControlsManager* manager = ControlsManager::Instance()) {
        manager->Subscribe(this, [this] { OnControlsTypeChanged(); });
    }
}

void ControlsForm::OnWillHide() {
    Form::OnWillHide();
    // The page is deactivated before its handle is emptied, since afterwards nothing here could
    // reach it.
    if (ControlsSettingsForm* page = currentControlsSettingsForm.Get()) {
        page->Deactivate();
    }
    currentControlsSettingsForm.Reset();
    if (ConfigurationScene* preview = configurationScene.Get()) {
        preview->RemoveConfigurationScene();
    }
    // The empty handle is what makes the next OnWillAppear spawn a fresh preview.
    configurationScene.Reset();
    if (ControlsManager* manager = ControlsManager::Instance()) {
        manager->Unsubscribe(this);
    }
}

void ControlsForm::OnControlsTypeChanged() {
    // The old page goes down before the new one comes up, even when both are the same page; that
    // page is then simply activated afresh.
    if (ControlsSettingsForm* page = currentControlsSettingsForm.Get()) {
        page->Deactivate();
    }
    ControlsManager* manager = ControlsManager::Instance();
    const PlayerControlsType type = manager != nullptr ? manager->ControlsType() : PlayerControlsType::None;
    ControlsSettingsForm* next = nullptr;
    switch (type) {
    case PlayerControlsType::Gamepad:
        next = gamepadSettingsForm.Get();
        break;
    case PlayerControlsType::KeyboardAndMouse:
        next = keyboardAndMouseSettingsForm.Get();
        break;
    // None, a missing manager and schemes without a case of their own all land on the touch page.
    default:
        next = mobileSettingsForm.Get();
        break;
    }
    currentControlsSettingsForm = next;
    if (next != nullptr) {
        next->Activate();
    }
}

void ControlsForm::SetSettingsDirty() {
    if (messageWindowSettings) {
        return;
    }
    // The dialog's callbacks may run after the form is gone, so they capture a handle and do
    // nothing once it is empty.
    engine::Handle<ControlsForm> self(this);
    messageWindowSettings = std::make_unique<MessageWindowSettings>(
        MessageWindowDialogType::SaveCancelReset, "attention_msg_save_settings",
        [self] {
            if (ControlsForm* form = self.Get()) {
                form->CloseAndProcessSettings(true);
            }
        },
        [self] {
            if (ControlsForm* form = self.Get()) {
                form->CloseAndProcessSettings(false);
            }
        },
        [self] {
            // Unlike the other two answers, Reset neither closes the form nor disarms the dialog.
            if (ControlsForm* form = self.Get()) {
                form->ResetCurrentControlsSettings();
            }
        },
        MessageWindowSettings::TimerInfo{});
}

void ControlsForm::SetTideCameraDistance(float distance) {
    if (ConfigurationScene* preview = configurationScene.Get()) {
        preview->SetTideCameraDistance(distance);
    }
}

void ControlsForm::ResetCurrentControlsSettings() {
    if (ControlsSettingsForm* page = currentControlsSettingsForm.Get()) {
        page->ResetControls();
    }
}

void ControlsForm::CloseAndProcessSettings(bool apply) {
    // The page must save or undo before Close, because hiding the form empties this handle.
    if (ControlsSettingsForm* page = currentControlsSettingsForm.Get()) {
        if (apply) {
            page->ApplyControls();
        } else {
            page->UndoControls();
        }
    }
    Close();
}

void ControlsForm::Close() {
    MenuManager* menu = MenuManager::Instance();
    if (menu == nullptr) {
        return;
    }
    const GameManager* battle = GameManager::Instance();
    // GameInBattle is a callable that may be unset, so it is tested before the call. Past the
    // check below, battle is known to be non-null.
    const bool gameInBattle = battle != nullptr && battle->GameInBattle && battle->GameInBattle();
    if (!gameInBattle) {
        menu->TransitForm<LoginForm>(true, true, false);
        return;
    }
    switch (battle->BattleState()) {
    case BattleState::Prewarming:
    case BattleState::Started:
        menu->TransitForm<BattleResultForm>(false, false, false);
        break;
    case BattleState::Finishing:
        menu->TransitForm<BattleOverForm>(true, false, false);
        break;
    default:
        break; // any other battle state keeps the form up
    }
}
