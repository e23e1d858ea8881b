#pragma once

#include "battle/arena/PickItem.h"

// A health pick-up; what it should give is not decided, so picking it does what the base does.
class HealthBox : public PickItem {
public:
    void Pick() override { PickItem::Pick(); }
};
