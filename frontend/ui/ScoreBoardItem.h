/*
 * Holds handles to a row's three labels and its background, and offers one call to fill the texts
 * and another to tint the background.
 */
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

// One row of the live kills table.
class ScoreBoardItem : public engine::Component {
public:
    engine::Handle<engine::Text> txPlace;
    engine::Handle<engine::Text> txName;
    engine::Handle<engine::Text> txKills;
    engine::Handle<engine::Image> background;

    void Init(int place, const std::string& name, int kills, engine::Color textColor);
    void SetBackgroundColor(engine::Color backColor);
};
