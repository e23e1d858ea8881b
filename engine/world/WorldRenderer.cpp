#include "engine/world/WorldRenderer.h"

#include "engine/world/SortingLayers.h"

namespace engine {
namespace {

std::uint64_t NextCreationIndex() {
    static std::uint64_t next = 0;
    return next++;
}

} // namespace

WorldRenderer::WorldRenderer() : creationIndex_(NextCreationIndex()) {}

WorldRenderer::~WorldRenderer() { Leave(); }

std::vector<WorldRenderer*>& WorldRenderer::List() {
    // Never destroyed: renderers of a scene torn down during static destruction still leave it.
    static auto* renderers = new std::vector<WorldRenderer*>();
    return *renderers;
}

const std::vector<WorldRenderer*>& WorldRenderer::Enabled() { return List(); }

const std::string& WorldRenderer::SortingLayerName() const { return SortingLayers::NameOf(sortingLayerId_); }

void WorldRenderer::SetSortingLayerName(std::string_view name) { sortingLayerId_ = SortingLayers::IdOf(name); }

void WorldRenderer::OnEnable() {
    if (!listed_) {
        listIndex_ = List().size();
        List().push_back(this);
        listed_ = true;
    }
}

void WorldRenderer::OnDisable() { Leave(); }

void WorldRenderer::Leave() {
    if (!listed_) {
        return;
    }
    // Swap-remove: the pass sorts anyway, so the list's order does not matter.
    std::vector<WorldRenderer*>& list = List();
    WorldRenderer* last = list.back();
    list[listIndex_] = last;
    last->listIndex_ = listIndex_;
    list.pop_back();
    listed_ = false;
}

} // namespace engine
