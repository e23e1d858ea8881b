/*
 * Draws the UI's graphics in tree order and, when one of them covers the screen opaquely, keeps
 * the unchanged run that starts with it in the renderer's screen layer. HiddenGraphics finds the
 * index of that graphic and DrawCanvases starts from it. The cached path first draws each graphic
 * into a hasher, compares the numbers with the history of the last cached call, and redraws the
 * layer only when its content key differs. An index names the same graphic in these walks because
 * they share ForEachGraphic, so the scene must not change between HiddenGraphics and DrawCanvases.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/render/DrawMath.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTree.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// A static inside a function is built on the first call, so the colour is ready however early a
// caller asks for it.
Color& ClearSlot() {
    static Color clear = Color::Rgb(0x10, 0x14, 0x1C);
    return clear;
}

bool& LayerCacheSlot() {
    static bool enabled = true;
    return enabled;
}

// Never equal from one frame to the next: a graphic that leaves a clip open.
constexpr std::uint64_t kUnstable = 0;

// Draws nothing: folds every call a graphic makes into one number, so that two frames whose
// graphic makes the same calls give the same number.
class DrawHasher final : public Renderer {
public:
    // The real renderer is only asked for its size and text measures, so a graphic that lays
    // itself out from them makes the same calls here as on the screen.
    explicit DrawHasher(Renderer& real) : real_(real) {}

    // The number of the graphic drawn since the last call.
    std::uint64_t Take() {
        // A hash that happens to be 0 becomes 1, which keeps 0 free to mean unstable. The depth is
        // not reset here, so a clip left open also marks the graphics after it unstable until it
        // is popped.
        std::uint64_t value = depth_ != 0 ? kUnstable : (hash_ == kUnstable ? 1 : hash_);
        hash_ = Seed;
        return value;
    }

    int Width() const override { return real_.Width(); }
    int Height() const override { return real_.Height(); }
    void BeginFrame(Color) override {}
    void EndFrame() override {}
    void FillRect(const Rect& rect, Color color) override {
        Mix(1);
        Mix(rect);
        Mix(color);
    }
    void FillRoundedRect(const Rect& rect, float radius, Color color) override {
        Mix(2);
        Mix(rect);
        Mix(radius);
        Mix(color);
    }
    void DrawSprite(const SpriteDraw& d) override {
        Mix(3);
        // The address alone would miss a sprite that changes in place, so its version is mixed in
        // next to it.
        Mix(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(d.sprite)));
        Mix(d.sprite != nullptr ? d.sprite->Version() : 0U);
        Mix(d.rect);
        Mix(d.color);
        Mix(d.rotation);
        Mix(d.pivotX);
        Mix(d.pivotY);
        Mix(static_cast<std::uint64_t>(d.fillMethod));
        Mix(d.fillAmount);
        Mix(static_cast<std::uint64_t>(d.fillOrigin));
        Mix(d.fillClockwise ? 1U : 0U);
        Mix(d.borderScale);
        Mix(d.useBorder ? 1U : 0U);
        Mix(d.source);
        Mix((d.flipX ? 1U : 0U) | (d.flipY ? 2U : 0U));
    }
    void DrawLine(float x0, float y0, float x1, float y1, float width, Color color) override {
        Mix(4);
        Mix(x0);
        Mix(y0);
        Mix(x1);
        Mix(y1);
        Mix(width);
        Mix(color);
    }
    void FillCircle(float cx, float cy, float radius, Color color) override {
        Mix(5);
        Mix(cx);
        Mix(cy);
        Mix(radius);
        Mix(color);
    }
    void StrokeCircle(float cx, float cy, float radius, float thickness, Color color) override {
        Mix(6);
        Mix(cx);
        Mix(cy);
        Mix(radius);
        Mix(thickness);
        Mix(color);
    }
    void DrawText(std::string_view text, const Rect& rect, const TextStyle& style) override {
        Mix(7);
        Mix(text.size());
        for (char c : text) {
            Mix(static_cast<unsigned char>(c));
        }
        Mix(rect);
        Mix(style.fontSize);
        Mix(style.color);
        Mix((style.bold ? 1U : 0U) | (style.wrap ? 2U : 0U));
        Mix(static_cast<std::uint64_t>(style.alignment));
    }
    TextSize MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) override {
        return real_.MeasureText(text, style, wrapWidth);
    }
    void PushClip(const Rect& rect) override {
        Mix(8);
        Mix(rect);
        ++depth_;
    }
    void PopClip() override {
        Mix(9);
        --depth_;
    }

private:
    static constexpr std::uint64_t Seed = 0xcbf29ce484222325ULL;

    void Mix(std::uint64_t v) {
        // Each step feeds the previous hash back in, so the order of the calls counts as well as
        // their values. The number that starts each drawing call tells apart two shapes with the
        // same arguments.
        hash_ ^= v + 0x9e3779b97f4a7c15ULL + (hash_ << 6) + (hash_ >> 2);
        hash_ *= 0x100000001b3ULL;
    }
    void Mix(int v) { Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
    void Mix(unsigned v) { Mix(static_cast<std::uint64_t>(v)); }
    // Hashes the bits, not the value: 0.0 and -0.0 count as a change, which costs a redraw but
    // never shows an old picture.
    void Mix(float v) { Mix(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
    void Mix(const Rect& r) {
        Mix(r.x);
        Mix(r.y);
        Mix(r.width);
        Mix(r.height);
    }
    void Mix(Color c) {
        Mix(c.r);
        Mix(c.g);
        Mix(c.b);
        Mix(c.a);
    }

    Renderer& real_;
    std::uint64_t hash_ = Seed;
    int depth_ = 0;
};

} // namespace

// Passes no covering graphic, so every visible graphic is drawn directly and the screen layer is
// not used.
void UiRenderer::Render(Scene& scene, Renderer& renderer) {
    renderer.BeginFrame(ClearColor());
    DrawCanvases(scene, renderer);
    renderer.EndFrame();
}

// Defines the index the other methods count by. A group alpha of 0 or less and disabled graphics
// take no index, while an object with two enabled graphics takes two.
template <typename Visit>
void UiRenderer::ForEachGraphic(const Scene& scene, const Renderer& renderer, Visit&& visit) {
    UiTree::ForEach(scene, static_cast<float>(renderer.Width()), static_cast<float>(renderer.Height()),
                    [&visit](const SceneObject& object, const UiFrame& frame, const UiGroupState& state) {
                        if (!object.HasComponentKind(ComponentKind::Graphic) || state.alpha <= 0.0F) {
                            return;
                        }
                        for (const auto& component : object.Components()) {
                            if (component->Is(ComponentKind::Graphic) && component->IsActiveAndEnabled()) {
                                visit(*static_cast<const Graphic*>(component.get()), frame, state.alpha);
                            }
                        }
                    });
}

void UiRenderer::DrawCanvases(const Scene& scene, Renderer& renderer, int covering) {
    // Only a layer that starts with a graphic covering the screen is opaque.
    int skip = covering < 0 ? 0 : LayerCacheSlot() ? DrawCachedLayer(scene, renderer, covering) : covering;
    int index = 0;
    ForEachGraphic(scene, renderer, [&](const Graphic& graphic, const UiFrame& frame, float alpha) {
        if (index++ >= skip) {
            graphic.Draw(renderer, frame, alpha);
        }
    });
}

// With `first` = 3 and graphics 3 to 7, of which only 6 changed, the unchanged run is 3 to 5:
// these come from the layer and 6 is returned. The caller then draws 6 and 7 directly.
int UiRenderer::DrawCachedLayer(const Scene& scene, Renderer& renderer, int first) {
    // Swapped with the renderer's history below, so the two buffers take turns and a steady frame
    // needs no new storage.
    static std::vector<std::uint64_t> hashes;
    hashes.clear();
    DrawHasher hasher(renderer);
    int index = 0;
    ForEachGraphic(scene, renderer, [&](const Graphic& graphic, const UiFrame& frame, float alpha) {
        if (index++ >= first) {
            graphic.Draw(hasher, frame, alpha);
            hashes.push_back(hasher.Take());
        }
    });
    // The layer starts with the graphic that covers the screen opaquely, so it is opaque and
    // copying it gives the picture that drawing its graphics would.
    std::vector<std::uint64_t>& last = renderer.LayerHistory();
    std::size_t same = 0;
    // The key starts from `first`, so that equal graphics starting at another index do not pass
    // for the same layer.
    std::uint64_t content = 0x84222325cbf29ce4ULL ^ static_cast<std::uint64_t>(first);
    // Stops at the first difference even if later graphics are unchanged: they lie over the
    // changed one and must be drawn after it. An empty history gives a run of 0.
    while (same < hashes.size() && same < last.size() && hashes[same] == last[same] && hashes[same] != kUnstable) {
        content = (content ^ hashes[same]) * 0x100000001b3ULL + same;
        ++same;
    }
    // Must come before the early return, or the history would stay behind and the next frame would
    // compare with an older one.
    last.swap(hashes);
    // One graphic alone costs as much to copy as to draw.
    if (same < 2) {
        return first;
    }
    int end = first + static_cast<int>(same);
    // The key stands for the whole run, so a run that grew, shrank or changed is drawn anew, while
    // an equal one is only copied to the screen.
    if (renderer.LayerContent() != content) {
        renderer.BeginLayer();
        index = 0;
        ForEachGraphic(scene, renderer, [&](const Graphic& graphic, const UiFrame& frame, float alpha) {
            if (index >= first && index < end) {
                graphic.Draw(renderer, frame, alpha);
            }
            ++index;
        });
        renderer.EndLayer(content);
        if (renderer.LayerContent() == 0) {
            return end; // drawn on the screen itself
        }
    }
    renderer.DrawLayer();
    return end;
}

bool UiRenderer::LayerCache() { return LayerCacheSlot(); }

void UiRenderer::SetLayerCache(bool enabled) { LayerCacheSlot() = enabled; }

int UiRenderer::HiddenGraphics(const Scene& scene, const Renderer& renderer) {
    Rect screen{0.0F, 0.0F, static_cast<float>(renderer.Width()), static_cast<float>(renderer.Height())};
    int index = 0;
    int hidden = -1;
    ForEachGraphic(scene, renderer, [&](const Graphic& graphic, const UiFrame& frame, float alpha) {
        if (graphic.Covers(frame, alpha, screen)) {
            // Later finds overwrite earlier ones: if graphics 2 and 5 both cover the screen, the
            // answer is 5. An answer of 0 still means covered, with no graphic before it, so
            // callers must test for a negative value and not for 0.
            hidden = index;
        }
        ++index;
    });
    return hidden;
}

Color UiRenderer::ClearColor() { return ClearSlot(); }

void UiRenderer::SetClearColor(Color color) { ClearSlot() = color; }

} // namespace engine
