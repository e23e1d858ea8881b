/*
 * Draws a scene into a temporary offscreen renderer and saves the result as a PNG. Exceptions are
 * logged and become false; SavePng's own result is passed on unchanged.
 */
#include "engine/ui/Screenshot.h"

#include "engine/Log.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/world/SceneRenderer.h"

#include <exception>

namespace engine {

bool Screenshot::Save(Scene& scene, const std::filesystem::path& file, int width, int height) {
    try {
        OffscreenRenderer offscreen(width, height);
        SceneRenderer::Render(scene, offscreen);
        return offscreen.SavePng(file);
    } catch (const std::exception& error) {
        Log::Warning("Cannot take screenshot " + file.string() + ": " + error.what());
        return false;
    }
}

} // namespace engine
