#include "app/RunTeardown.h"

#include "engine/Application.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// An exception that leaves the run still finds the scene emptied on its way out, while the
// process's statics are alive; left to the process's exit, the scene outlives what it uses.
TEST(RunTeardownTest, AnExceptionLeavingTheRunTearsTheSceneDown) {
    engine::Scene::ResetCurrent();
    engine::Application::ResetForTests();
    bool quitHookRan = false;
    engine::Application::AddQuitHook(engine::Application::QuitOrder::Game, [&quitHookRan] { quitHookRan = true; });
    try {
        RunTeardown teardown;
        engine::Scene::Current().CreateObject("Game");
        engine::Scene::Current().CreateObject("Canvas");
        throw std::runtime_error("the languages table is malformed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(engine::Scene::Current().RootCount(), 0U);
    EXPECT_TRUE(quitHookRan);
    engine::Application::ResetForTests();
}

TEST(RunTeardownTest, AnEndedRunTearsTheSceneDownToo) {
    engine::Scene::ResetCurrent();
    {
        RunTeardown teardown;
        engine::Scene::Current().CreateObject("Game");
    }
    EXPECT_EQ(engine::Scene::Current().RootCount(), 0U);
}

} // namespace
