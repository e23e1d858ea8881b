/*
 * Fills the result table in the order the entries arrive: an entry's index gives its place, so the
 * caller has to pass them sorted. Built finds the local player's entry, adds rows until there is
 * one per entry, then writes the entries and hides surplus rows. The rows stay in barItems between
 * calls and are reused, and each call ends with a trace of the rows it wrote.
 */
#include "frontend/ui/ResultScoreBoard.h"

#include "core/ResourcesManager.h"
#include "core/tables/BodiesDataConfig.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/ui/RectTransform.h"

namespace {

const engine::Sprite* BodyIcon(BodyType type) {
    // A body type without stats gives a null icon, which is passed on to the row's Init.
    const std::shared_ptr<const BodyData> stats = BodiesDataConfig::GetStats(type);
    return stats != nullptr ? ResourcesManager::GetIcon(stats->iconName) : nullptr;
}

} // namespace

void ResultScoreBoard::Built(const std::vector<ScoreBoardData>& scoreBoardData) {
    int me = -1;
    for (std::size_t i = 0; i < scoreBoardData.size() && me < 0; ++i) {
        if (scoreBoardData[i].BugControlType == BugControlType::LocalPlayer) {
            me = static_cast<int>(i);
        }
    }
    while (prefResultScoreBoardItem && resultScoreBoardContent && barItems.size() < scoreBoardData.size()) {
        engine::SceneObject* row = prefResultScoreBoardItem->Instantiate(&resultScoreBoardContent->GetSceneObject());
        auto* item = row->GetComponent<ResultScoreBoardItem>();
        if (item == nullptr) {
            break;
        }
        if (auto* rect = row->GetComponent<engine::RectTransform>()) {
            rect->SetAnchors({0.0F, 1.0F}, {1.0F, 1.0F});
            rect->SetPivot({0.5F, 1.0F});
            rect->SetSizeDelta({0.0F, RowHeight});
            // The new row is not in barItems yet, so the size equals its index: at a RowHeight of
            // 80 the third row sits at -160.
            rect->SetAnchoredPosition({0.0F, -RowHeight * static_cast<float>(barItems.size())});
        }
        barItems.emplace_back(item);
    }
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t i = 0; i < barItems.size(); ++i) {
        ResultScoreBoardItem* item = barItems[i].Get();
        if (item == nullptr) {
            continue;
        }
        if (i >= scoreBoardData.size()) {
            item->GetSceneObject().SetActive(false);
            continue;
        }
        const ScoreBoardData& row = scoreBoardData[i];
        const bool mine = static_cast<int>(i) == me;
        // The local player's colour wins over the first place colour when the local player leads.
        const engine::Color color = mine ? MyPlaceTextColor : (i == 0 ? FirstPlaceTextColor : OtherPlacesTextColor);
        // Odd and even go by place, not index: index 0 is place 1 and takes OddItemColor.
        item->SetBackgroundColor(i % 2 == 0 ? OddItemColor : EvenItemColor);
        item->Init(static_cast<int>(i) + 1, row.Name, row.Kills, BodyIcon(row.bodyType), color,
                   mine ? MyPlaceTextSize : OtherPlacesTextSize, mine);
        rows.push_back({{"place", i + 1}, {"name", row.Name}, {"kills", row.Kills}, {"me", mine}});
    }
    engine::Trace::Write("result_table", {{"rows", rows}});
}
