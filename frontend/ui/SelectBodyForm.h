#pragma once

#include "engine/Handle.h"
#include "frontend/ui/BattleTimer.h"
#include "frontend/ui/BodiesSelectView.h"
#include "frontend/ui/Form.h"

// The first screen of a joined battle: marks the battle as loaded and offers the body choice.
class SelectBodyForm : public Form {
public:
    engine::Handle<BodiesSelectView> BodiesSelect;
    engine::Handle<BattleTimer> timer;

    std::string TypeName() const override { return "SelectBodyForm"; }

protected:
    void OnWillAppear() override;
    void OnWillHide() override;
};
