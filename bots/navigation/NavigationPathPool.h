#pragma once

#include "bots/navigation/NavigationPath.h"

#include <cstddef>
#include <memory>
#include <vector>

struct NavigationPathPoolState {
    std::vector<std::unique_ptr<NavigationPath>> free;
    std::size_t created = 0;
};

// Files a record back into the pool it came from, or frees it once that pool is gone: a leader or a
// late search result may outlive the graph whose pool lent the record. Main thread only.
struct NavigationPathReturn {
    std::weak_ptr<NavigationPathPoolState> pool;
    void operator()(NavigationPath* path) const;
};

// A record lent by a pool; letting it go (reset, reassignment, destruction) returns it.
using PooledNavigationPath = std::unique_ptr<NavigationPath, NavigationPathReturn>;

// The graph's pool of path records: a returned record keeps its storage for the next path.
// Main thread only.
class NavigationPathPool {
public:
    NavigationPathPool() : state_(std::make_shared<NavigationPathPoolState>()) {}

    PooledNavigationPath Get();

    // Records made so far, lent or free, and those waiting in the pool (diagnostics, tests).
    std::size_t CreatedCount() const { return state_->created; }
    std::size_t FreeCount() const { return state_->free.size(); }

private:
    std::shared_ptr<NavigationPathPoolState> state_;
};
