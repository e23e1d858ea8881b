#pragma once

#include "frontend/ui/Form.h"

// The tutorial overlay over the login screen; its content comes with the tutorials.
class TutorialsForm : public Form {
public:
    std::string TypeName() const override { return "TutorialsForm"; }
};
