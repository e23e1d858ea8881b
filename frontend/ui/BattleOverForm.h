#pragma once

#include "engine/Handle.h"
#include "engine/ui/Text.h"
#include "frontend/ui/Form.h"
#include "frontend/ui/ResultScoreBoard.h"

#include <functional>

// The final results: the result table, play again, settings and exit. Each time it has appeared
// after a finished round it asks for the interstitial.
class BattleOverForm : public Form {
public:
    // The ads manager's interstitial request; the trace gets it in any case.
    static inline std::function<void()> ShowInterstitial;

    engine::Handle<ResultScoreBoard> resultScoreBoard;
    engine::Handle<engine::Text> txHeader;

    std::string TypeName() const override { return "BattleOverForm"; }

    void FillState();
    void PlayAgain();
    void ShowSettingsForm();
    void Close() override;

protected:
    void Awake() override;
    void OnWillAppear() override;
    void OnAppeared() override;
    void OnWillHide() override;
};
