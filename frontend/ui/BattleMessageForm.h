#pragma once

#include "frontend/ui/Form.h"

// Base of the death and end-of-round banners; filled by the battle screens.
class BattleMessageForm : public Form {
public:
    virtual void OnMessageShowed() {}
};

class BattleKillMessageForm : public BattleMessageForm {
public:
    std::string TypeName() const override { return "BattleKillMessageForm"; }
};

class BattleOverMessageForm : public BattleMessageForm {
public:
    std::string TypeName() const override { return "BattleOverMessageForm"; }
};
