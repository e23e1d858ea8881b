#pragma once

#include "battle/ScoreBoardData.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Template.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/ResultScoreBoardItem.h"

#include <memory>
#include <vector>

// The result table of the death and final-results screens: rows only grow; the local row is bold
// and larger.
class ResultScoreBoard : public engine::Component {
public:
    engine::Color OddItemColor = engine::Color::White();
    engine::Color EvenItemColor = engine::Color::White();
    engine::Color FirstPlaceTextColor = engine::Color::White();
    engine::Color MyPlaceTextColor = engine::Color::White();
    engine::Color OtherPlacesTextColor = engine::Color::White();
    int MyPlaceTextSize = 50;
    int OtherPlacesTextSize = 40;
    engine::Handle<engine::RectTransform> resultScoreBoardContent;
    std::shared_ptr<const engine::Template> prefResultScoreBoardItem;
    std::vector<engine::Handle<ResultScoreBoardItem>> barItems;
    // Rows stack downwards from the content's top.
    float RowHeight = 80.0F;

    void Built(const std::vector<ScoreBoardData>& scoreBoardData);
};
