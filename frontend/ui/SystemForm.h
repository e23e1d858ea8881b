#pragma once

#include "frontend/ui/Form.h"

// The test panel over the current screen; its buttons come with the battle screens.
class SystemForm : public Form {
public:
    std::string TypeName() const override { return "SystemForm"; }
    void Close() override { Hide(); }
};
