#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/Math.h"

#include <cstdint>

class KestuPoolObject;

namespace engine {
class SpriteRenderer;
class Template;
} // namespace engine

// Health above a bug in fixed divisions: the back bar shows the maximum, the fill the health.
class LifeBar final : public engine::Component {
public:
    // The most divisions a bar shows (1500 health at 15 a division).
    static constexpr int MaxDivisions = 100;

    // Raised when the shown health changes below the maximum.
    engine::Event<> ChangeLife;
    // The floating number's template (an IFloatingNumber on a pooled root); none shows no numbers.
    const engine::Template* PrefNumberHolder = nullptr;
    engine::SpriteRenderer* lifeBar = nullptr;
    engine::SpriteRenderer* backBar = nullptr;
    engine::Color HpDecrease = engine::Color::Rgb(217, 44, 31);
    engine::Color HPIncrease = engine::Color::Rgb(136, 223, 32);
    float DividerWeight = 0.33F;
    float HitPointsPerDivision = 15.0F;
    float basicHealthSize = 0.0F;
    int basicHealthValue = 0;
    float lastValue = 0.0F;

    // Resizes the back bar on a new maximum, sizes the fill, and below the maximum throws up the
    // difference from the health last shown.
    void SetProgress(int value, int basicValue);
    // Numbers of one sign that follow each other within this many seconds add up in one number.
    float MergeSeconds = 0.6F;

    // A floating number from the pool at the bar's parent: "+" or "-" and the value without
    // decimals. While the last one of the same sign still shows and came less than MergeSeconds
    // ago, it shows the sum instead, so quick hits never pile up into a tower over the bugs around.
    void ShowText(float value, bool isPositive, engine::Color color);
    void SetActive(bool active);
    // Alpha of both bars.
    void SetOpacity(float opacity);

private:
    engine::Handle<KestuPoolObject> lastNumber_;
    std::uint64_t lastShowing_ = 0;
    float lastSum_ = 0.0F;
    bool lastPositive_ = false;
    double lastShownAt_ = 0.0;
};
