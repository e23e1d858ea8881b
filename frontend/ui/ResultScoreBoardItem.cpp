/*
 * Puts one player's result into a row of the table, skipping any text, image or background that is
 * not set.
 */
#include "frontend/ui/ResultScoreBoardItem.h"

#include "engine/SceneObject.h"

void ResultScoreBoardItem::Init(int place, const std::string& name, int kills, const engine::Sprite* type,
                                engine::Color textColor, int fontSize, bool bold) {
    // The two arrays are matched by index, so their order must stay the same.
    const std::string texts[] = {std::to_string(place), name, std::to_string(kills)};
    const engine::Handle<engine::Text> targets[] = {txPlace, txName, txKills};
    for (int i = 0; i < 3; ++i) {
        if (engine::Text* text = targets[i].Get()) {
            text->SetText(texts[i]);
            text->SetColor(textColor);
            text->SetFontSize(static_cast<float>(fontSize));
            text->SetBold(bold);
        }
    }
    if (imgType) {
        imgType->SetSprite(type);
    }
    // Needed because the table hides surplus rows and later reuses them.
    GetSceneObject().SetActive(true);
}

void ResultScoreBoardItem::SetBackgroundColor(engine::Color backColor) {
    if (background) {
        background->SetColor(backColor);
    }
}
