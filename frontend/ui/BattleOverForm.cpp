#include "frontend/ui/BattleOverForm.h"

#include "battle/GameManager.h"
#include "frontend/ui/LoadingForm.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/StandInButton.h"

void BattleOverForm::Awake() {
    Form::Awake();
    AddStandInButton(*this, "PlayAgainButton", "Play again", {0.0F, -250.0F}, [this] { PlayAgain(); });
    AddStandInButton(*this, "OverExitButton", "Exit", {0.0F, -400.0F}, [this] { Close(); });
}

void BattleOverForm::PlayAgain() {
    if (GameManager* battle = GameManager::Instance()) {
        battle->ReplayBattle();
    }
}

void BattleOverForm::Close() {
    Form::Close();
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<LoadingForm>(true, true, true);
    }
}
