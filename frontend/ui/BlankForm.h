#pragma once

#include "frontend/ui/Form.h"

// The empty screen, current from the menus' activation to the first transition.
class BlankForm : public Form {
public:
    std::string TypeName() const override { return "BlankForm"; }
};
