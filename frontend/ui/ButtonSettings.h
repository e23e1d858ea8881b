#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

#include <vector>

namespace engine {
class CanvasGroup;
}

// A menu button that fans its groups of buttons in and out, one group per frame: in from the
// last group to the first, out from the first to the last. A group holding a mute toggle shows
// the stored flag a frame after it starts to fade in.
class ButtonSettings final : public engine::Component {
public:
    static constexpr float FadeSpeed = 2.0F;

    std::vector<engine::Handle<engine::CanvasGroup>> buttons;

    // Bound to the button.
    void Click();
    bool IsShowed() const { return isShowed; }

protected:
    // Starts folded: every group hidden.
    void OnEnable() override;

private:
    static engine::Routine ShowGroups(std::vector<engine::Handle<engine::CanvasGroup>> groups);
    static engine::Routine HideGroups(std::vector<engine::Handle<engine::CanvasGroup>> groups);
    void EndFade();

    bool isShowed = false;
    engine::RoutineHandle fade;
};
