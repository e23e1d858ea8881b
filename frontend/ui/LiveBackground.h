#pragma once

#include "frontend/ui/Form.h"

// The menu background. The tilt-following picture comes with the decorations; until then it is
// a still picture.
class LiveBackground : public Form {
public:
    std::string TypeName() const override { return "LiveBackground"; }
};
