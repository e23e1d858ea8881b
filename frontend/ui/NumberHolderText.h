#pragma once

#include "battle/view/IFloatingNumber.h"
#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <string>

namespace engine {
class Animator;
class SceneObject;
class TextMesh;
} // namespace engine

class KestuPoolObject;

// A pooled floating number over a life bar: its animator's one state raises and fades the text;
// once that state has played through (or the object is switched off mid-play) the number goes back
// to the scene-object pool, once per Activate.
class NumberHolderText final : public engine::Component, public IFloatingNumber {
public:
    // The animator's state that shows a number.
    static constexpr const char* ShowState = "Show";

    std::string Layer;
    int LayerOrder = 0;
    engine::Animator* Animation = nullptr;
    engine::TextMesh* text = nullptr;
    // A dark copy behind the text so it reads on any floor; may be absent.
    engine::TextMesh* backing = nullptr;
    bool isActive = false;

    KestuPoolObject* PoolObject() const;

    void Activate(const std::string& value, engine::Color color) override;
    std::uint64_t Showing() const override { return isActive ? showing_ : 0; }
    // The pose at a point of the show (0..1): risen by `Rise` on a slowing curve, fading after `FadeFrom`.
    void Pose(float normalizedTime);

    float Rise = 0.9F;
    float FadeFrom = 0.45F;

    // The template under the life bar's name in the effects folder: a pooled root with the number,
    // its animator (a one-second "Show") and the two texts.
    static void Build(engine::SceneObject& root);
    static void Register();

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Finish();

    engine::Color color_ = engine::Color::White();
    std::uint64_t showing_ = 0;
    engine::Vector3 textStart_;
    float backingAlpha_ = 1.0F;
};
