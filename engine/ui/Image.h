#pragma once

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

#include <string_view>

namespace engine {

class Sprite;

// Simple draws the whole sprite (sliced when it has a border); Filled draws the share
// `FillAmount` by the fill method.
enum class ImageType { Simple, Filled };

// A sprite (or, without one, a plain quad) in the element's rectangle, tinted by its colour.
class Image : public Graphic {
public:
    const Sprite* GetSprite() const { return sprite_; }
    void SetSprite(const Sprite* sprite) { sprite_ = sprite; }
    // The sprite of the shared registry at exactly `path`; when missing, false and the registry's
    // Missing placeholder (with an error line).
    bool SetSprite(std::string_view path);

    ImageType Type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    // Horizontal (origin 0 left, 1 right) or Radial360 (origin 0 bottom, 1 right, 2 top, 3 left).
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    float FillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

    void Draw(Renderer& renderer, const UiFrame& frame, float alpha) const override;
    bool Covers(const UiFrame& frame, float alpha, const Rect& screen) const override;

private:
    const Sprite* sprite_ = nullptr;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.0F;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
};

} // namespace engine
