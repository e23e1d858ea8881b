#pragma once

namespace engine {

class Renderer;
class Scene;

// The world part of a frame, drawn before the UI inside a frame the caller began: the enabled
// world renderers of the scene on screen for its main camera, back to front (sorting layer rank,
// then order, then creation), then the frame's gizmos. Nothing without a camera. Its buffers are
// kept from frame to frame, so a steady frame allocates nothing. Main thread.
class WorldPass {
public:
    static void Draw(const Scene& scene, Renderer& renderer);

    // Draw in two steps, so that the frame can be begun in between: Prepare culls and sorts the
    // renderers and tells whether one of them covers the whole screen opaquely (then what is under
    // it, the clear included, need not be drawn); DrawPrepared draws from the last such renderer on.
    static bool Prepare(const Scene& scene, const Renderer& renderer);
    static void DrawPrepared(Renderer& renderer);
};

} // namespace engine
