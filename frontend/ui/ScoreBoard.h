#pragma once

#include "battle/ScoreBoardData.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/ui/ScoreBoardItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The battle screen's kills table: a short form with two numbers and a long table of the leading
// rows, the local player's row pinned last when it is placed beyond them.
class ScoreBoard : public engine::Component {
public:
    static constexpr int DefaultMaxPlayers = 4;
    static constexpr const char* CollapseEvent = "BattlePlayerExpandsScoreboard";
    // Where the collapse event goes: the analytics, wired at start-up (its sender traces it).
    static inline std::function<void(const std::string&)> AnalyticsSink;

    engine::Color OddItemColor = engine::Color::White();
    engine::Color EvenItemColor = engine::Color::White();
    engine::Color FirstPlaceTextColor = engine::Color::White();
    engine::Color MyPlaceTextColor = engine::Color::White();
    engine::Color OtherPlacesTextColor = engine::Color::White();
    engine::Handle<engine::RectTransform> shortBoard;
    engine::Handle<engine::Text> firstPlace;
    engine::Handle<engine::Text> otherPlace;
    engine::Handle<engine::RectTransform> longBoard;
    engine::Handle<engine::RectTransform> longBoardContent;
    std::shared_ptr<const engine::Template> prefScoreBoardItem;
    std::vector<engine::Handle<ScoreBoardItem>> scoreBoardItems;
    // The height of one row of the long table; rows stack downwards from the content's top.
    float RowHeight = 50.0F;

    void DrawScoreBoard(const std::vector<ScoreBoardData>& sortedPlayers);
    void SwitchBoard();
    void FitBoardAsContainer();
    bool IsLongBoardShown() const;

private:
    static int MaxPlayers();
    void TraceIfChanged(const std::vector<ScoreBoardData>& sortedPlayers, int me);

    std::string lastTrace;
};
