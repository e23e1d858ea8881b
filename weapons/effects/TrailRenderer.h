#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

#include <array>
#include <cstddef>

namespace engine {
class LineRenderer;
}

// A trail behind a moving object: the positions of the last `Time` seconds, drawn through the
// line renderer on the same object. Time may change every frame; 0 draws nothing. The state is
// the same headless.
class TrailRenderer : public engine::Component {
public:
    static constexpr std::size_t Capacity = 64;

    float Time = 0.5F;
    float Width = 0.3F;
    engine::Color Color{1.0F, 1.0F, 1.0F, 1.0F};

    // The points kept now (the head included).
    std::size_t PointCount() const { return count; }
    void Clear() { count = 0; }

protected:
    void Awake() override;
    void OnEnable() override { Clear(); }
    void LateUpdate() override;

private:
    struct Point {
        engine::Vector2 position;
        double time = 0.0;
    };

    std::array<Point, Capacity> points{};
    std::size_t first = 0;
    std::size_t count = 0;
    engine::Handle<engine::LineRenderer> line;
};
