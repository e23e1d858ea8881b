#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/ui/Image.h"

// The cooldown ring of a fire joystick: a radial fill that raises its two events once per reload.
class VirtualJoystickIndicator : public engine::Component {
public:
    engine::Handle<engine::Image> Indicator;
    engine::Event<> OnFillingStarted;
    engine::Event<> OnFillingEnded;

    void RefreshIndicator(float progress);
    void ResetIndicator();
    bool IndicatorAlarm() const { return indicatorAlarm; }

protected:
    void OnEnable() override;

private:
    bool indicatorAlarm = true;
};
