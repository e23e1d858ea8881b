#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/BodiesSelectSlotView.h"
#include "frontend/ui/SlotViewContentProvider.h"

#include <vector>

// The body choice: one slot per offered body; presses count only between Activate and Deactivate.
class BodiesSelectView : public engine::Component {
public:
    engine::Handle<SlotViewContentProvider> contentProvider;
    engine::Handle<engine::RectTransform> Content;
    std::vector<engine::Handle<BodiesSelectSlotView>> Slots;
    bool isActivated = false;

    // Fills every slot from the bodies table and starts taking presses.
    void Activate();
    void Deactivate() { isActivated = false; }
    // A slot's press: the player takes the body and the battle screen opens.
    void PlayGame(int idx);
};
