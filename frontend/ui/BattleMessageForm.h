#pragma once

#include "battle/KillLogData.h"
#include "engine/Routine.h"
#include "frontend/ui/Form.h"

#include <string>

// Stand-in of the death and end-of-round banners until the battle screens are built: a banner
// keeps its texts and moves on by itself a moment after it has appeared.
class BattleMessageForm : public Form {
public:
    static constexpr double ShowSeconds = 1.0;

    void SetMessage(const KillLogData& line);
    void SetMessage(const std::string& message);
    const std::string& Killer() const { return killer_; }
    const std::string& Victim() const { return victim_; }
    const std::string& Message() const { return message_; }

    virtual void OnMessageShowed() = 0;

protected:
    void OnAppeared() override;

private:
    engine::Routine ShowFor();

    std::string killer_;
    std::string victim_;
    std::string message_;
};

// The local player's death: on to the death screen while the round runs.
class BattleKillMessageForm : public BattleMessageForm {
public:
    std::string TypeName() const override { return "BattleKillMessageForm"; }
    void OnMessageShowed() override;
};

// The end of the round: on to the final results.
class BattleOverMessageForm : public BattleMessageForm {
public:
    std::string TypeName() const override { return "BattleOverMessageForm"; }
    void OnMessageShowed() override;
};
