#pragma once

#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

// UTF-8 text in the element's rectangle. The font size is in canvas units and scales with the
// canvas; by default lines wrap at the rectangle's width.
class Text : public Graphic {
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
    bool Bold() const { return bold_; }
    void SetBold(bool bold) { bold_ = bold; }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap) { wrap_ = wrap; }

    // The size the text takes in canvas units, wrapped at `wrapWidth` (canvas units) when it
    // wraps and the width is positive.
    Vector2 PreferredSize(float wrapWidth = 0.0F) const;

    void Draw(Renderer& renderer, const UiFrame& frame, float alpha) const override;

private:
    std::string text_;
    float fontSize_ = 32.0F;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool bold_ = false;
    bool wrap_ = true;
};

} // namespace engine
