#include "battle/view/LifeBar.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/world/SpriteRenderer.h"

#include <cmath>

void LifeBar::SetProgress(int value, int basicValue) {
    float h = lifeBar != nullptr ? lifeBar->Size().y : 0.0F;
    if (basicValue != basicHealthValue) {
        basicHealthValue = basicValue;
        // A maximum of 0 or less (stored rows, received stats) shows an empty bar.
        basicHealthSize =
            basicValue > 0 ? std::ceil(static_cast<float>(basicValue) / HitPointsPerDivision) * DividerWeight : 0.0F;
        if (backBar != nullptr) {
            backBar->SetSize({basicHealthSize, h});
            engine::Transform& t = backBar->GetTransform();
            engine::Vector3 at = t.LocalPosition();
            t.SetLocalPosition({-0.5F * basicHealthSize, at.y, at.z});
        }
    }
    float fill = basicValue > 0 ? static_cast<float>(value) / static_cast<float>(basicValue) * basicHealthSize : 0.0F;
    if (lifeBar != nullptr) {
        lifeBar->SetSize({fill, h});
    }
    // The floating numbers of the difference belong to the number pool; the bar only signals.
    if (value < basicValue && static_cast<float>(value) != lastValue) {
        ChangeLife.Invoke();
    }
    lastValue = static_cast<float>(value);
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
