/*
 * Maps layer names to ids and ids to draw ranks, in one table created on first use. An id is an
 * index into both vectors and does not change, while defining an order rewrites only the ranks.
 * Both vectors must therefore grow together.
 */
#include "engine/world/SortingLayers.h"

#include <algorithm>

namespace engine {

SortingLayers::Table& SortingLayers::Layers() {
    static Table table{{std::string(Default)}, {0}};
    return table;
}

int SortingLayers::IdOf(std::string_view name) {
    Table& table = Layers();
    auto found = std::find(table.names.begin(), table.names.end(), name);
    if (found != table.names.end()) {
        return static_cast<int>(found - table.names.begin());
    }
    table.names.emplace_back(name);
    table.ranks.push_back(static_cast<int>(table.ranks.size()));
    return static_cast<int>(table.names.size()) - 1;
}

// The reference points into the table, so adding a new layer name may invalidate it.
const std::string& SortingLayers::NameOf(int id) {
    const Table& table = Layers();
    return id >= 0 && id < static_cast<int>(table.names.size()) ? table.names[static_cast<std::size_t>(id)]
                                                                : table.names.front();
}

int SortingLayers::Rank(int id) {
    const Table& table = Layers();
    return id >= 0 && id < static_cast<int>(table.ranks.size()) ? table.ranks[static_cast<std::size_t>(id)] : 0;
}

void SortingLayers::Define(std::initializer_list<std::string_view> backToFront) {
    bool namesDefault = std::find(backToFront.begin(), backToFront.end(), Default) != backToFront.end();
    std::vector<int> order;
    if (!namesDefault) {
        order.push_back(IdOf(Default));
    }
    for (std::string_view name : backToFront) {
        order.push_back(IdOf(name));
    }
    Table& table = Layers();
    // Layers known but left out of the order keep their relative order after (over) the defined ones.
    int next = static_cast<int>(order.size());
    // Sized after the IdOf calls above, so names they have just added have a slot too. With ids
    // Default 0, A 1 and B 2, defining only B gives the order {0, 2}; A is still -1 and then takes
    // rank 2, so the ranks by id are {0, 2, 1}.
    std::vector<int> ranks(table.names.size(), -1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        ranks[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    }
    for (int& rank : ranks) {
        if (rank < 0) {
            rank = next++;
        }
    }
    table.ranks = std::move(ranks);
}

} // namespace engine
