#pragma once

#include "frontend/ui/Form.h"

// The control settings; filled by the settings screens. Until then leaving it returns to the
// login screen, so the settings button never ends on a screen with no way back.
class ControlsForm : public Form {
public:
    std::string TypeName() const override { return "ControlsForm"; }
    void Close() override;
};
