#pragma once

#include "frontend/ui/Form.h"

// The in-battle screen; registered now so that the body choice can reach it, filled by the
// battle screens.
class BattleForm : public Form {
public:
    std::string TypeName() const override { return "BattleForm"; }
};
