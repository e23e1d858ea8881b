#pragma once

#include "battle/IBattleBots.h"
#include "core/SingleInstance.h"
#include "core/tables/AiDifficultType.h"
#include "core/tables/BodyType.h"
#include "engine/Handle.h"
#include "network/ObjectId.h"

#include <memory>
#include <utility>
#include <vector>

class AiPlayer;
class BattlePlayer;

// What the bot manager needs of evolution: the options on offer for a player and taking one.
class IAiEvolution {
public:
    virtual ~IAiEvolution() = default;
    // The number of options on offer now (0 without an offer).
    virtual int OfferedOptions(BattlePlayer& player) = 0;
    virtual void ApplyOption(BattlePlayer& player, int index) = 0;
};

// The bot manager: remembers the body and difficulty announced for each bot id, adopts each bot
// player, respawns it after its pending time and steps the brain of every bot in play.
class AiManager : public SingleInstance<AiManager>, public IBattleBots {
public:
    using Settings = std::pair<BodyType, AiDifficultType>;

    static AiManager& Activate() { return Install(std::make_unique<AiManager>(), "AiManager", " already activated"); }
    // The per-frame step: pending bots whose time is over respawn; bots out of play are queued
    // again; the others check and decide.
    void Update();
    // Every bot takes one of the options it is offered, chosen uniformly.
    void UpdateEvolutionary();
    void SetEvolution(IAiEvolution* evolution) { evolution_ = evolution; }

    void AddAiSettings(const ObjectId& id, Settings settings) override;
    std::vector<ObjectId> GetAiIdList() const override;
    void RegisterAiPlayer(AiPlayer& bot) override;
    void UnregisterAiPlayer(const ObjectId& id) override;
    void ParalyzeAiPlayers() override;
    void Clear() override;
    void AddToPendingRespawn(AiPlayer& bot, bool instant);
    void SetNoMove(bool value);
    void SetNoAttack(bool value);

    const std::vector<std::pair<ObjectId, Settings>>& AiSettings() const { return settings_; }
    bool IsParalyzed() const { return isParalyzed_; }
    bool IsPending(const AiPlayer& bot) const;
    bool IsPlaying(const AiPlayer& bot) const;

private:
    using BotList = std::vector<engine::Handle<AiPlayer>>;
    static bool Contains(const BotList& list, const AiPlayer& bot);
    static void Remove(BotList& list, const AiPlayer& bot);

    std::vector<std::pair<ObjectId, Settings>> settings_;
    BotList aiPlayers_;
    BotList pendingList_;
    BotList playingList_;
    BotList updateCopy_; // Update's copy of aiPlayers_, kept so a frame allocates nothing
    bool noMove_ = false;
    bool noAttack_ = false;
    bool isParalyzed_ = false;
    IAiEvolution* evolution_ = nullptr;
};
