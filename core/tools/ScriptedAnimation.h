#pragma once

#include <cstdint>
#include <vector>

#include "core/tools/Ease.h"
#include "core/tools/KestuEvent.h"
#include "engine/Component.h"
#include "engine/Routine.h"

// Plays a sequence of eased steps in scaled game time and reports each value through its events.
class ScriptedAnimation : public engine::Component {
public:
    struct Step {
        Ease Easing = Ease::Linear;
        float Duration = 0.1F;
        float Start = 0.0F;
        float End = 0.0F;
    };

    // How many times the steps play; 0 plays them endlessly.
    int RepeatCount = 1;
    // Bounds of a random start delay in seconds.
    float MinStartTime = 0.0F;
    float MaxStartTime = 0.0F;
    // A factor on every step's duration.
    float AnimationSpeed = 1.0F;
    // Reported when the animation ends.
    float InitialValue = 0.0F;
    // On enable, makes the animation endless.
    bool Loop = false;
    bool PlayOnAwake = false;
    std::vector<Step> Steps;

    KestuEventVoid OnAnimationStart;
    KestuEventFloat OnValueChange;
    KestuEventInt OnStepComplete;
    KestuEventVoid OnComplete;

    // Restarts the animation from the beginning; only while the object is active in the scene.
    void Run();
    // Stops where it is, raising nothing.
    void Stop();
    bool IsRunning() const { return isRunning; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine StepRoutine(std::uint64_t run);
    // False once this run was stopped or replaced (possibly by a listener of its own events).
    bool IsCurrent(std::uint64_t run) const { return run == currentRun; }
    bool AllStepsInstant() const;

    bool isRunning = false;
    engine::RoutineHandle routine;
    std::uint64_t currentRun = 0;
};
