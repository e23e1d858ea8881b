#pragma once

#include "engine/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/ui/BattleTimer.h"
#include "frontend/ui/Form.h"
#include "frontend/ui/LogsBoard.h"
#include "frontend/ui/ScoreBoard.h"
#include "frontend/ui/UpgradeBar.h"

#include <string>

class BattleMessageData;
template <class T>
class PoolObject;

// The battle screen, transparent over the arena: the controls overlay, a panel of boards for each
// hand, the round timer and the last battle message.
class BattleForm : public Form {
public:
    // A component implementing IBattleControlsOverlay.
    engine::Handle<engine::Component> battleControlsUiHolder;
    engine::Handle<engine::RectTransform> RightHandInterfacePanel;
    engine::Handle<ScoreBoard> RightHandScoreBoard;
    engine::Handle<LogsBoard> RightHandLogsBoard;
    engine::Handle<UpgradeBar> RightHandUpgradeBar;
    engine::Handle<engine::RectTransform> LeftHandInterfacePanel;
    engine::Handle<ScoreBoard> LeftHandScoreBoard;
    engine::Handle<LogsBoard> LeftHandLogsBoard;
    engine::Handle<UpgradeBar> LeftHandUpgradeBar;
    engine::Handle<::BattleTimer> BattleTimer;
    engine::Handle<engine::Text> BattleMessage;
    bool isLeftHandControl = false;

    std::string TypeName() const override { return "BattleForm"; }

    void Activate();
    void Deactivate();
    bool IsActivated() const { return isActivated; }
    // The active hand's boards draw the score table and take the next kill-feed line.
    void FillState();
    // Shows the record's text until the screen activates again; the holder goes back to its pool.
    // The active hand's upgrade bar shows the local player's evolution.
    void RefreshUpgradeBar();
    void ShowMessage(PoolObject<BattleMessageData>* message);
    // Leaves the battle: the screens follow from the battle manager's states.
    void Close() override;

protected:
    void Awake() override;
    void OnWillAppear() override;
    void OnWillHide() override;

private:
    ScoreBoard* ActiveScoreBoard() const;
    LogsBoard* ActiveLogsBoard() const;
    UpgradeBar* ActiveUpgradeBar() const;

    bool isActivated = false;
};
