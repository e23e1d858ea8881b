#pragma once

#include "bots/navigation/NavigationGraph.h"
#include "engine/Math.h"

#include <cstdint>
#include <vector>

// The A* search between the graph points nearest two positions, with working sets that are kept
// from one search to the next. One search at a time per object; a pool worker keeps its own.
//
// The open set is a heap keyed by (f, order of first entry), which expands the same points in the
// same order as a list scanned for the first smallest f: a point keeps its place when its cost is
// lowered, and costs are lowered only by strictly smaller ones.
class NavigationSearch {
public:
    // Writes the positions from the start's point to the end's point into `path` (one point when
    // both snap to the same one) and answers true; false, with `path` emptied, when the end cannot
    // be reached or the graph is empty.
    bool Run(const NavigationGraph& graph, engine::Vector2 start, engine::Vector2 end,
             std::vector<engine::Vector2>& path);

    // Points taken off the open set by the last search (tests).
    int Expanded() const { return expanded_; }

private:
    enum class Mark : std::uint8_t { Unseen, Open, Closed };

    struct Entry {
        float f;
        std::uint32_t order;
        int point;
    };

    void Push(int point, float f);

    std::vector<Mark> marks_;
    std::vector<float> g_;
    std::vector<float> f_;
    std::vector<int> cameFrom_;
    std::vector<std::uint32_t> order_;
    std::vector<Entry> heap_;
    std::uint32_t nextOrder_ = 0;
    int expanded_ = 0;
};
