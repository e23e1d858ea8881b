/*
 * Ends a run in order from a destructor and catches what the shutdown steps throw, since an
 * exception leaving a destructor would end the process.
 */
#include "app/RunTeardown.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TaskPool.h"
#include "engine/Trace.h"
#include "engine/audio/AudioBackend.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"

#include <exception>
#include <string>

RunTeardown::~RunTeardown() {
    try {
        engine::Application::Quit();
        engine::TaskPool::Shutdown();
        engine::Scene::Current().Clear();
        Game::Shutdown();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Shutdown: ") + e.what());
    } catch (...) {
        engine::Log::Error("Shutdown: unknown error");
    }
    // Done even after a failure above: the active renderer and mixer belong to RunGame and are
    // destroyed soon after.
    engine::Renderer::SetActive(nullptr);
    engine::AudioBackend::SetActive(nullptr);
    engine::Trace::Close();
}
