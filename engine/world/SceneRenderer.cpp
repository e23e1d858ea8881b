#include "engine/world/SceneRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/ui/UiRenderer.h"
#include "engine/world/WorldPass.h"

namespace engine {

void SceneRenderer::Render(Scene& scene, Renderer& renderer) {
    // What a screen-covering graphic hides is not drawn: neither the graphics before it nor the world.
    int hidden = UiRenderer::HiddenGraphics(scene, renderer);
    if (hidden >= 0) {
        renderer.BeginCoveredFrame();
        UiRenderer::DrawCanvases(scene, renderer, hidden);
    } else {
        if (WorldPass::Prepare(scene, renderer)) {
            renderer.BeginCoveredFrame();
        } else {
            renderer.BeginFrame(UiRenderer::ClearColor());
        }
        WorldPass::DrawPrepared(renderer);
        UiRenderer::DrawCanvases(scene, renderer);
    }
    renderer.EndFrame();
}

} // namespace engine
