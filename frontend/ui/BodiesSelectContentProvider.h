#pragma once

#include "frontend/ui/SlotViewContentProvider.h"

#include <vector>

// Slot contents over the bodies table: the bodies offered for selection, in table order.
class BodiesSelectContentProvider : public SlotViewContentProvider {
public:
    std::vector<int> AvailableBodies() const;
    int Length() const override;
    // The preloaded icon of body type `idx`.
    const engine::Sprite* Image(int idx) const override;
    // The translated name of body type `idx`.
    std::string Caption(int idx) const override;

protected:
    int ObjectAt(int index) const override;
};
