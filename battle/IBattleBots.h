#pragma once

#include "core/tables/BodyType.h"
#include "network/ObjectId.h"

#include <utility>
#include <vector>

// Defined with the bots; Easy is its zero value.
enum class AiDifficultType;
class AiPlayer;

// The bot manager as the battle manager reaches it (the bots sit in a higher folder).
class IBattleBots {
public:
    virtual ~IBattleBots() = default;

    virtual void AddAiSettings(const ObjectId& id, std::pair<BodyType, AiDifficultType> settings) = 0;
    virtual std::vector<ObjectId> GetAiIdList() const = 0;
    virtual void RegisterAiPlayer(AiPlayer& bot) = 0;
    // Forgets the bot of that id (its player leaves the battle).
    virtual void UnregisterAiPlayer(const ObjectId&) {}
    // No bot moves or attacks any more.
    virtual void ParalyzeAiPlayers() = 0;
    virtual void Clear() = 0;
};
