/*
 * Runs the battle screen while it is shown. Showing the form calls Activate, which picks the hand
 * layout, starts the controls and timer, respawns the local player and subscribes to scores, logs
 * and evolution; hiding it calls Deactivate, which stops the timer and controls and unsubscribes.
 * Between the two, notifications arrive at FillState and RefreshUpgradeBar, which draw only on the
 * boards of the hand chosen in Activate. Battle messages come in separately through ShowMessage.
 */
#include "frontend/ui/BattleForm.h"

#include "battle/GameManager.h"
#include "battle/PlayersManager.h"
#include "battle/ScoreboardManager.h"
#include "battle/evolution/EvolutionUpgrade.h"
#include "battle/players/BattlePlayer.h"
#include "core/UserDataStorage.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "frontend/controls/BattleControlsLayout.h"
#include "frontend/controls/BattleControlsUIHolder.h"
#include "frontend/ui/EvolutionFeed.h"
#include "frontend/ui/IBattleControlsOverlay.h"
#include "frontend/ui/LogsManager.h"
#include "frontend/ui/MessageWindowSettings.h"
#include "network/records/BattleMessageData.h"

void BattleForm::Awake() {
    Form::Awake();
    engine::Handle<BattleForm> self(this);
    // Settings of the exit confirmation. Its callback leaves the battle through Close and holds a
    // handle, so it does nothing if the form has gone by then.
    messageWindowSettings = std::make_unique<MessageWindowSettings>(
        MessageWindowDialogType::NoOk, "attention_msg_exit",
        [self] {
            if (BattleForm* form = self.Get()) {
                form->Close();
            }
        },
        nullptr, nullptr, MessageWindowSettings::TimerInfo{});
    BattleControlsUIHolder::Links& links = BattleControlsUIHolder::BattleLinks();
    // The links are shared, so a provider that is already set is kept. The lambda looks the player
    // up on every call, because the manager or the player may not exist yet when the form awakes.
    if (!links.LocalPlayer) {
        links.LocalPlayer = []() -> IPlayerEnvironmentProvider* {
            PlayersManager* players = PlayersManager::Instance();
            return players != nullptr ? players->LocalBattlePlayer() : nullptr;
        };
    }
    // Controls assigned beforehand are kept; otherwise a default set is built under this form.
    if (!battleControlsUiHolder) {
        battleControlsUiHolder = engine::Handle<engine::Component>(BuildBattleControls(GetSceneObject()));
    }
}

void BattleForm::OnWillAppear() {
    Form::OnWillAppear();
    Activate();
}

void BattleForm::OnWillHide() {
    Form::OnWillHide();
    // Whatever Activate set up goes, also when the screen hides during its own fade-in.
    if (isActivated) {
        Deactivate();
    }
}

void BattleForm::Activate() {
    // A repeated Activate first undoes the previous one, so timer, controls and subscriptions are
    // not set up twice.
    if (isActivated) {
        Deactivate();
    }
    isActivated = true;
    // Read before the panels are switched, since the choice also decides which boards the
    // Active... getters return. The setting counts only for the virtual joystick; with other
    // controls, or without user data, the flag keeps its value, false at first.
    if (UserDataStorage::IsActive() &&
        UserDataStorage::Instance().PlayerControlsType() == PlayerControlsType::VirtualJoystick) {
        isLeftHandControl = UserDataStorage::Instance().MobileSettingsOrDefault().IsLeftHandControl;
    }
    if (auto* overlay = dynamic_cast<IBattleControlsOverlay*>(battleControlsUiHolder.Get())) {
        overlay->Activate();
    }
    if (LeftHandInterfacePanel) {
        LeftHandInterfacePanel->GetSceneObject().SetActive(isLeftHandControl);
    }
    if (RightHandInterfacePanel) {
        RightHandInterfacePanel->GetSceneObject().SetActive(!isLeftHandControl);
    }
    engine::Trace::Write("battle_panel", {{"hand", isLeftHandControl ? "left" : "right"}});
    // Both hands' feeds are emptied, so lines from an earlier battle do not show up on either
    // panel.
    for (const auto& board : {LeftHandLogsBoard, RightHandLogsBoard}) {
        if (board) {
            board->HideAllItems();
        }
    }
    if (BattleMessage) {
        BattleMessage->GetSceneObject().SetActive(false);
    }
    if (BattleTimer) {
        BattleTimer->Activate();
    }
    if (PlayersManager* players = PlayersManager::Instance()) {
        players->RespawnLocalPlayer();
    }
    if (ScoreboardManager* scores = ScoreboardManager::Instance()) {
        // The form's address is the subscription key; Deactivate must pass the same one to end
        // these callbacks, which hold a plain this.
        scores->Subscribe(this, [this] { FillState(); });
    }
    if (LogsManager* logs = LogsManager::Instance()) {
        logs->Subscribe(this, [this] { FillState(); });
    }
    EvolutionFeed::Subscribe(this, [this] { RefreshUpgradeBar(); });
}

void BattleForm::Deactivate() {
    // Cleared first, so OnWillHide does not tear down a second time after a direct call. Managers
    // that are already gone are skipped.
    isActivated = false;
    if (BattleTimer) {
        BattleTimer->Deactivate();
    }
    if (auto* overlay = dynamic_cast<IBattleControlsOverlay*>(battleControlsUiHolder.Get())) {
        overlay->Deactivate();
    }
    if (ScoreboardManager* scores = ScoreboardManager::Instance()) {
        scores->Unsubscribe(this);
    }
    if (LogsManager* logs = LogsManager::Instance()) {
        logs->Unsubscribe(this);
    }
    EvolutionFeed::Unsubscribe(this);
}

ScoreBoard* BattleForm::ActiveScoreBoard() const {
    // Null when that hand's board was not assigned, so callers test the result.
    return isLeftHandControl ? LeftHandScoreBoard.Get() : RightHandScoreBoard.Get();
}

LogsBoard* BattleForm::ActiveLogsBoard() const {
    return isLeftHandControl ? LeftHandLogsBoard.Get() : RightHandLogsBoard.Get();
}

UpgradeBar* BattleForm::ActiveUpgradeBar() const {
    return isLeftHandControl ? LeftHandUpgradeBar.Get() : RightHandUpgradeBar.Get();
}

void BattleForm::RefreshUpgradeBar() {
    EvolutionProgress progress;
    // Without local progress the bar keeps what it last showed and no trace is written.
    if (!EvolutionFeed::TryGetLocalProgress(progress)) {
        return;
    }
    engine::Trace::Write("evolution",
                         {{"points", progress.CurrentPoints},
                          {"target", progress.TargetPoints},
                          {"level", progress.CurrentLevel},
                          {"options", progress.EvolutionUpgrade ? progress.EvolutionUpgrade->AvailableUpgrades().size()
                                                                : std::size_t{0}}});
    if (UpgradeBar* bar = ActiveUpgradeBar()) {
        bar->RefreshProgress(progress);
    }
}

// Score and log subscriptions both end here, so a change in either one redraws the table and also
// fills the feed.
void BattleForm::FillState() {
    if (ScoreBoard* board = ActiveScoreBoard()) {
        if (const ScoreboardManager* scores = ScoreboardManager::Instance()) {
            board->DrawScoreBoard(scores->ScoreBoardData());
        }
    }
    if (LogsBoard* feed = ActiveLogsBoard()) {
        feed->FillLogsBoard();
    }
}

void BattleForm::ShowMessage(PoolObject<BattleMessageData>* message) {
    // The text is copied out before the holder goes back to its pool, where the record may be
    // reused. The holder is returned even when there is no label to show the text.
    const std::string text = message->Original.Message();
    if (BattleMessage) {
        BattleMessage->SetText(text);
        BattleMessage->GetSceneObject().SetActive(true);
    }
    engine::Trace::Write("battle_message", {{"text", text}});
    message->Return();
}

void BattleForm::Close() {
    Form::Close();
    if (GameManager* battle = GameManager::Instance()) {
        battle->CloseRoomConnection();
    }
}
