#include "engine/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Made before the application state, so destroyed after it: like a scene component whose
// OnDestroy runs during static destruction and takes its quit hook back.
struct LateHookOwner {
    int id = 0;
    ~LateHookOwner() {
        if (id != 0) {
            engine::Application::RemoveQuitHook(id);
        }
    }
} lateHookOwner;

TEST(ApplicationTest, AHookMayBeRemovedDuringStaticDestruction) {
    lateHookOwner.id = engine::Application::AddQuitHook(engine::Application::QuitOrder::Game, [] {});
    SUCCEED(); // the check is the sanitizer build's clean exit
}

TEST(ApplicationTest, QuitHooksRunOnceInOrder) {
    engine::Application::ResetForTests();
    std::vector<std::string> calls;
    engine::Application::AddQuitHook(engine::Application::QuitOrder::Network, [&] { calls.push_back("network"); });
    engine::Application::AddQuitHook(engine::Application::QuitOrder::Game, [&] { calls.push_back("game"); });
    int removed = engine::Application::AddQuitHook(engine::Application::QuitOrder::Game, [&] { calls.push_back("x"); });
    engine::Application::RemoveQuitHook(removed);
    engine::Application::Quit();
    engine::Application::Quit();
    EXPECT_EQ(calls, (std::vector<std::string>{"game", "network"}));
}

} // namespace
