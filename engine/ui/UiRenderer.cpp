#include "engine/ui/UiRenderer.h"

#include "engine/render/DrawMath.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTree.h"

namespace engine {
namespace {

Color& ClearSlot() {
    static Color clear = Color::Rgb(0x10, 0x14, 0x1C);
    return clear;
}

} // namespace

void UiRenderer::Render(Scene& scene, Renderer& renderer) {
    renderer.BeginFrame(ClearColor());
    DrawCanvases(scene, renderer);
    renderer.EndFrame();
}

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

void UiRenderer::DrawCanvases(const Scene& scene, Renderer& renderer, int skip) {
    int index = 0;
    ForEachGraphic(scene, renderer, [&](const Graphic& graphic, const UiFrame& frame, float alpha) {
        if (index++ >= skip) {
            graphic.Draw(renderer, frame, alpha);
        }
    });
}

int UiRenderer::HiddenGraphics(const Scene& scene, const Renderer& renderer) {
    Rect screen{0.0F, 0.0F, static_cast<float>(renderer.Width()), static_cast<float>(renderer.Height())};
    int index = 0;
    int hidden = -1;
    ForEachGraphic(scene, renderer, [&](const Graphic& graphic, const UiFrame& frame, float alpha) {
        if (graphic.Covers(frame, alpha, screen)) {
            hidden = index;
        }
        ++index;
    });
    return hidden;
}

Color UiRenderer::ClearColor() { return ClearSlot(); }

void UiRenderer::SetClearColor(Color color) { ClearSlot() = color; }

} // namespace engine
