#pragma once

#include <cstdint>
#include <vector>

#include "core/tools/KestuEvent.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/world/SpriteRenderer.h"

namespace engine {
class Sprite;
}

// Plays a sequence of sprite frames in scaled game time.
class ScriptedSpriteAnimation : public engine::Component {
public:
    // Seconds each frame is shown.
    float stepDuration = 0.1F;
    bool loop = false;
    bool playOnAwake = false;
    std::vector<const engine::Sprite*> images;
    // Shows each frame when set.
    engine::Handle<engine::SpriteRenderer> spriteRenderer;

    KestuEventVoid OnAnimationStart;
    KestuEventSprite OnValueChange;
    KestuEventVoid OnComplete;

    // Restarts from the first frame.
    void Run();
    void Stop();
    bool IsRunning() const { return routine.IsRunning(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine FrameRoutine(std::uint64_t run);
    bool IsCurrent(std::uint64_t run) const { return run == currentRun; }

    engine::RoutineHandle routine;
    std::uint64_t currentRun = 0;
};
