// The running game idling in its menus must not touch the heap frame after frame.
#include "tests/support/AllocationHook.h"

#include "app/MainScene.h"
#include "engine/Application.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/UiRenderer.h"
#include "game/Game.h"
#include "game/ILobbyLink.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Compared with the worst single frame, not an average, so one allocation in one measured frame
// fails the test.
constexpr long long IdleMenuFrameBudget = 0;

// A lobby that is there and lists rooms, so the menus idle without sockets or timeouts.
class ConnectedLobby final : public ILobbyLink {
public:
    LinkState State() const override { return LinkState::Connected; }
    // Hands the change out once: the first call returns Connected, later ones nullopt, while State
    // keeps answering Connected.
    std::optional<LinkState> TakeStateChange() override {
        if (reported_) {
            return std::nullopt;
        }
        reported_ = true;
        return LinkState::Connected;
    }
    void Connect() override {}
    void RequestGameRoom() override {}
    bool IsRoomsListAvailable() const override { return true; }
    GameRoomProperties GetRoom(int) const override { return {}; }

private:
    bool reported_ = false;
};

class MenuAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::Log::SetEchoToStderr(false);
        // The process id keeps test processes running side by side out of each other's directory;
        // remove_all then clears what an earlier process with the same id may have left.
        dataDir_ = std::filesystem::temp_directory_path() / ("bugarena-menu-allocations-" + std::to_string(getpid()));
        std::filesystem::remove_all(dataDir_);
        engine::Application::ResetForTests();
        engine::Application::SetPersistentDataPath(dataDir_);
        Game::SetLobbyLinkFactory([] { return std::make_unique<ConnectedLobby>(); });
        engine::Renderer::SetActive(&renderer_);
        engine::FrameLoop::Options options;
        options.fixedDeltaTime = 1.0 / 60.0;
        loop_ = std::make_unique<engine::FrameLoop>(options);
        loop_->SetRender([this] { engine::UiRenderer::Render(engine::Scene::Current(), renderer_); });
        BuildMainScene();
    }

    void TearDown() override {
        // Scene, loop and game are taken down while renderer_ is still the active renderer and the
        // data directory still exists.
        engine::Scene::ResetCurrent();
        loop_.reset();
        Game::Shutdown();
        Game::Deactivate();
        Game::SetLobbyLinkFactory(nullptr);
        engine::Application::ResetForTests();
        engine::Renderer::SetActive(nullptr);
        std::filesystem::remove_all(dataDir_);
    }

    std::filesystem::path dataDir_;
    engine::NullRenderer renderer_{1920, 1080};
    std::unique_ptr<engine::FrameLoop> loop_;
};

TEST_F(MenuAllocationTest, IdleMenuFrameStaysInItsBudget) {
    // Past the splash: the game runs its menus and state machine, then settles.
    for (int i = 0; i < 6000 && (Game::Instance() == nullptr || !Game::Instance()->IsRunning()); ++i) {
        // At the fixed step of 1/60 s the cap of 6000 frames is 100 s of game time.
        loop_->RunFrame();
    }
    // The loop above also ends at its cap, perhaps with no game, so the pointer is checked before
    // it is used.
    ASSERT_NE(Game::Instance(), nullptr);
    ASSERT_TRUE(Game::Instance()->IsRunning());
    for (int i = 0; i < 120; ++i) {
        loop_->RunFrame();
    }
    SCOPED_TRACE(std::string("idle in ") + GameStateName(Game::Instance()->GameState()));
    long long worst = 0;
    for (int i = 0; i < 120; ++i) {
        // A new counter each pass starts from the thread's current total, so counts do not carry
        // over: frames of 0, 3 and 0 give a worst of 3.
        AllocationCounter counter;
        loop_->RunFrame();
        worst = std::max(worst, counter.Count());
    }
    EXPECT_LE(worst, IdleMenuFrameBudget);
}

} // namespace
