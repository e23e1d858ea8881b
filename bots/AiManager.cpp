#include "bots/AiManager.h"

#include "battle/PlayersManager.h"

void AiManager::Update() {
    PlayersManager* players = PlayersManager::Instance();
    if (players == nullptr) {
        return;
    }
    for (const auto& [id, settings] : settings_) {
        PlayersManager::Player* bot = nullptr;
        if (players->TryGetBattlePlayer(id, bot) && !bot->HasBody()) {
            players->PresetLocalPlayerBody(id, static_cast<int>(settings.first));
            players->RespawnLocalPlayer(id);
        }
    }
}

void AiManager::AddAiSettings(const ObjectId& id, Settings settings) { settings_.emplace_back(id, settings); }

std::vector<ObjectId> AiManager::GetAiIdList() const {
    std::vector<ObjectId> ids;
    for (const auto& entry : settings_) {
        ids.push_back(entry.first);
    }
    return ids;
}

void AiManager::Clear() {
    settings_.clear();
    isParalyzed_ = false;
}
