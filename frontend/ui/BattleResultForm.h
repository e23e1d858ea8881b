#pragma once

#include "frontend/ui/Form.h"

// Stand-in of the death screen until the battle screens are built: "RebornButton" returns to the
// battle with the body already chosen, "ResultExitButton" leaves the battle.
class BattleResultForm : public Form {
public:
    std::string TypeName() const override { return "BattleResultForm"; }

    void RebornPlayer();
    void Close() override;

protected:
    void Awake() override;
};
