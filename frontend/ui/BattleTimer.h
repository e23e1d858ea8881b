#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

// The mm:ss round timer. Stand-in until the battle screens: without a round clock it shows the
// timer's face at 00:00 while active.
class BattleTimer : public engine::Component {
public:
    enum class TimeType { Prewarming = 0, Battle = 1 };

    TimeType TimerType = TimeType::Prewarming;
    engine::Handle<engine::Text> Minutes;
    engine::Handle<engine::Text> Seconds;
    engine::Handle<engine::Text> Devider;
    engine::Handle<engine::CanvasGroup> cGroup;

    void Activate() {
        SetEnabled(true);
        SetVisible(true);
    }
    void Deactivate() {
        SetEnabled(false);
        SetVisible(false);
    }
    void SetVisible(bool value) {
        if (cGroup) {
            cGroup->SetAlpha(value ? 1.0F : 0.0F);
        }
    }
};
