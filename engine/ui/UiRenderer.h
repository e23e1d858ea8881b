#pragma once

#include "engine/Math.h"

namespace engine {

class Renderer;
class Scene;

// The render pass of the UI: every active root canvas of the scene, by sorting order, each
// subtree parents first and siblings in order; each active, enabled Image and Text draws with
// its canvas groups' alpha.
class UiRenderer {
public:
    // A whole frame: clears to the clear colour, draws the canvases, ends the frame.
    static void Render(Scene& scene, Renderer& renderer);
    // Only the canvases, inside a frame the caller began (world drawing goes before them).
    // `covering` is HiddenGraphics' answer: the graphics before it are left out (-1: none is).
    static void DrawCanvases(const Scene& scene, Renderer& renderer, int covering = -1);
    // How many graphics in draw order come before the last one that covers the whole screen
    // opaquely: those, and the world under them, would not show. -1 when none covers it.
    static int HiddenGraphics(const Scene& scene, const Renderer& renderer);

    // Whether DrawCanvases keeps the graphics that did not change since the last frame, from the
    // one covering the screen on, in the renderer's screen layer (on by default).
    static bool LayerCache();
    static void SetLayerCache(bool enabled);

    // The colour behind everything.
    static Color ClearColor();
    static void SetClearColor(Color color);

private:
    // Draws the unchanged graphics from `first` on through the screen layer; returns the index of
    // the first graphic still to draw.
    static int DrawCachedLayer(const Scene& scene, Renderer& renderer, int first);
    template <typename Visit>
    static void ForEachGraphic(const Scene& scene, const Renderer& renderer, Visit&& visit);
};

} // namespace engine
