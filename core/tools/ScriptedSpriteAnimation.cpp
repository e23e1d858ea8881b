/*
 * Shows the images in turn from a routine that wakes each frame, writing to the renderer if there
 * is one and telling listeners either way. As Stop changes the run number, a routine whose
 * listener stopped or restarted it notices after the event and quits.
 */
#include "core/tools/ScriptedSpriteAnimation.h"

#include "engine/Time.h"

void ScriptedSpriteAnimation::OnEnable() {
    if (playOnAwake) {
        Run();
    }
}

void ScriptedSpriteAnimation::OnDisable() { Stop(); }

void ScriptedSpriteAnimation::Run() {
    Stop();
    const std::uint64_t run = currentRun;
    routine = StartRoutine(FrameRoutine(run));
}

void ScriptedSpriteAnimation::Stop() {
    ++currentRun;
    if (routine.IsRunning()) {
        StopRoutine(routine);
    }
    routine.Reset();
}

engine::Routine ScriptedSpriteAnimation::FrameRoutine(std::uint64_t run) {
    std::size_t frameIndex = 0;
    double frameStart = engine::Time::TimeSinceStart();
    OnAnimationStart.Invoke();
    if (!IsCurrent(run)) {
        co_return;
    }
    while (frameIndex < images.size()) {
        // The image is set and reported again on each frame of its time, not just once.
        if (engine::Time::TimeSinceStart() - frameStart < stepDuration) {
            const engine::Sprite* image = images[frameIndex];
            if (engine::SpriteRenderer* target = spriteRenderer.Get()) {
                target->SetSprite(image);
            }
            OnValueChange.Invoke(image);
            if (!IsCurrent(run)) {
                co_return;
            }
            co_await engine::NextFrame{};
            continue;
        }
        // A late frame moves on by one image only, and the next image gets its full time from now.
        ++frameIndex;
        frameStart = engine::Time::TimeSinceStart();
        if (frameIndex >= images.size() && loop) {
            frameIndex = 0;
            // Frames that show for no time would loop forever within this frame: the next pass
            // waits for the next frame.
            if (stepDuration <= 0.0F) {
                co_await engine::NextFrame{};
                frameStart = engine::Time::TimeSinceStart();
            }
        }
    }
    // Released first: IsRunning is already false for OnComplete listeners, and a Run from one of
    // them is not overwritten.
    routine.Reset();
    OnComplete.Invoke();
}
