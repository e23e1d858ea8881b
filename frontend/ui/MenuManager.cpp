#include "frontend/ui/MenuManager.h"

#include "core/Exceptions.h"
#include "engine/Scene.h"

MenuManager* MenuManager::Create() {
    if (instance_) {
        throw InvalidOperationException("MenuManager already created");
    }
    MenuManager* manager = engine::Scene::Current().CreateObject("MenuManager")->AddComponent<MenuManager>();
    instance_ = manager;
    return manager;
}

void MenuManager::Activate() {
    if (MenuManager* manager = Instance()) {
        manager->currentForm_ = "BlankForm";
        engine::Trace::Write("form_shown", {{"form", "BlankForm"}, {"background", true}, {"logo", true}});
    }
}

void MenuManager::ShowConnectionErrorMessage(const std::string& textKey, std::function<void()> action) {
    dialogAction_ = std::move(action);
    engine::Trace::Write("dialog_shown", {{"key", textKey}});
}

void MenuManager::PressDialogButton() {
    if (auto action = std::move(dialogAction_)) {
        dialogAction_ = nullptr;
        action();
    }
}
