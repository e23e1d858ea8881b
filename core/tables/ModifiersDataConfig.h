#pragma once

#include "core/tables/StatsModifier.h"
#include "core/tools/OrderedMap.h"

#include <memory>

// The upgrade modifiers that evolution offers, by modifier id. The game-settings record shares
// the table and can replace rows by key.
class ModifiersDataConfig {
public:
    using Table = OrderedMap<int, std::shared_ptr<StatsModifier>>;

    static const std::shared_ptr<Table>& GetData();
    // Replaces the table; none keeps the current one.
    static void SetData(std::shared_ptr<Table> table);
    // The shared row, read-only: a change would reach every player holding it. None when absent.
    static std::shared_ptr<const StatsModifier> GetModifier(int id);

    // A new table with the built-in rows.
    static std::shared_ptr<Table> CreateBuiltIn();
    // Puts a fresh built-in table in place (tests).
    static void ResetForTests();
};
