#include "frontend/ui/BattleForm.h"

#include "battle/GameManager.h"
#include "battle/PlayersManager.h"
#include "engine/Trace.h"
#include "frontend/controls/BattleControlsLayout.h"
#include "frontend/controls/BattleControlsUIHolder.h"
#include "frontend/ui/StandInButton.h"
#include "network/records/BattleMessageData.h"

namespace {

// The local battle player as the control overlays see it.
IPlayerEnvironmentProvider* LocalPlayerEnvironment() {
    PlayersManager* players = PlayersManager::Instance();
    PlayersManager::Player* local = players != nullptr ? players->LocalBattlePlayer() : nullptr;
    IPlayerEnvironmentProvider* environment = nullptr;
    if (local != nullptr) {
        players->TryGetBattlePlayerEnvironment(local->Id(), environment);
    }
    return environment;
}

} // namespace

void BattleForm::Awake() {
    Form::Awake();
    BattleControlsUIHolder::Links& links = BattleControlsUIHolder::BattleLinks();
    if (!links.LocalPlayer) {
        links.LocalPlayer = LocalPlayerEnvironment;
    }
    controls_ = BuildBattleControls(GetSceneObject());
    AddStandInButton(*this, "BattleExitButton", "Exit", {0.0F, -400.0F}, [this] { Close(); });
}

void BattleForm::OnWillAppear() {
    Form::OnWillAppear();
    lastMessage_.clear();
    if (PlayersManager* players = PlayersManager::Instance()) {
        players->RespawnLocalPlayer();
    }
    if (controls_ != nullptr) {
        controls_->Activate();
    }
}

void BattleForm::OnWillHide() {
    Form::OnWillHide();
    if (controls_ != nullptr) {
        controls_->Deactivate();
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
