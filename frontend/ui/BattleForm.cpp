#include "frontend/ui/BattleForm.h"

#include "battle/GameManager.h"
#include "battle/PlayersManager.h"
#include "engine/Trace.h"
#include "frontend/ui/StandInButton.h"
#include "network/records/BattleMessageData.h"

void BattleForm::Awake() {
    Form::Awake();
    AddStandInButton(*this, "BattleExitButton", "Exit", {0.0F, -400.0F}, [this] { Close(); });
}

void BattleForm::OnWillAppear() {
    Form::OnWillAppear();
    lastMessage_.clear();
    if (PlayersManager* players = PlayersManager::Instance()) {
        players->RespawnLocalPlayer();
    }
}

void BattleForm::ShowMessage(PoolObject<BattleMessageData>* message) {
    lastMessage_ = message->Original.Message();
    engine::Trace::Write("battle_message", {{"text", lastMessage_}});
    message->Return();
}

void BattleForm::Close() {
    Form::Close();
    if (GameManager* battle = GameManager::Instance()) {
        battle->CloseRoomConnection();
    }
}
