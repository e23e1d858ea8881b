/*
 * Draws health as two tiled sprites and throws up floating numbers when it changes. SetProgress
 * sizes the bars from the health and its maximum, then compares the health with that of the
 * previous call to decide on a number, a hit sound and the change event. ShowText takes numbers
 * from the pool and remembers the last one, so that a quick follow-up of the same sign can add to
 * it.
 */
#include "battle/view/LifeBar.h"

#include "battle/view/IFloatingNumber.h"
#include "core/SoundCue.h"
#include "core/tools/KestuPoolManager.h"
#include "core/tools/KestuPoolObject.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/world/SpriteRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// The bug the bar hangs over (its parent), or the bar itself when it hangs free.
engine::Vector2 HolderPosition(engine::Component& bar) {
    engine::SceneObject* parent = bar.GetSceneObject().Parent();
    return (parent != nullptr ? parent->GetTransform() : bar.GetTransform()).Position().XY();
}

} // namespace

void LifeBar::SetProgress(int value, int basicValue) {
    float h = lifeBar != nullptr ? lifeBar->Size().y : 0.0F;
    if (basicValue != basicHealthValue) {
        basicHealthValue = basicValue;
        // A maximum of 0 or less (stored rows, received stats) shows an empty bar. Each division is
        // one tile of the sprites, so a maximum above MaxDivisions divisions makes each division
        // hold more health: the bar's width and its drawing never grow with the maximum.
        const float divisions = std::ceil(static_cast<float>(basicValue) / HitPointsPerDivision);
        // With the default fields, a maximum of 100 needs 7 divisions and is 2.31 wide. A maximum
        // of 3000 would need 200, is held at 100, and each division then stands for 30 health.
        basicHealthSize = basicValue > 0 ? std::min(divisions, static_cast<float>(MaxDivisions)) * DividerWeight : 0.0F;
        if (backBar != nullptr) {
            backBar->SetSize({basicHealthSize, h});
            engine::Transform& t = backBar->GetTransform();
            engine::Vector3 at = t.LocalPosition();
            t.SetLocalPosition({-0.5F * basicHealthSize, at.y, at.z});
        }
    }
    // Health above the maximum or below 0 (received stats) fills the bar or empties it.
    const float ratio = basicValue > 0 ? static_cast<float>(value) / static_cast<float>(basicValue) : 0.0F;
    const float fill = std::clamp(ratio, 0.0F, 1.0F) * basicHealthSize;
    if (lifeBar != nullptr) {
        lifeBar->SetSize({fill, h});
    }
    // Full health shows no number, so a first call at the maximum only sets the starting value. A
    // drop from 100 to 70 of 100 shows -30 and plays the hit sound.
    if (value < basicValue && static_cast<float>(value) != lastValue) {
        float shown = static_cast<float>(value);
        bool gain = shown > lastValue;
        ShowText(std::abs(shown - lastValue), gain, gain ? HPIncrease : HpDecrease);
        if (!gain) {
            SoundCue::Play(SoundCue::Hit, HolderPosition(*this));
        }
        // Listeners run before lastValue is updated, so they still read the former health there.
        ChangeLife.Invoke();
    }
    lastValue = static_cast<float>(value);
}

void LifeBar::ShowText(float value, bool isPositive, engine::Color color) {
    KestuPoolManager* pool = KestuPoolManager::Main();
    if (pool == nullptr || PrefNumberHolder == nullptr) {
        return;
    }
    engine::SceneObject* parent = GetSceneObject().Parent();
    engine::Vector3 at = (parent != nullptr ? parent->GetTransform() : GetTransform()).Position();
    const double now = engine::Time::TimeSinceStart();
    std::array<char, 32> digits{};
    if (KestuPoolObject* previous = lastNumber_.Get()) {
        auto* number = previous->GetObjectType<IFloatingNumber>();
        // Pooled numbers are reused, so a live handle is not enough: the number must still be in
        // the showing stored after the last Activate here.
        if (number != nullptr && lastShowing_ != 0 && number->Showing() == lastShowing_ &&
            lastPositive_ == isPositive && now - lastShownAt_ <= static_cast<double>(MergeSeconds)) {
            lastSum_ += value;
            // Each merge restarts the window: while the number keeps showing, hits of 10 at 0, 0.5
            // and 1.0 seconds read -10, -20 and -30, although the first is over 0.6 seconds old.
            lastShownAt_ = now;
            previous->GetTransform().SetPosition(at);
            std::snprintf(digits.data(), digits.size(), "%s%.0f", isPositive ? "+" : "-",
                          static_cast<double>(lastSum_));
            number->Activate(digits.data(), color);
            // Activate has begun a new showing; without storing it, the next hit would not match
            // and would make a separate number.
            lastShowing_ = number->Showing();
            return;
        }
    }
    KestuPoolObject* instance = pool->Create(*PrefNumberHolder, at, engine::Quaternion::Identity());
    IFloatingNumber* number = instance != nullptr ? instance->GetObjectType<IFloatingNumber>() : nullptr;
    if (number == nullptr) {
        return;
    }
    std::snprintf(digits.data(), digits.size(), "%s%.0f", isPositive ? "+" : "-", static_cast<double>(value));
    number->Activate(digits.data(), color);
    lastNumber_ = engine::Handle<KestuPoolObject>(instance);
    lastShowing_ = number->Showing();
    lastSum_ = value;
    lastPositive_ = isPositive;
    lastShownAt_ = now;
}

void LifeBar::SetActive(bool active) { GetSceneObject().SetActive(active); }

void LifeBar::SetOpacity(float opacity) {
    for (engine::SpriteRenderer* r : {lifeBar, backBar}) {
        if (r != nullptr) {
            engine::Color c = r->GetColor();
            c.a = opacity;
            r->SetColor(c);
        }
    }
}
