#include "battle/EvolutionManager.h"
#include "battle/PlayersManager.h"
#include "battle/ScoreboardManager.h"
#include "bots/AiManager.h"
#include "core/Exceptions.h"
#include "core/Game.h"
#include "core/GameDataStorage.h"
#include "core/LoadingProgressManager.h"
#include "core/UpdateManager.h"
#include "core/UserDataStorage.h"
#include "core/tools/KestuTools.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "frontend/controls/ControlsManager.h"
#include "frontend/services/AdsManager.h"
#include "frontend/services/AnaliticsManager.h"
#include "frontend/ui/LanguageManager.h"
#include "frontend/ui/LogsManager.h"
#include "frontend/ui/MenuManager.h"
#include "weapons/ArmoryManager.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using LinkState = ILobbyLink::LinkState;

struct FakeLink {
    LinkState state = LinkState::None;
    bool roomsAvailable = false;
    int connects = 0;
    int requests = 0;
};

class FakeLobbyLink final : public ILobbyLink {
public:
    explicit FakeLobbyLink(FakeLink& link) : link_(link) {}
    LinkState State() const override { return link_.state; }
    void Connect() override { ++link_.connects; }
    void RequestGameRoom() override { ++link_.requests; }
    bool IsRoomsListAvailable() const override { return link_.roomsAvailable; }
    GameRoomProperties GetRoom(int) const override { return {}; }

private:
    FakeLink& link_;
};

void DeactivateManagers() { Game::Shutdown(); }

class GameTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        dataDir = std::filesystem::temp_directory_path() /
                  ("bugarena-game-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataDir);
        engine::Application::ResetForTests();
        engine::Application::SetPersistentDataPath(dataDir);
        engine::Application::SetEditor(true);
        DeactivateManagers();
        Game::ResetForTests();
        Game::SetLobbyLinkFactory([this] { return std::make_unique<FakeLobbyLink>(link); });
        engine::Scene::Current().CreateObject("KestuTools")->AddComponent<KestuTools>();
        game = engine::Scene::Current().CreateObject("Game")->AddComponent<Game>();
        Game::Activate();
        game->Run();
        game->Subscribe(this, [this] {
            ++notifications;
            states.push_back(game->GameState());
        });
        notifications = 0;
        states.clear();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        DeactivateManagers();
        Game::ResetForTests();
        Game::SetLobbyLinkFactory(nullptr);
        engine::Application::ResetForTests();
        std::filesystem::remove_all(dataDir);
    }
    // One frame, returning how many times the manager ticks ran in it.
    std::int64_t TicksOfFrame() {
        std::int64_t before = game->TickCount();
        Frame();
        return game->TickCount() - before;
    }

    std::filesystem::path dataDir;
    FakeLink link;
    Game* game = nullptr;
    int notifications = 0;
    std::vector<GameState> states;
};

TEST_F(GameTest, SecondActivationThrows) {
    try {
        Game::Activate();
        FAIL() << "no exception";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Game is already active.");
    }
}

TEST_F(GameTest, StaysInNoneWhileTheLobbyLinkConnects) {
    EXPECT_EQ(link.connects, 1); // the start-up connects the lobby link
    link.state = LinkState::Connecting;
    EXPECT_EQ(TicksOfFrame(), 1);
    EXPECT_EQ(game->GameState(), GameState::None);
    EXPECT_EQ(notifications, 0);
}

TEST_F(GameTest, FirstConnectionReachesTheLoginFormInOneFrame) {
    link.state = LinkState::Connected;
    // None → Update → ConnectSocial → ReadyToConnect: one run of the ticks per state entered.
    EXPECT_EQ(TicksOfFrame(), 4);
    EXPECT_EQ(game->GameState(), GameState::ReadyToConnect);
    EXPECT_EQ(notifications, 3);
    // Every listener reads the final state, innermost switch first.
    EXPECT_EQ(states, (std::vector<GameState>(3, GameState::ReadyToConnect)));
    EXPECT_EQ(MenuManager::Instance()->CurrentFormName(), "LoginForm");
}

TEST_F(GameTest, ErrorShowsTheDialogAndAReconnectSkipsTheVersionCheck) {
    link.state = LinkState::Connected;
    Frame();
    link.state = LinkState::Error;
    Frame();
    EXPECT_EQ(game->GameState(), GameState::NoConnection);
    MenuManager::Instance()->PressDialogButton(); // the dialog's button reconnects
    EXPECT_EQ(link.connects, 2);
    link.state = LinkState::Connecting;
    Frame();
    EXPECT_EQ(game->GameState(), GameState::None);
    states.clear();
    link.state = LinkState::Connected;
    EXPECT_EQ(TicksOfFrame(), 2);
    EXPECT_EQ(states, (std::vector<GameState>{GameState::ReadyToConnect}));
}

TEST_F(GameTest, RoomRequestWhileConnectingRestartsTheLinkAndSendsNothing) {
    link.state = LinkState::Connected;
    Frame();
    link.state = LinkState::Connecting;
    game->RequestRooms();
    Frame();
    EXPECT_EQ(link.connects, 2);
    EXPECT_EQ(link.requests, 0);
    EXPECT_EQ(game->GameState(), GameState::ReadyToConnect);
    Frame();
    EXPECT_EQ(link.connects, 2); // the request was used up
}

TEST_F(GameTest, RoomSearchGivesUpWhenTheBarFills) {
    link.state = LinkState::Connected;
    Frame();
    game->RequestRooms();
    Frame();
    EXPECT_EQ(link.requests, 1);
    EXPECT_EQ(game->GameState(), GameState::LookingForGameRoom);
    EXPECT_EQ(MenuManager::Instance()->CurrentFormName(), "LoadingForm");
    for (int i = 0; i < 199; ++i) {
        Frame();
    }
    EXPECT_EQ(game->GameState(), GameState::LookingForGameRoom);
    Frame();
    Frame();
    EXPECT_EQ(game->GameState(), GameState::ReadyToConnect);
}

TEST_F(GameTest, BarFullAndRoomListInOneStepPassesThroughTheLoginForm) {
    link.state = LinkState::Connected;
    Frame();
    game->RequestRooms();
    Frame();
    clock.Advance(25.0);
    link.roomsAvailable = true;
    states.clear();
    Frame();
    // ReadyToConnect first (bar full), then ShowRooms (list available); the stand-in battle
    // manager's room link is None, so a full bar returns to the login form.
    ASSERT_GE(states.size(), 2U);
    EXPECT_EQ(game->GameState(), GameState::ReadyToConnect);
}

TEST_F(GameTest, StartUpWritesTheUserRecordWithTheSelectableBodies) {
    UserDataStorage::Flush();
    EXPECT_TRUE(std::filesystem::exists(dataDir / "UserData.dat"));
    EXPECT_FALSE(std::filesystem::exists(dataDir / "GameData.dat"));
}

TEST_F(GameTest, QuitHookSetsNoneWithoutNotifying) {
    link.state = LinkState::Connected;
    Frame();
    engine::Application::Quit();
    EXPECT_EQ(game->GameState(), GameState::None);
    EXPECT_EQ(notifications, 3);
}

TEST_F(GameTest, TestModeHotKeysActOnceWhileTouchesAreHeld) {
    Game::IsTestMode = true;
    auto frameWithInput = [this](std::function<void()> feed) { FrameWithInput(std::move(feed)); };
    for (int finger = 0; finger < 4; ++finger) {
        engine::Input::BeginTouch(finger, {10.0F * static_cast<float>(finger), 10.0F});
    }
    frameWithInput([] {});
    EXPECT_TRUE(game->ShowDebugInfo());
    for (int i = 0; i < 5; ++i) {
        frameWithInput([] {});
    }
    EXPECT_TRUE(game->ShowDebugInfo()); // held: no toggling every frame
    for (int finger = 0; finger < 4; ++finger) {
        engine::Input::EndTouch(finger);
    }
    frameWithInput([] {});
    frameWithInput([] { engine::Input::PressKey(engine::KeyCode::Space); });
    frameWithInput([] { engine::Input::ReleaseKey(engine::KeyCode::Space); });
    EXPECT_FALSE(game->ShowDebugInfo());
    frameWithInput([] { engine::Input::PressKey(engine::KeyCode::LeftShift); });
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.3F);
    frameWithInput([] { engine::Input::ReleaseKey(engine::KeyCode::LeftShift); });
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0F);
    EXPECT_NE(game->DebugInfo().find("\nGameState: None\nServerLinkState: None"), std::string::npos);
    engine::Input::Reset();
}

} // namespace
