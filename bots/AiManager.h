#pragma once

#include "battle/IBattleBots.h"
#include "core/SingleInstance.h"
#include "core/tables/AiDifficultType.h"
#include "core/tables/BodyType.h"
#include "network/ObjectId.h"

#include <memory>
#include <utility>
#include <vector>

// Stand-in of the bot manager until the bots are built: it remembers the body and difficulty
// announced for each bot id and gives each registered bot its body; no bot moves.
class AiManager : public SingleInstance<AiManager>, public IBattleBots {
public:
    using Settings = std::pair<BodyType, AiDifficultType>;

    static AiManager& Activate() { return Install(std::make_unique<AiManager>(), "AiManager", " is already active."); }
    // Per-frame tick of the bots: a bot the players manager holds without a body gets its own.
    void Update();

    void AddAiSettings(const ObjectId& id, Settings settings) override;
    std::vector<ObjectId> GetAiIdList() const override;
    void RegisterAiPlayer(AiPlayer&) override {}
    void ParalyzeAiPlayers() override { isParalyzed_ = true; }
    void Clear() override;

    const std::vector<std::pair<ObjectId, Settings>>& AiSettings() const { return settings_; }
    bool IsParalyzed() const { return isParalyzed_; }

private:
    std::vector<std::pair<ObjectId, Settings>> settings_;
    bool isParalyzed_ = false;
};
