/*
 * Records the object's world positions in a ring buffer and rebuilds the line from them each
 * frame. LateUpdate adds a sample when one is due, drops those older than Time, then writes the
 * rest, oldest first, to the line renderer. The valid samples are the count entries starting at
 * first, wrapping at Capacity.
 */
#include "weapons/effects/TrailRenderer.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/world/LineRenderer.h"

// Uses the line renderer already on the object and adds one only when there is none.
void TrailRenderer::Awake() {
    engine::LineRenderer* renderer = GetComponent<engine::LineRenderer>();
    if (renderer == nullptr) {
        renderer = GetSceneObject().AddComponent<engine::LineRenderer>();
    }
    line = engine::Handle<engine::LineRenderer>(renderer);
}

void TrailRenderer::LateUpdate() {
    const double now = engine::Time::TimeSinceStart();
    const engine::Vector2 head = GetTransform().Position().XY();
    // A point at most every 1/30 s keeps the ring within its capacity over two seconds.
    const bool fresh = count == 0 || now - points[(first + count - 1) % Capacity].time >= 1.0 / 30.0;
    if (fresh) {
        // A full ring gives up its oldest sample first, so a Time too long for Capacity shortens
        // the trail instead of overrunning the array.
        if (count == Capacity) {
            first = (first + 1) % Capacity;
            --count;
        }
        points[(first + count) % Capacity] = {head, now};
        ++count;
    }
    while (count > 0 && now - points[first].time > static_cast<double>(Time)) {
        first = (first + 1) % Capacity;
        --count;
    }
    engine::LineRenderer* renderer = line.Get();
    // Checked only after the samples are updated, so PointCount stays right without a renderer.
    if (renderer == nullptr) {
        return;
    }
    renderer->SetWidth(Width);
    renderer->SetColor(Color);
    if (Time <= 0.0F || count == 0) {
        renderer->SetPositionCount(0);
        return;
    }
    renderer->SetPositionCount(static_cast<int>(count) + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Vector2 p = points[(first + i) % Capacity].position;
        // Samples are kept in world space but handed over in the object's local space, so they
        // must be converted again each frame; otherwise the whole trail would move along with the
        // object.
        renderer->SetPosition(static_cast<int>(i), GetTransform().InverseTransformPoint({p.x, p.y, 0.0F}));
    }
    // The extra last point is the object's own origin, which joins the line to the object between
    // two samples.
    renderer->SetPosition(static_cast<int>(count), {0.0F, 0.0F, 0.0F});
}
