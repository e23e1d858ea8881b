#include "frontend/ui/BattleResultForm.h"

#include "battle/GameManager.h"
#include "frontend/ui/BattleForm.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/StandInButton.h"

void BattleResultForm::Awake() {
    Form::Awake();
    AddStandInButton(*this, "RebornButton", "Play", {0.0F, -250.0F}, [this] { RebornPlayer(); });
    AddStandInButton(*this, "ResultExitButton", "Exit", {0.0F, -400.0F}, [this] { Close(); });
}

void BattleResultForm::RebornPlayer() {
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<BattleForm>(false, false, false);
    }
}

void BattleResultForm::Close() {
    Form::Close();
    if (GameManager* battle = GameManager::Instance()) {
        battle->CloseRoomConnection();
    }
}
