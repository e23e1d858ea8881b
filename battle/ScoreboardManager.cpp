/*
 * Takes a fresh score table from the battle manager, traces it when tracing is open, then notifies
 * the listeners. Lookups read the stored table, whose order decides the places.
 */
#include "battle/ScoreboardManager.h"

#include "battle/GameManager.h"
#include "core/tools/Json.h"
#include "engine/Trace.h"

void ScoreboardManager::RefreshScoreboardData() {
    if (GameManager* battle = GameManager::Instance()) {
        // The new table replaces the old one whole, so a reference from ScoreBoardData() should
        // not be kept across a refresh. Without a battle the previous rows stay, and listeners are
        // still notified.
        rows_ = std::make_shared<const std::vector<::ScoreBoardData>>(battle->GetScoreData());
    }
    if (engine::Trace::IsOpen()) {
        nlohmann::json rows = nlohmann::json::array();
        for (const ::ScoreBoardData& row : *rows_) {
            rows.push_back({{"id", {row.Id.NetworkId(), row.Id.LocalId()}},
                            {"name", row.Name},
                            {"kills", row.Kills},
                            {"deaths", row.Deaths},
                            {"body", std::string(json_detail::EnumName(row.bodyType))},
                            {"control", static_cast<int>(row.BugControlType)}});
        }
        engine::Trace::Write("scoreboard", {{"rows", rows}});
    }
    stateChanged_.Notify();
}

bool ScoreboardManager::TryGetPlayerScoresData(const ObjectId& id, int& place, ::ScoreBoardData& row) const {
    for (std::size_t i = 0; i < rows_->size(); ++i) {
        if ((*rows_)[i].Id == id) {
            // Places follow row order without sorting here: index 2 gives place 3.
            place = static_cast<int>(i) + 1;
            row = (*rows_)[i];
            return true;
        }
    }
    place = 0;
    row = {};
    return false;
}
