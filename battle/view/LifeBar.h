#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {
class SpriteRenderer;
}

// Health above a bug in fixed divisions: the back bar shows the maximum, the fill the health.
class LifeBar final : public engine::Component {
public:
    engine::Event<> ChangeLife;
    engine::SpriteRenderer* lifeBar = nullptr;
    engine::SpriteRenderer* backBar = nullptr;
    engine::Color HpDecrease = engine::Color::Rgb(217, 44, 31);
    engine::Color HPIncrease = engine::Color::Rgb(136, 223, 32);
    float DividerWeight = 0.33F;
    float HitPointsPerDivision = 15.0F;
    float basicHealthSize = 0.0F;
    int basicHealthValue = 0;
    float lastValue = 0.0F;

    void SetProgress(int value, int basicValue);
    void SetActive(bool active);
    // Alpha of both bars.
    void SetOpacity(float opacity);
};
