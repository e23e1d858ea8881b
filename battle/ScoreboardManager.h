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

    const std::vector<::ScoreBoardData>& ScoreBoardData() const { return rows_; }

    // Adds the listener (keyed by its owner) and calls it at once.
    void Subscribe(const void* owner, const std::function<void()>& listener) {
        stateChanged_.AddAndCall(owner, listener);
    }
    void Unsubscribe(const void* owner) { stateChanged_.Remove(owner); }
    bool IsSubscribed(const void* owner) const { return stateChanged_.Contains(owner); }

    // Rebuilds the table from the battle manager over the last one (its rows keep their memory),
    // and tells the listeners; with a trace open the table is due for the trace.
    void RefreshScoreboardData();
    // Writes the table to the trace if a rebuild made it due: once a frame, however many records
    // rebuilt it, and never with no trace open.
    void WriteTrace();
    // The first row of the id with its place from 1; false, place 0 and an empty row otherwise.
    bool TryGetPlayerScoresData(const ObjectId& id, int& place, ::ScoreBoardData& row) const;

private:
    std::vector<::ScoreBoardData> rows_;
    bool traceDue_ = false;
    ListenerList stateChanged_;
};
