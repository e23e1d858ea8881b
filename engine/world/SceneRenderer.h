#pragma once

namespace engine {

class Renderer;
class Scene;

// A whole frame of a scene: clears to the UI's clear colour, draws the world, then the canvases
// over it, and ends the frame; when a graphic covers the whole screen opaquely, what it hides (the
// world and the graphics before it) is left out, and so is the clear. The window, the offscreen
// screenshots and headless runs all draw through it.
class SceneRenderer {
public:
    static void Render(Scene& scene, Renderer& renderer);
};

} // namespace engine
