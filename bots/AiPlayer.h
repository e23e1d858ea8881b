#pragma once

#include "battle/players/BattlePlayer.h"
#include "core/tables/AiDifficultType.h"
#include "core/tables/AiSettings.h"

#include <utility>

// A bot of this client, simulated here. The shell so far: it takes its body and tuning, spawns and
// dies like the local player; no brain steers it yet.
class AiPlayer : public BattlePlayer {
public:
    using SettingsType = std::pair<::BodyType, AiDifficultType>;

    // Game time after which a pending bot respawns.
    float PendingTime = 0.0F;
    bool NoMove = false;
    bool NoAttack = false;

    AiPlayer* AsAiPlayer() override { return this; }

    void FillState(const ObjectId& id, const std::string& name, ::BugControlType type) override;
    void Respawn(engine::Vector2 spawnPoint) override;
    void SetBodyState(BattlePlayerBodyState state) override;
    void SetDead(bool ignoreDeathSpecialEffect) override;
    void SetAlive() override;
    void SetType(::BodyType type) override;

    // Takes a copy of the tuning row of the pair and the body type.
    void SetSettings(const SettingsType& settings);
    const AiSettings& Settings() const { return settings_; }

private:
    AiSettings settings_;
};

// The bot template of the Players folder.
void RegisterAiPlayerTemplate();
