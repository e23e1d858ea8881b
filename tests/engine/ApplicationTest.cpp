#include "engine/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
