#pragma once

#include "engine/render/FontLibrary.h"
#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"

#include <string>
#include <vector>

namespace engine {

// How a text was laid out in its box the last time it was drawn or asked for.
struct TextLayout {
    float fontSize = 0.0F; // in screen pixels
    std::vector<std::string> lines;
    Vector2 size;        // the block, in screen pixels
    bool shrunk = false; // drawn below its font size
    bool cut = false;    // ends in an ellipsis
};

// UTF-8 text in the element's rectangle. The font size is in canvas units and scales with the
// canvas; by default lines wrap at the rectangle's width, between words only. With best fit (the
// default) a text that does not fit its rectangle is drawn smaller, down to its least size, and
// what still does not fit there ends in an ellipsis; without wrapping (names) it stays one line.
// A scrolled text (an input field's) is drawn left-aligned, shifted by its scroll and clipped to
// its rectangle, when it is wider than the rectangle.
class Text : public Graphic {
public:
    // The least size as a share of the font size, unless a least size is set.
    static constexpr float DefaultMinScale = 0.6F;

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
    bool BestFit() const { return bestFit_; }
    void SetBestFit(bool value) { bestFit_ = value; }
    // In canvas units; 0 means DefaultMinScale of the font size.
    float MinFontSize() const { return minFontSize_ > 0.0F ? minFontSize_ : fontSize_ * DefaultMinScale; }
    void SetMinFontSize(float size) { minFontSize_ = size; }
    // In canvas units: how far an overlong single line is shifted left; negative: not scrolled.
    float Scroll() const { return scroll_; }
    void SetScroll(float offset) { scroll_ = offset; }

    // The size the text takes in canvas units, wrapped at `wrapWidth` (canvas units) when it
    // wraps and the width is positive.
    Vector2 PreferredSize(float wrapWidth = 0.0F) const;
    // The layout of the text in the frame's rectangle, as Draw draws it.
    const TextLayout& LayoutIn(const UiFrame& frame) const;

    void Draw(Renderer& renderer, const UiFrame& frame, float alpha) const override;

private:
    std::string text_;
    float fontSize_ = 32.0F;
    float minFontSize_ = 0.0F;
    float scroll_ = -1.0F;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool bold_ = false;
    bool wrap_ = true;
    bool bestFit_ = true;

    // The last layout and what it was made for, so a steady frame lays out nothing.
    struct Cache {
        bool valid = false;
        std::string text;
        int pixelSize = 0;
        int minPixelSize = 0;
        int boxWidth = 0;
        int boxHeight = 0;
        bool bold = false;
        bool wrap = false;
        bool bestFit = false;
        TextLayout layout;
        std::string joined;
        FittedText fitted; // kept, so that a new text is laid out into memory it already has
    };
    mutable Cache cache_;
};

} // namespace engine
