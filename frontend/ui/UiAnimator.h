#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

#include <map>
#include <string>

// A small trigger-driven animator for menu elements. The "Shake" trigger shakes the element
// sideways for a moment (the rejected-nickname cue); other triggers are only counted.
class UiAnimator : public engine::Component {
public:
    static constexpr float ShakeSeconds = 0.45F;
    static constexpr float ShakeAmplitude = 28.0F;

    void SetTrigger(const std::string& name);
    // How many times a trigger was fired.
    int TriggerCount(const std::string& name) const;

protected:
    void OnDisable() override;

private:
    engine::Routine Shake();

    std::map<std::string, int> fired_;
    engine::RoutineHandle shake_;
};
