#pragma once

#include "core/PlayerControlsType.h"
#include "core/tables/BodyType.h"
#include "frontend/ui/Form.h"

#include <functional>
#include <string>

// The test panel over the current screen: each button runs one test operation of the battle
// manager, the update manager or the controls manager.
class SystemForm : public Form {
public:
    // The operations behind the buttons; an unset one does nothing but the trace line.
    struct Operations {
        std::function<void()> KillLocalPlayer;
        std::function<void()> SetEvalutionPoints;
        std::function<void(BodyType)> SetType;
        std::function<void()> UpdateConfigData;
        std::function<void()> RestartRound;
        std::function<void()> CreateNewGameConfig;
        std::function<void(PlayerControlsType)> SetControlsType;
        std::function<void(bool)> SetGodMode;
        std::function<void()> Exit;
    };
    static Operations& Ops();

    std::string TypeName() const override { return "SystemForm"; }

    void Kill();
    void Evaluate();
    void EvaluateToType(BodyType type);
    void UpdateConfigData();
    void RestartRound();
    void CreateNewGameConfig();
    void SetControlsType(PlayerControlsType controlsType);
    void SetGodMode(bool value);
    void Exit();
    void Close() override;
};
