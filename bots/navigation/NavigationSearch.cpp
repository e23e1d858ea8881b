/*
 * Snaps both positions to graph points, expands from the start by cost so far plus straight-line
 * distance to the goal, then follows the parent links back to build the path. The per-point arrays
 * are refilled on each run, so nothing carries over from an earlier graph. When a cost falls, a
 * second heap entry is pushed and the outdated one is dropped once it surfaces.
 */
#include "bots/navigation/NavigationSearch.h"

#include <algorithm>

namespace {

// The heap's top is the smallest f, and among equal f the earliest entry.
bool Later(float fa, std::uint32_t oa, float fb, std::uint32_t ob) { return fa != fb ? fa > fb : oa > ob; }

} // namespace

void NavigationSearch::Push(int point, float f) {
    // The point's order must be set before this call, as the entry copies it to break ties.
    heap_.push_back({f, order_[static_cast<std::size_t>(point)], point});
    std::push_heap(heap_.begin(), heap_.end(),
                   [](const Entry& a, const Entry& b) { return Later(a.f, a.order, b.f, b.order); });
}

bool NavigationSearch::Run(const NavigationGraph& graph, engine::Vector2 start, engine::Vector2 end,
                           std::vector<engine::Vector2>& path) {
    path.clear();
    expanded_ = 0;
    const int s = graph.GetPoint(start);
    const int e = graph.GetPoint(end);
    if (s < 0 || e < 0) {
        return false;
    }
    const std::size_t n = graph.Size();
    marks_.assign(n, Mark::Unseen);
    g_.assign(n, 0.0F);
    f_.assign(n, 0.0F);
    cameFrom_.assign(n, -1);
    order_.assign(n, 0);
    heap_.clear();
    nextOrder_ = 0;

    const engine::Vector2 goal = graph.Position(e);
    auto index = [](int point) { return static_cast<std::size_t>(point); };
    marks_[index(s)] = Mark::Open;
    order_[index(s)] = nextOrder_++;
    f_[index(s)] = engine::Vector2::Distance(graph.Position(s), goal);
    Push(s, f_[index(s)]);

    bool found = false;
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(),
                      [](const Entry& a, const Entry& b) { return Later(a.f, a.order, b.f, b.order); });
        const Entry top = heap_.back();
        heap_.pop_back();
        const int current = top.point;
        // An entry left behind by a lowered cost: the point's newer entry came out first.
        if (marks_[index(current)] != Mark::Open || top.f != f_[index(current)]) {
            continue;
        }
        // Tested on removal, not on first sight, because a cheaper way to the end may still turn
        // up while it is open.
        if (current == e) {
            found = true;
            break;
        }
        ++expanded_;
        marks_[index(current)] = Mark::Closed;
        for (const NavigationGraph::Neighbour& next : graph.Neighbours(current)) {
            const std::size_t to = index(next.point);
            // Link costs are straight distances, as is the estimate, so a closed point already has
            // its best cost, rounding aside.
            if (marks_[to] == Mark::Closed) {
                continue;
            }
            const float t = g_[index(current)] + next.distance;
            if (marks_[to] == Mark::Unseen) {
                marks_[to] = Mark::Open;
                order_[to] = nextOrder_++;
            } else if (t >= g_[to]) {
                continue;
            }
            cameFrom_[to] = current;
            g_[to] = t;
            f_[to] = t + engine::Vector2::Distance(graph.Position(next.point), goal);
            Push(next.point, f_[to]);
        }
    }
    if (!found) {
        return false;
    }
    // The start has no parent and is closed first, so the walk ends there; if start and end
    // coincide, it yields one point.
    for (int at = e; at >= 0; at = cameFrom_[index(at)]) {
        path.push_back(graph.Position(at));
        if (at == s) {
            break;
        }
    }
    std::reverse(path.begin(), path.end());
    return true;
}
