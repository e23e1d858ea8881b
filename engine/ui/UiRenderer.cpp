/*
 * Draws a scene's UI by walking the tree and letting each graphic draw itself with its frame and
 * group alpha. Render wraps that pass in a full frame, while DrawCanvases alone expects the
 * renderer to be inside a begun frame. The clear colour is one value shared by all renderers and
 * read at the start of each Render.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/render/DrawMath.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTree.h"

namespace engine {
namespace {

Color& ClearSlot() {
    // A local static is built on first use, so the colour can be set or read even during static
    // initialisation. Returning a reference lets SetClearColor write to it.
    static Color clear = Color::Rgb(0x10, 0x14, 0x1C);
    return clear;
}

} // namespace

void UiRenderer::Render(Scene& scene, Renderer& renderer) {
    renderer.BeginFrame(ClearColor());
    DrawCanvases(scene, renderer);
    renderer.EndFrame();
}

void UiRenderer::DrawCanvases(const Scene& scene, Renderer& renderer) {
    // Later draws cover earlier ones, so the walk order is also the stacking order.
    UiTree::ForEach(scene, static_cast<float>(renderer.Width()), static_cast<float>(renderer.Height()),
                    [&renderer](const SceneObject& object, const UiFrame& frame, const UiGroupState& state) {
                        // A fully transparent group draws nothing, so its components are not
                        // visited.
                        if (!object.HasComponentKind(ComponentKind::Graphic) || state.alpha <= 0.0F) {
                            return;
                        }
                        for (const auto& component : object.Components()) {
                            if (component->Is(ComponentKind::Graphic) && component->IsActiveAndEnabled()) {
                                static_cast<const Graphic*>(component.get())->Draw(renderer, frame, state.alpha);
                            }
                        }
                    });
}

Color UiRenderer::ClearColor() { return ClearSlot(); }

void UiRenderer::SetClearColor(Color color) { ClearSlot() = color; }

} // namespace engine
