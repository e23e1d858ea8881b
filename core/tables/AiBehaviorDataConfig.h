#pragma once

#include "core/tables/AiDifficultType.h"
#include "core/tables/AiSettings.h"
#include "core/tables/BodyType.h"
#include "core/tools/OrderedMap.h"

#include <memory>

// Bot tuning: body type to difficulty to row. Shared with the game-settings record, whose stored
// entries replace a body's difficulties whole.
class AiBehaviorDataConfig {
public:
    using Table = OrderedMap<int, AiDifficultyTable>;

    static const std::shared_ptr<Table>& GetData();
    // Replaces the table; none keeps the current one.
    static void SetData(std::shared_ptr<Table> table);
    // A new copy of the row (sharing its weight maps); throws KeyNotFoundException when the body
    // or the difficulty has no row.
    static AiSettings GetSettings(BodyType type, AiDifficultType difficult);

    static std::shared_ptr<Table> CreateBuiltIn();
    static void ResetForTests();
};
