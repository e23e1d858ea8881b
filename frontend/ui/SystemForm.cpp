/*
 * Runs the panel's operations in the same two steps: a trace line first, then the matching
 * callback of one shared table, if it is set. The table is filled through the reference that Ops()
 * returns; only Exit has a callback from the start.
 */
#include "frontend/ui/SystemForm.h"

#include "engine/Application.h"
#include "engine/Trace.h"

namespace {

// An operation without an argument is traced with a JSON null, so both keys are present in each
// line.
void Traced(const char* operation, const nlohmann::json& argument = nullptr) {
    engine::Trace::Write("system_operation", {{"operation", operation}, {"argument", argument}});
}

} // namespace

SystemForm::Operations& SystemForm::Ops() {
    // Built once, on the first call, and shared by all panels; a callback assigned later stays for
    // the rest of the run unless it is replaced.
    static Operations operations = [] {
        Operations made;
        made.Exit = [] { engine::Application::RequestQuit(); };
        return made;
    }();
    return operations;
}

void SystemForm::Kill() {
    Traced("Kill");
    if (Ops().KillLocalPlayer) {
        Ops().KillLocalPlayer();
    }
}

void SystemForm::Evaluate() {
    Traced("Evaluate");
    if (Ops().SetEvalutionPoints) {
        Ops().SetEvalutionPoints();
    }
}

void SystemForm::EvaluateToType(BodyType type) {
    // The trace gets the enum as its number, the callback gets the typed value.
    Traced("EvaluateToType", static_cast<int>(type));
    if (Ops().SetType) {
        Ops().SetType(type);
    }
}

void SystemForm::UpdateConfigData() {
    Traced("UpdateConfigData");
    if (Ops().UpdateConfigData) {
        Ops().UpdateConfigData();
    }
}

void SystemForm::RestartRound() {
    Traced("RestartRound");
    if (Ops().RestartRound) {
        Ops().RestartRound();
    }
}

void SystemForm::CreateNewGameConfig() {
    Traced("CreateNewGameConfig");
    if (Ops().CreateNewGameConfig) {
        Ops().CreateNewGameConfig();
    }
}

void SystemForm::SetControlsType(PlayerControlsType controlsType) {
    Traced("SetControlsType", static_cast<int>(controlsType));
    if (Ops().SetControlsType) {
        Ops().SetControlsType(controlsType);
    }
}

void SystemForm::SetGodMode(bool value) {
    Traced("SetGodMode", value);
    if (Ops().SetGodMode) {
        Ops().SetGodMode(value);
    }
}

void SystemForm::Exit() {
    Traced("Exit");
    if (Ops().Exit) {
        Ops().Exit();
    }
}

void SystemForm::Close() {
    Form::Close();
    Hide();
}
