#pragma once

#include "frontend/ui/Form.h"

// Stand-in of the final results until the battle screens are built: "PlayAgainButton" asks for a
// new battle, "OverExitButton" goes back through the loading form.
class BattleOverForm : public Form {
public:
    std::string TypeName() const override { return "BattleOverForm"; }

    void PlayAgain();
    void Close() override;

protected:
    void Awake() override;
};
