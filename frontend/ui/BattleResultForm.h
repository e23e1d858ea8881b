#pragma once

#include "engine/Handle.h"
#include "engine/ui/Text.h"
#include "frontend/ui/BodiesSelectView.h"
#include "frontend/ui/Form.h"
#include "frontend/ui/ResultScoreBoard.h"

// The death screen: the result table, a new body choice, reborn, settings and exit.
class BattleResultForm : public Form {
public:
    engine::Handle<BodiesSelectView> bodiesSelectView;
    engine::Handle<ResultScoreBoard> resultScoreBoard;
    engine::Handle<engine::Text> txHeader;

    std::string TypeName() const override { return "BattleResultForm"; }

    void FillState();
    // Back to the battle with the body already chosen.
    void RebornPlayer();
    void ShowSettingsForm();
    void Close() override;

protected:
    void Awake() override;
    void OnWillAppear() override;
    void OnWillHide() override;
};
