#include "frontend/ui/BattleMessageForm.h"

#include "battle/GameManager.h"
#include "frontend/ui/BattleOverForm.h"
#include "frontend/ui/BattleResultForm.h"
#include "frontend/ui/MenuManager.h"

void BattleMessageForm::SetMessage(const KillLogData& line) {
    if (line.KillerName.empty() || line.VictimName.empty() || line.KillerName == line.VictimName) {
        killer_.clear();
        victim_.clear();
        message_ = "message_selfdestroyed";
    } else {
        killer_ = line.KillerName;
        message_ = "message_murder";
        victim_ = line.VictimName + "!";
    }
}

void BattleMessageForm::SetMessage(const std::string& message) {
    killer_.clear();
    victim_.clear();
    message_ = message;
}

void BattleMessageForm::OnAppeared() {
    Form::OnAppeared();
    StartRoutine(ShowFor());
}

engine::Routine BattleMessageForm::ShowFor() {
    co_await engine::WaitForSeconds{ShowSeconds};
    OnMessageShowed();
}

void BattleKillMessageForm::OnMessageShowed() {
    const GameManager* battle = GameManager::Instance();
    MenuManager* menu = MenuManager::Instance();
    if (battle == nullptr || menu == nullptr) {
        return;
    }
    if (battle->BattleState() == BattleState::Started || battle->BattleState() == BattleState::Prewarming) {
        menu->TransitForm<BattleResultForm>(false, false, false);
    }
}

void BattleOverMessageForm::OnMessageShowed() {
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<BattleOverForm>(true, false, false);
    }
}
