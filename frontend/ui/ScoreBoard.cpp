/*
 * Draws the score table from a list sorted by place and switches between its short and long forms.
 * DrawScoreBoard tops up the long table's rows, fills them, sets the two numbers of the short
 * form, then fits the long board's height and traces the result. Whether a row object is active is
 * the state the steps share: drawing sets it and FitBoardAsContainer measures by it. SwitchBoard
 * swaps the two forms and fits the height again.
 */
#include "frontend/ui/ScoreBoard.h"

#include "core/GameDataView.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"

#include <algorithm>

namespace {

// The index of the first local entry, or -1 when there is none; the drawing code branches on that
// -1.
int LocalRow(const std::vector<ScoreBoardData>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].BugControlType == BugControlType::LocalPlayer) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Show(engine::Text* text, int number, engine::Color color) {
    if (text != nullptr) {
        text->SetText(std::to_string(number));
        text->SetColor(color);
    }
}

} // namespace

// Read again on every draw; DefaultMaxPlayers applies while there is no current game data.
int ScoreBoard::MaxPlayers() {
    const IGameData* settings = GameDataView::Current();
    // A table always keeps one row, the one the local player is pinned to.
    return std::max(settings != nullptr ? settings->ScoreBoardMaxPlayers() : DefaultMaxPlayers, 1);
}

void ScoreBoard::DrawScoreBoard(const std::vector<ScoreBoardData>& sortedPlayers) {
    scoreBoardItems.clear();
    if (!longBoardContent) {
        return;
    }
    engine::SceneObject& content = longBoardContent->GetSceneObject();
    const auto max = static_cast<std::size_t>(MaxPlayers());
    // The limit only adds rows. Children already beyond it are still collected and filled below,
    // so a lower limit does not shorten the table.
    while (prefScoreBoardItem && content.ChildCount() < max) {
        prefScoreBoardItem->Instantiate(&content);
    }
    for (std::size_t i = 0; i < content.ChildCount(); ++i) {
        if (auto* item = content.GetChild(i)->GetComponent<ScoreBoardItem>()) {
            item->SetBackgroundColor(i % 2 == 0 ? OddItemColor : EvenItemColor);
            scoreBoardItems.emplace_back(item);
        }
    }
    const int me = LocalRow(sortedPlayers);
    const int rowCount = static_cast<int>(scoreBoardItems.size());
    for (int i = 0; i < rowCount; ++i) {
        ScoreBoardItem* item = scoreBoardItems[static_cast<std::size_t>(i)].Get();
        if (i < static_cast<int>(sortedPlayers.size())) {
            const ScoreBoardData& row = sortedPlayers[static_cast<std::size_t>(i)];
            const engine::Color color =
                i == me ? MyPlaceTextColor : (i == 0 ? FirstPlaceTextColor : OtherPlacesTextColor);
            item->Init(i + 1, row.Name, row.Kills, color);
            item->GetSceneObject().SetActive(true);
        } else {
            item->GetSceneObject().SetActive(false);
        }
    }
    // The local player is placed beyond the table, so the last row, already filled in the loop, is
    // overwritten. With 4 rows and the local player at index 6, the fourth row changes from place
    // 4 to place 7.
    if (me >= 0 && me >= rowCount && rowCount > 0) {
        ScoreBoardItem* last = scoreBoardItems.back().Get();
        const ScoreBoardData& row = sortedPlayers[static_cast<std::size_t>(me)];
        last->GetSceneObject().SetActive(true);
        last->Init(me + 1, row.Name, row.Kills, MyPlaceTextColor);
    }
    // An index past the end counts as 0 kills, so a lone leader sees 0 as the other number.
    const auto kills = [&](int index) {
        return index < static_cast<int>(sortedPlayers.size()) ? sortedPlayers[static_cast<std::size_t>(index)].Kills
                                                              : 0;
    };
    // firstPlace holds the leader's kills in each case. otherPlace holds the runner-up's when the
    // local player leads, otherwise the local player's own; the colours follow whose number it is.
    if (me == 0) {
        Show(firstPlace.Get(), kills(0), MyPlaceTextColor);
        Show(otherPlace.Get(), kills(1), FirstPlaceTextColor);
    } else if (me > 0) {
        Show(otherPlace.Get(), kills(me), MyPlaceTextColor);
        Show(firstPlace.Get(), kills(0), FirstPlaceTextColor);
    } else {
        // No row of the local player: the leader and nothing of ours.
        Show(firstPlace.Get(), kills(0), FirstPlaceTextColor);
        Show(otherPlace.Get(), 0, OtherPlacesTextColor);
    }
    // Has to come after the rows are switched on or off, as the height counts active rows only.
    FitBoardAsContainer();
    TraceIfChanged(sortedPlayers, me);
}

void ScoreBoard::TraceIfChanged(const std::vector<ScoreBoardData>& sortedPlayers, int me) {
    nlohmann::json rows = nlohmann::json::array();
    const int rowCount = static_cast<int>(scoreBoardItems.size());
    for (int i = 0; i < rowCount && i < static_cast<int>(sortedPlayers.size()); ++i) {
        // The last row shows the local player when it is placed beyond the table.
        const int shown = (i == rowCount - 1 && me >= rowCount) ? me : i;
        const ScoreBoardData& row = sortedPlayers[static_cast<std::size_t>(shown)];
        rows.push_back({{"place", shown + 1}, {"name", row.Name}, {"kills", row.Kills}, {"me", shown == me}});
    }
    // The serialized rows are compared with those of the last trace, so repeated draws of an
    // unchanged table write nothing.
    std::string dump = rows.dump();
    if (dump == lastTrace) {
        return;
    }
    lastTrace = std::move(dump);
    engine::Trace::Write("scoreboard_drawn", {{"rows", rows}});
}

bool ScoreBoard::IsLongBoardShown() const { return longBoard && longBoard->GetSceneObject().ActiveSelf(); }

void ScoreBoard::SwitchBoard() {
    // Taken before either board changes: the short board gets the opposite of this state and the
    // long board the state itself, so with both present exactly one is shown afterwards.
    const bool shortShown = shortBoard && shortBoard->GetSceneObject().ActiveSelf();
    if (shortBoard) {
        shortBoard->GetSceneObject().SetActive(!shortShown);
    }
    if (longBoard) {
        longBoard->GetSceneObject().SetActive(shortShown);
    }
    FitBoardAsContainer();
    // The short board was hidden before the switch, so this is the way back from the long form;
    // opening the long form sends nothing.
    if (!shortShown) {
        if (AnalyticsSink) {
            AnalyticsSink(CollapseEvent);
        }
    }
}

// Stacks the active rows without gaps and makes the long board as tall as their sum, keeping its
// width. Three active rows of 50 land at 0, -50 and -100 and give a height of 150.
void ScoreBoard::FitBoardAsContainer() {
    if (!longBoardContent || !longBoard) {
        return;
    }
    engine::SceneObject& content = longBoardContent->GetSceneObject();
    float height = 0.0F;
    for (std::size_t i = 0; i < content.ChildCount(); ++i) {
        engine::SceneObject* row = content.GetChild(i);
        if (!row->ActiveSelf()) {
            continue;
        }
        if (auto* rect = row->GetComponent<engine::RectTransform>()) {
            // Anchored to both sides of the content's top edge, so a width delta of 0 means the
            // full content width.
            rect->SetAnchors({0.0F, 1.0F}, {1.0F, 1.0F});
            rect->SetPivot({0.5F, 1.0F});
            rect->SetSizeDelta({0.0F, RowHeight});
            rect->SetAnchoredPosition({0.0F, -height});
        }
        // An active child without a RectTransform is not placed but still takes up a row's height.
        height += RowHeight;
    }
    longBoard->SetSizeDelta({longBoard->SizeDelta().x, height});
}
