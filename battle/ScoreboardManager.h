#pragma once

#include "battle/ScoreBoardData.h"
#include "core/ListenerList.h"
#include "core/SingleInstance.h"

#include <functional>
#include <memory>
#include <vector>

// The score table of the current battle, rebuilt when the battle manager asks and handed to the
// boards that listen.
class ScoreboardManager : public SingleInstance<ScoreboardManager> {
public:
    static ScoreboardManager& Activate() {
        return Install(std::make_unique<ScoreboardManager>(), "ScoreboardManager", " already activated");
    }
    // Does nothing: the last table stays until the first rebuild of the next battle.
    static void Clear() {}

    const std::vector<::ScoreBoardData>& ScoreBoardData() const { return *rows_; }

    // Adds the listener (keyed by its owner) and calls it at once.
    void Subscribe(const void* owner, const std::function<void()>& listener) {
        stateChanged_.AddAndCall(owner, listener);
    }
    void Unsubscribe(const void* owner) { stateChanged_.Remove(owner); }
    bool IsSubscribed(const void* owner) const { return stateChanged_.Contains(owner); }

    // Rebuilds the table from the battle manager, stores it and tells the listeners; the rows go
    // to the trace.
    void RefreshScoreboardData();
    // The first row of the id with its place from 1; false, place 0 and an empty row otherwise.
    bool TryGetPlayerScoresData(const ObjectId& id, int& place, ::ScoreBoardData& row) const;

private:
    std::shared_ptr<const std::vector<::ScoreBoardData>> rows_ =
        std::make_shared<const std::vector<::ScoreBoardData>>();
    ListenerList stateChanged_;
};
