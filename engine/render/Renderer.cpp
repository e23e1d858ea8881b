/*
 * Keeps the process-wide pointer to the active renderer, with a shared null renderer answering
 * while none is set, and measures text through the shared font library alone, so a backend needs
 * no drawing surface for it.
 */
#include "engine/render/Renderer.h"

#include "engine/render/FontLibrary.h"
#include "engine/render/NullRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Renderer*& ActiveSlot() {
    static Renderer* active = nullptr;
    return active;
}

} // namespace

TextSize Renderer::MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) {
    int pixelSize = static_cast<int>(std::lround(style.fontSize));
    // Zero stands for no wrapping, so a wrapping style is kept at 1 or more.
    int wrap = style.wrap ? std::max(1, static_cast<int>(std::floor(wrapWidth))) : 0;
    return FontLibrary::Shared().Measure(text, pixelSize, style.bold, wrap);
}

Renderer& Renderer::Active() {
    static NullRenderer fallback;
    Renderer* active = ActiveSlot();
    return active != nullptr ? *active : fallback;
}

void Renderer::SetActive(Renderer* renderer) { ActiveSlot() = renderer; }

} // namespace engine
