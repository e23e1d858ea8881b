#pragma once

#include "battle/KillLogData.h"
#include "core/tools/ScriptedAnimation.h"
#include "engine/Handle.h"
#include "engine/ui/Text.h"
#include "frontend/audio/GameClips.h"
#include "frontend/ui/Form.h"

#include <string>
#include <string_view>

// A banner over the arena: killer | message | victim in three texts, played by a scripted
// animation whose end moves on.
class BattleMessageForm : public Form {
public:
    engine::Handle<engine::Text> txKiller;
    engine::Handle<engine::Text> txMessage;
    engine::Handle<engine::Text> txVictim;
    engine::Handle<ScriptedAnimation> Animation;

    void SetMessage(const KillLogData& logData);
    void SetMessage(const std::string& message);
    // The end of the banner's animation.
    virtual void OnMessageShowed() = 0;
    // The sting played as the banner comes up.
    virtual std::string_view Sting() const = 0;

protected:
    void OnWillAppear() override;
    void OnAppeared() override;
    void OnWillHide() override;
};

// The local player's death: on to the death screen while the round runs.
class BattleKillMessageForm : public BattleMessageForm {
public:
    std::string TypeName() const override { return "BattleKillMessageForm"; }
    std::string_view Sting() const override { return GameClips::KillBanner; }
    void OnMessageShowed() override;
};

// The end of the round: on to the final results. Its texts are the layout's.
class BattleOverMessageForm : public BattleMessageForm {
public:
    std::string TypeName() const override { return "BattleOverMessageForm"; }
    std::string_view Sting() const override { return GameClips::RoundEnd; }
    void OnMessageShowed() override;
};
