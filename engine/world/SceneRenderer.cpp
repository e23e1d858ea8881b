/*
 * Brackets one frame: the world pass must run before the canvases, because what is drawn later
 * covers what is already there.
 */
#include "engine/world/SceneRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/ui/UiRenderer.h"
#include "engine/world/WorldPass.h"

namespace engine {

void SceneRenderer::Render(Scene& scene, Renderer& renderer) {
    renderer.BeginFrame(UiRenderer::ClearColor());
    WorldPass::Draw(scene, renderer);
    UiRenderer::DrawCanvases(scene, renderer);
    renderer.EndFrame();
}

} // namespace engine
