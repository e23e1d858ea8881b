#pragma once

#include "frontend/ui/Form.h"

// The final results; filled by the battle screens.
class BattleOverForm : public Form {
public:
    std::string TypeName() const override { return "BattleOverForm"; }
};
