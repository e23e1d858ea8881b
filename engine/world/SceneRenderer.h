#pragma once

namespace engine {

class Renderer;
class Scene;

// A whole frame of a scene: clears to the UI's clear colour, draws the world, then the canvases
// over it, and ends the frame. What cannot show is left out: under a graphic that covers the whole
// screen opaquely, the world, the graphics before it and the clear; under a world renderer that
// does (the arena's ground), the clear and the renderers before it. The window, the offscreen
// screenshots and headless runs all draw through it.
class SceneRenderer {
public:
    static void Render(Scene& scene, Renderer& renderer);
};

} // namespace engine
