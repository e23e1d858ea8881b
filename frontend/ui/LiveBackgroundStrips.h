#pragma once

#include "engine/Component.h"

#include <vector>

class LiveBackgroundStrip;

// Runs the strips crossing the menu background, in array order.
class LiveBackgroundStrips : public engine::Component {
public:
    std::vector<LiveBackgroundStrip*> strips;

protected:
    void Start() override;
    void Update() override;
};
