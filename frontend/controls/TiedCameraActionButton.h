#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/ui/Image.h"

enum class CameraTideType { Simple = 0, Crosshair = 1 };

// Shows which point the camera follows: the bug itself or the look-ahead at the crosshair.
class TiedCameraActionButton final : public engine::Component {
public:
    engine::Handle<engine::Image> TiedToBug;
    engine::Handle<engine::Image> TiedToCrosshair;
    engine::Color ActiveColor = engine::Color::White();
    engine::Color DisabledColor{0.5F, 0.5F, 0.5F, 1.0F};

    void Refresh(CameraTideType cameraTideType);
};
