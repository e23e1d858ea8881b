#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Text;
}

// The diagnostic overlay of test mode: one label over the left half of the screen showing
// Game's debug rows while Game::ShowDebugInfo is on.
class DebugOverlay : public engine::Component {
public:
    engine::Handle<engine::Text> Label;

protected:
    void LateUpdate() override;
};
