#include "bots/AiPlayer.h"

#include "battle/players/PlayerModifiers.h"
#include "battle/players/PlayersManager.h"
#include "battle/players/PlayerTemplates.h"
#include "core/ResourcesManager.h"
#include "core/tables/AiBehaviorDataConfig.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"

void AiPlayer::FillState(const ObjectId& id, const std::string& name, ::BugControlType type) {
    SetIsLocal(true);
    BattlePlayer::FillState(id, name, type);
}

void AiPlayer::Respawn(engine::Vector2 spawnPoint) {
    BattlePlayer::Respawn(spawnPoint);
    SetAlive();
}

void AiPlayer::SetBodyState(BattlePlayerBodyState state) {
    if (state == BodyState()) {
        return;
    }
    switch (state) {
    case BattlePlayerBodyState::Pending:
    case BattlePlayerBodyState::Dead:
        SetBodyActive(false);
        break;
    case BattlePlayerBodyState::Idle:
        SetLegsMoving(false);
        break;
    case BattlePlayerBodyState::Move:
        SetLegsMoving(true);
        break;
    default:
        break;
    }
    StoreBodyState(state);
}

void AiPlayer::SetDead(bool ignoreDeathSpecialEffect) {
    BattlePlayer::SetDead(ignoreDeathSpecialEffect);
    SetBodyState(BattlePlayerBodyState::Dead);
}

void AiPlayer::SetAlive() {
    BattlePlayer::SetAlive();
    SetBodyState(BattlePlayerBodyState::Idle);
    if (PlayerModifiers* modifiers = CharacterModifiers()) {
        modifiers->SetMaxHitPoints();
    }
}

void AiPlayer::SetType(::BodyType type) {
    BattlePlayer::SetType(type);
    if (type == ::BodyType::Terminator && GetBodyType() == type) {
        if (PlayersManager* players = PlayersManager::Instance()) {
            players->SayPlayerBecameTerminator(PlayerName());
        }
    }
}

void AiPlayer::SetSettings(const SettingsType& settings) {
    settings_ = AiBehaviorDataConfig::GetSettings(settings.first, settings.second);
    ChangeType(settings.first);
}

void RegisterAiPlayerTemplate() {
    engine::TemplateRegistry::Register(ResourcesManager::PlayersFolder, "AiPlayer", [](engine::SceneObject& root) {
        root.AddComponent<PlayerModifiers>();
        auto* bot = root.AddComponent<AiPlayer>();
        PlayerTemplates::Build(root, *bot);
    });
}
