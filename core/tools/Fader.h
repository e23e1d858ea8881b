#pragma once

#include <functional>
#include <vector>

#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {
class CanvasGroup;
}

// Numbers are stored in layouts and must not change.
enum class FadeType : int { Simple = 0, Spread = 1, Instant = 2 };

// Shows and hides canvas groups over scaled game time. Each fade runs as a routine on the toolkit
// host, so it outlives its caller; a group has at most one running fade, and a new one cancels the
// old one (whose callback never comes).
class Fader {
public:
    using FadeType = ::FadeType;
    using Callback = std::function<void()>;

    // Growth of a spread fade and its scale at full opacity.
    static constexpr float spreadMultiplier = 0.2F;
    static constexpr float startSpreadScale = 1.0F;
    static constexpr float defaultHideSize = 0.0F;

    // Sets the group's opacity to 0, activates its object and fades it in at `speed` opacity per
    // second; the callback (optional) comes once the fade is over, never within this call.
    static void Show(engine::CanvasGroup& canvasGroup, Callback callback, float speed, FadeType type);
    // Fades the group out; with `disable` its object is deactivated at the end.
    static void Hide(engine::CanvasGroup& canvasGroup, Callback callback, float speed, FadeType type, bool disable);
    // Cancels the group's running fade and starts one in the given direction. A type outside the
    // list fades as Instant.
    static void ShowOrHide(bool isShow, float speed, FadeType type, engine::CanvasGroup& canvasGroup, Callback callback,
                           bool disable);
    // Stops the group's running fade without its callback or deactivation.
    static void StopWork(engine::CanvasGroup& canvasGroup);

    // Whether a fade of the group is running.
    static bool IsFading(const engine::CanvasGroup& canvasGroup);

private:
    struct FaderObject {
        engine::Handle<engine::CanvasGroup> canvasGroup;
        engine::RoutineHandle work;
    };

    static engine::Routine Fade(engine::Handle<engine::CanvasGroup> group, bool isShow, float speed, FadeType type,
                                Callback callback, bool disable);
    static void RemoveWork(const engine::CanvasGroup* canvasGroup);

    static std::vector<FaderObject> works;
};
