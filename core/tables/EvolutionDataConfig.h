#pragma once

#include "core/tables/EvolutionNode.h"
#include "core/tools/OrderedMap.h"

#include <memory>

// The evolution tree, level (from 0) to node. The game-settings record shares the table and can
// replace levels by key.
class EvolutionDataConfig {
public:
    using Table = OrderedMap<int, std::shared_ptr<EvolutionNode>>;

    static const std::shared_ptr<Table>& GetData();
    // Replaces the table; none keeps the current one.
    static void SetData(std::shared_ptr<Table> table);
    // The node of a level, or none.
    static std::shared_ptr<const EvolutionNode> GetEvolutionNode(int level);
    // The number of levels.
    static int GetMaxLevel();

    static std::shared_ptr<Table> CreateBuiltIn();
    static void ResetForTests();
};
