#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {
class CanvasGroup;
class Image;
} // namespace engine

// The splash: fills its bar over LoadingTime, starts the game at half time and runs it once it
// has faded out.
class Preloading : public engine::Component {
public:
    float LoadingTime = 3.0F;
    engine::Handle<engine::Image> LoadingProgressBar;

protected:
    void OnEnable() override;

private:
    engine::Routine Loading();

    engine::Handle<engine::CanvasGroup> canvasGroup_;
    bool started_ = false;
};
