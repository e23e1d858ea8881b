#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <string>

namespace engine {
class TextMesh;
}

class KestuPoolObject;

// A pooled floating number in the world: it rises and fades once per Activate, then goes back to
// the scene-object pool by itself (also when its object is switched off while it plays).
class NumberHolderText final : public engine::Component {
public:
    std::string Layer;
    int LayerOrder = 0;
    engine::TextMesh* text = nullptr;
    // A dark copy behind the text (a child of its object) so it reads on any floor; may be absent.
    engine::TextMesh* backing = nullptr;
    // Seconds of one play, how far the text rises in it and where the fade begins (0..1).
    float Duration = 1.0F;
    float Rise = 0.9F;
    float FadeFrom = 0.45F;
    bool isActive = false;

    KestuPoolObject* PoolObject() const;

    void Activate(const std::string& value, engine::Color color);
    // The play's progress, 0 at Activate and 1 once it has played through.
    float NormalizedTime() const { return Duration > 0.0F ? elapsed_ / Duration : 1.0F; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Pose();
    void Finish();

    float elapsed_ = 0.0F;
    engine::Color color_ = engine::Color::White();
    engine::Vector3 textStart_;
    float backingAlpha_ = 1.0F;
};
