/*
 * Writes a row's place, name and kills as text, all three in the same color, and tints the row's
 * background; a label or background that is missing is skipped.
 */
#include "frontend/ui/ScoreBoardItem.h"

void ScoreBoardItem::Init(int place, const std::string& name, int kills, engine::Color textColor) {
    const std::string texts[] = {std::to_string(place), name, std::to_string(kills)};
    const engine::Handle<engine::Text> targets[] = {txPlace, txName, txKills};
    for (int i = 0; i < 3; ++i) {
        if (engine::Text* text = targets[i].Get()) {
            text->SetText(texts[i]);
            text->SetColor(textColor);
        }
    }
}

void ScoreBoardItem::SetBackgroundColor(engine::Color backColor) {
    if (background) {
        background->SetColor(backColor);
    }
}
