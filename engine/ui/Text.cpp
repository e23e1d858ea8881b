/*
 * Measures text in canvas units and draws it in screen pixels, using the same string, boldness and
 * wrap setting for both.
 */
#include "engine/ui/Text.h"

#include "engine/render/DrawMath.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiLayout.h"

#include <cmath>

namespace engine {

Vector2 Text::PreferredSize(float wrapWidth) const {
    // Zero means no wrapping, so a narrow positive width is kept at 1 or more: 0.4 floors to 0 and
    // becomes 1.
    int wrap = wrap_ && wrapWidth > 0.0F ? std::max(1, static_cast<int>(std::floor(wrapWidth))) : 0;
    TextSize size = FontLibrary::Shared().Measure(text_, static_cast<int>(std::lround(fontSize_)), bold_, wrap);
    return Vector2(static_cast<float>(size.width), static_cast<float>(size.height));
}

void Text::Draw(Renderer& renderer, const UiFrame& frame, float alpha) const {
    if (text_.empty()) {
        return;
    }
    TextStyle style;
    // The stored size is in canvas units: 32 at a pixel scale of 1.5 is drawn at 48.
    style.fontSize = fontSize_ * frame.PixelScale();
    style.color = WithAlphaScaled(GetColor(), alpha);
    style.bold = bold_;
    style.alignment = alignment_;
    style.wrap = wrap_;
    renderer.DrawText(text_, frame.ScreenRect(), style);
}

} // namespace engine
