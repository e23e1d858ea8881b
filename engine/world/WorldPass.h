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
};

} // namespace engine
