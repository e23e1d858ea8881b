#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Renderer;
class WorldView;

// Base of everything the world pass draws: a sorting layer and an order within it. The pass
// draws back to front by layer rank, then order, then creation. Enabled renderers on active
// objects take part; each one is culled to the camera by the bounds it prepares.
class WorldRenderer : public Component {
public:
    WorldRenderer();
    ~WorldRenderer() override;

    int SortingLayerId() const { return sortingLayerId_; }
    void SetSortingLayerId(int id) { sortingLayerId_ = id; }
    const std::string& SortingLayerName() const;
    void SetSortingLayerName(std::string_view name);
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Grows with every renderer made: the last tie-break of the draw order.
    std::uint64_t CreationIndex() const { return creationIndex_; }

    // Computes this frame's screen geometry for `view`; false when nothing of it is on screen.
    virtual bool Prepare(const WorldView& view) = 0;
    // Draws what the last Prepare computed.
    virtual void Draw(Renderer& renderer) const = 0;
    // After Prepare: whether the drawing paints every pixel of the screen opaquely, so that
    // nothing drawn before it shows.
    virtual bool CoversScreen() const { return false; }

    // The renderers taking part now, in no particular order.
    static const std::vector<WorldRenderer*>& Enabled();

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    static std::vector<WorldRenderer*>& List();
    void Leave();

    int sortingLayerId_ = 0;
    int sortingOrder_ = 0;
    std::uint64_t creationIndex_;
    std::size_t listIndex_ = 0;
    bool listed_ = false;
};

} // namespace engine
