/*
 * Takes the score rows from the battle manager, tells the listening boards, and finds a player's
 * row and place by id. A refresh only marks the trace as due; writing it is a separate step, so
 * several refreshes before that step give one entry.
 */
#include "battle/ScoreboardManager.h"

#include "battle/GameManager.h"
#include "core/tools/Json.h"
#include "engine/Trace.h"

void ScoreboardManager::RefreshScoreboardData() {
    if (GameManager* battle = GameManager::Instance()) {
        battle->GetScoreData(rows_);
    }
    traceDue_ = traceDue_ || engine::Trace::IsOpen();
    stateChanged_.Notify();
}

void ScoreboardManager::WriteTrace() {
    if (!traceDue_) {
        return;
    }
    // Cleared before the second check, so a mark left by a trace that has since closed is dropped
    // here.
    traceDue_ = false;
    if (!engine::Trace::IsOpen()) {
        return;
    }
    nlohmann::json rows = nlohmann::json::array();
    for (const ::ScoreBoardData& row : rows_) {
        rows.push_back({{"id", {row.Id.NetworkId(), row.Id.LocalId()}},
                        {"name", row.Name},
                        {"kills", row.Kills},
                        {"deaths", row.Deaths},
                        {"body", std::string(json_detail::EnumName(row.bodyType))},
                        {"control", static_cast<int>(row.BugControlType)}});
    }
    engine::Trace::Write("scoreboard", {{"rows", rows}});
}

bool ScoreboardManager::TryGetPlayerScoresData(const ObjectId& id, int& place, ::ScoreBoardData& row) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].Id == id) {
            // The place is the row's index plus one, so players with equal scores still get
            // different places.
            place = static_cast<int>(i) + 1;
            row = rows_[i];
            return true;
        }
    }
    place = 0;
    row = {};
    return false;
}
