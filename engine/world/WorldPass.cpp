/*
 * Draws one scene's world in two sweeps. The first prepares every enabled renderer of the scene
 * and collects the visible ones with their sort keys; the second draws them in sorted order, and
 * the gizmos follow on top. Prepare must run before Draw on each renderer, because Draw uses what
 * Prepare stored.
 */
#include "engine/world/WorldPass.h"

#include "engine/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/world/Camera.h"
#include "engine/world/SortingLayers.h"
#include "engine/world/WorldGizmos.h"
#include "engine/world/WorldRenderer.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

struct Item {
    int rank;
    int order;
    std::uint64_t creation;
    WorldRenderer* renderer;

    bool operator<(const Item& o) const {
        if (rank != o.rank) {
            return rank < o.rank;
        }
        if (order != o.order) {
            return order < o.order;
        }
        // std::sort is not stable, so this unique index is what keeps renderers of equal rank and
        // order from swapping places between frames.
        return creation < o.creation;
    }
};

std::vector<Item>& Items() {
    static std::vector<Item> items;
    return items;
}

} // namespace

void WorldPass::Draw(const Scene& scene, Renderer& renderer) {
    const Camera* camera = Camera::MainOf(scene);
    if (camera == nullptr || renderer.Width() <= 0 || renderer.Height() <= 0) {
        return;
    }
    WorldView view = camera->ViewFor(static_cast<float>(renderer.Width()), static_cast<float>(renderer.Height()));
    std::vector<Item>& items = Items();
    // Clearing keeps the vector's capacity for the next frame.
    items.clear();
    for (WorldRenderer* world : WorldRenderer::Enabled()) {
        if (&world->GetSceneObject().GetScene() != &scene) {
            continue;
        }
        // Stays false unless Prepare returns true, so a renderer that fails there is not drawn.
        bool visible = false;
        Scene::Guard("world renderer", [&] { visible = world->Prepare(view); });
        if (visible) {
            items.push_back(Item{SortingLayers::Rank(world->SortingLayerId()), world->SortingOrder(),
                                 world->CreationIndex(), world});
        }
    }
    std::sort(items.begin(), items.end());
    for (const Item& item : items) {
        item.renderer->Draw(renderer);
    }
    WorldGizmos::Draw(view, renderer);
}

} // namespace engine
