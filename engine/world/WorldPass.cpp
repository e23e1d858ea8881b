/*
 * Lists the renderers to draw for one scene, sorts them, then draws them in a second step. Both
 * steps share one static state, so each Prepare replaces the result of the one before. The list
 * holds plain pointers, so its renderers must stay alive until DrawPrepared has run.
 */
#include "engine/world/WorldPass.h"

#include "engine/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/world/Camera.h"
#include "engine/world/SortingLayers.h"
#include "engine/world/WorldGizmos.h"
#include "engine/world/WorldRenderer.h"
#include "engine/world/WorldView.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace engine {
namespace {

struct Item {
    int rank;
    int order;
    std::uint64_t creation;
    WorldRenderer* renderer;

    // Creation indices differ between renderers, so no two items tie and the unstable std::sort
    // still gives a repeatable order.
    bool operator<(const Item& o) const {
        if (rank != o.rank) {
            return rank < o.rank;
        }
        if (order != o.order) {
            return order < o.order;
        }
        return creation < o.creation;
    }
};

struct Prepared {
    std::vector<Item> items;
    std::size_t first = 0; // the last item that covers the screen, else 0
    std::optional<WorldView> view;
};

Prepared& State() {
    static Prepared prepared;
    return prepared;
}

} // namespace

void WorldPass::Draw(const Scene& scene, Renderer& renderer) {
    Prepare(scene, renderer);
    DrawPrepared(renderer);
}

bool WorldPass::Prepare(const Scene& scene, const Renderer& renderer) {
    Prepared& state = State();
    state.items.clear();
    state.first = 0;
    // While the view is empty DrawPrepared does nothing, so an early return below leaves out the
    // gizmos too.
    state.view.reset();
    const Camera* camera = Camera::MainOf(scene);
    if (camera == nullptr || renderer.Width() <= 0 || renderer.Height() <= 0) {
        return false;
    }
    WorldView view = camera->ViewFor(static_cast<float>(renderer.Width()), static_cast<float>(renderer.Height()));
    state.view = view;
    std::vector<Item>& items = state.items;
    for (WorldRenderer* world : WorldRenderer::Enabled()) {
        if (&world->GetSceneObject().GetScene() != &scene) {
            continue;
        }
        bool visible = false;
        Scene::Guard("world renderer", [&] { visible = world->Prepare(view); });
        if (visible) {
            items.push_back(Item{SortingLayers::Rank(world->SortingLayerId()), world->SortingOrder(),
                                 world->CreationIndex(), world});
        }
    }
    std::sort(items.begin(), items.end());
    bool covered = false;
    // Searching from the front finds the last cover: with covers at 1 and 3 of five items, `first`
    // becomes 3 and only items 3 and 4 are drawn. `covered` is kept apart because `first` is also
    // 0 when nothing covers.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (items[i].renderer->CoversScreen()) {
            state.first = i;
            covered = true;
            break;
        }
    }
    return covered;
}

void WorldPass::DrawPrepared(Renderer& renderer) {
    Prepared& state = State();
    if (!state.view) {
        return;
    }
    for (std::size_t i = state.first; i < state.items.size(); ++i) {
        state.items[i].renderer->Draw(renderer);
    }
    WorldGizmos::Draw(*state.view, renderer);
}

} // namespace engine
