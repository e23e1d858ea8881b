/*
 * Each late update matches the label's visibility to test mode and Game's debug switch, and
 * rebuilds the text only while shown.
 */
#include "game/DebugOverlay.h"

#include "engine/ui/Text.h"
#include "game/Game.h"

void DebugOverlay::LateUpdate() {
    engine::Text* label = Label.Get();
    if (label == nullptr) {
        return;
    }
    Game* game = Game::Instance();
    bool shown = game != nullptr && Game::IsTestMode && game->ShowDebugInfo();
    if (label->Enabled() != shown) {
        label->SetEnabled(shown);
    }
    if (shown) {
        label->SetText(game->DebugInfo());
    }
}
