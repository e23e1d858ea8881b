/*
 * Runs the steps as one routine that wakes each frame, turns elapsed time into an eased value and
 * hands it to listeners. Each run carries the number current at its start, and Stop changes that
 * number. Since a listener may stop or restart the animation, the routine compares numbers after
 * raising an event and quits when they differ.
 */
#include "core/tools/ScriptedAnimation.h"

#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

void ScriptedAnimation::OnEnable() {
    if (PlayOnAwake) {
        Run();
    }
    if (Loop) {
        RepeatCount = 0;
    }
}

void ScriptedAnimation::OnDisable() { Stop(); }

void ScriptedAnimation::Run() {
    if (!GetSceneObject().ActiveInHierarchy()) {
        return;
    }
    Stop();
    const std::uint64_t run = currentRun;
    routine = StartRoutine(StepRoutine(run));
}

void ScriptedAnimation::Stop() {
    // Changed before the routine is stopped, so a run that is itself raising the event leading
    // here ends when the listener returns.
    ++currentRun;
    if (routine.IsRunning()) {
        StopRoutine(routine);
    }
    routine.Reset();
    isRunning = false;
}

bool ScriptedAnimation::AllStepsInstant() const {
    for (const Step& step : Steps) {
        if (static_cast<double>(step.Duration) * AnimationSpeed > 0.0) {
            return false;
        }
    }
    return true;
}

engine::Routine ScriptedAnimation::StepRoutine(std::uint64_t run) {
    std::size_t stepIndex = 0;
    double stepStart = engine::Time::TimeSinceStart();
    int remainingPlays = RepeatCount;
    isRunning = true;

    co_await engine::WaitForSeconds{engine::Random::Range(MinStartTime, MaxStartTime)};

    OnAnimationStart.Invoke();
    if (!IsCurrent(run)) {
        co_return;
    }
    while (stepIndex < Steps.size()) {
        // A copy, so a listener that edits Steps cannot pull the data away mid-step.
        const Step step = Steps[stepIndex];
        const double duration = static_cast<double>(step.Duration) * AnimationSpeed;
        const double elapsed = engine::Time::TimeSinceStart() - stepStart;
        // A zero duration fails this test, so the division below never meets it.
        if (elapsed < duration) {
            OnValueChange.Invoke(ApplyEase(step.Easing, step.Start, step.End, static_cast<float>(elapsed / duration)));
            if (!IsCurrent(run)) {
                co_return;
            }
            co_await engine::NextFrame{};
            continue;
        }
        OnStepComplete.Invoke(static_cast<int>(stepIndex));
        if (!IsCurrent(run)) {
            co_return;
        }
        ++stepIndex;
        stepStart = engine::Time::TimeSinceStart();
        // RepeatCount 3 wraps at 3 and 2 remaining and ends at 1: three plays. RepeatCount is read
        // afresh here, so OnEnable can still zero it after Run.
        if (stepIndex == Steps.size() && (RepeatCount == 0 || remainingPlays > 1)) {
            stepIndex = 0;
            --remainingPlays;
            // Steps that all complete at once would replay forever within this frame: the next
            // pass waits for the next frame.
            if (AllStepsInstant()) {
                co_await engine::NextFrame{};
                stepStart = engine::Time::TimeSinceStart();
            }
        }
    }

    OnValueChange.Invoke(InitialValue);
    if (!IsCurrent(run)) {
        co_return;
    }
    // Cleared before OnComplete, so a listener that calls Run keeps its new handle.
    routine.Reset();
    isRunning = false;
    OnComplete.Invoke();
}
