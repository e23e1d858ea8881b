#pragma once

#include "core/tools/ScriptedAnimation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

// The mm:ss countdown of the round clock (the battle screen's and the body choice's). It reads the
// clock of the current room every frame, so a new room state per connection needs no rebinding.
class BattleTimer : public engine::Component {
public:
    enum class TimeType { Prewarming = 0, Battle = 1 };

    // What the timer reads of a round clock.
    struct Clock {
        bool IsActive = false;
        double Warming = 0.0;
        double Battle = 0.0;
    };
    using ClockSource = std::function<std::optional<Clock>()>;

    TimeType TimerType = TimeType::Prewarming;
    bool isBlinking = false;
    float blinkStartTimeSeconds = 5.0F;
    engine::Handle<ScriptedAnimation> BlinkAnimator;
    engine::Handle<engine::Text> Minutes;
    engine::Handle<engine::Text> Seconds;
    engine::Handle<engine::Text> Devider;
    engine::Handle<engine::CanvasGroup> cGroup;
    // The round clock; by default the battle manager's room clock, none without a battle manager.
    ClockSource clock;

    static const std::map<int, std::string>& SecondsToString();

    void Activate();
    void Deactivate();
    void SetVisible(bool value);
    void FillState();
    // The blink's colour step: 0 is the default colour, 1 the alarm colour.
    void ApplyBlinkValue(float value);
    engine::Color BlinkColor = engine::Color::Rgb(240, 70, 70);
    engine::Color DefaultColor() const { return defaultColor; }

protected:
    void Awake() override;
    void Update() override;

private:
    void SetTextsColor(engine::Color color);

    engine::Color defaultColor = engine::Color::White();
    bool isActive = false;
    int lastTime = 0;
};
