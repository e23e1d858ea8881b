#pragma once

#include "frontend/ui/Form.h"

// The death screen with results and the body choice; filled by the battle screens.
class BattleResultForm : public Form {
public:
    std::string TypeName() const override { return "BattleResultForm"; }
};
