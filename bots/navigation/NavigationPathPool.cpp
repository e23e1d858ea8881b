#include "bots/navigation/NavigationPathPool.h"

void NavigationPathReturn::operator()(NavigationPath* path) const {
    std::unique_ptr<NavigationPath> owned(path);
    if (std::shared_ptr<NavigationPathPoolState> state = pool.lock()) {
        state->free.push_back(std::move(owned));
    }
}

PooledNavigationPath NavigationPathPool::Get() {
    std::unique_ptr<NavigationPath> record;
    if (!state_->free.empty()) {
        record = std::move(state_->free.back());
        state_->free.pop_back();
    } else {
        record = std::make_unique<NavigationPath>();
        ++state_->created;
        // Room for every record to come back: a return, at a search's answer or a leader's new
        // path, never allocates.
        state_->free.reserve(state_->created);
    }
    return PooledNavigationPath(record.release(), NavigationPathReturn{state_});
}
