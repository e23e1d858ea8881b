/*
 * Steps the game's state machine one frame at a time and checks where it ends, which form is up
 * and what it asks of the lobby. The lobby link is a fake scripted through FakeLink, time is a
 * clock the tests advance, and the room link and battle state can be forced through the battle
 * manager. A frame can pass through several states: the subscribed listener sees the final one,
 * the trace file lists the whole path. One test, on GameInRoomTest, talks to a scripted room
 * server over a socket instead.
 */
#include "game/Game.h"
#include "battle/GameManager.h"
#include "battle/PlayersManager.h"
#include "battle/ScoreboardManager.h"
#include "battle/evolution/EvolutionManager.h"
#include "bots/AiManager.h"
#include "core/Exceptions.h"
#include "core/LoadingProgressManager.h"
#include "core/RemoteSettings.h"
#include "core/UserDataStorage.h"
#include "core/tables/BodiesDataConfig.h"
#include "core/tools/Json.h"
#include "core/tools/KestuTools.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/services/AnalyticsService.h"
#include "frontend/controls/ControlsManager.h"
#include "frontend/services/AdsManager.h"
#include "frontend/services/AnaliticsManager.h"
#include "frontend/ui/BattleForm.h"
#include "frontend/ui/LanguageManager.h"
#include "frontend/ui/LogsManager.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/MessageWindow.h"
#include "frontend/ui/ScoreBoard.h"
#include "game/GameDataStorage.h"
#include "game/UpdateManager.h"
#include "network/NetworkManager.h"
#include "network/ObjectId.h"
#include "network/RoomLink.h"
#include "protocol/WireRules.h"
#include "weapons/ArmoryManager.h"

#include "tests/network/NetTestSupport.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using LinkState = ILobbyLink::LinkState;
using RoomState = GameManager::LinkState;

// A test either sets `state` (reported as one change when it differs from the last one
// reported) or queues the changes of a connect in `changes` itself.
struct FakeLink {
    // Set by a test to change the state directly; the next TakeStateChange() reports it once,
    // because it then equals `reported`.
    LinkState state = LinkState::None;
    LinkState reported = LinkState::None;
    // Handed out one per call and ahead of `state`, for changes that follow each other faster than
    // the game asks.
    std::deque<LinkState> changes;
    // What each later Connect reports, in order, before the next step (empty: nothing).
    std::vector<LinkState> onConnect;
    bool roomsAvailable = false;
    int connects = 0;
    int requests = 0;
    ILobbyLink::GameRoomProperties room;
};

// Keeps its data outside, in the fixture's FakeLink, so a test can script and count through `link`
// without a pointer to the object the game owns.
class FakeLobbyLink final : public ILobbyLink {
public:
    explicit FakeLobbyLink(FakeLink& link) : link_(link) {}
    LinkState State() const override { return link_.state; }
    std::optional<LinkState> TakeStateChange() override {
        // The queue comes first. With `changes` holding Connecting and Error, three calls return
        // Connecting, Error and nullopt.
        if (!link_.changes.empty()) {
            // Both fields move together: State() has to agree with the change just reported, and a
            // `reported` left behind would make the block below report the same change again.
            link_.reported = link_.state = link_.changes.front();
            link_.changes.pop_front();
            return link_.reported;
        }
        if (link_.state != link_.reported) {
            link_.reported = link_.state;
            return link_.reported;
        }
        return std::nullopt;
    }
    void Connect() override {
        ++link_.connects;
        // Replaces what was still queued. With an empty script the queue is cleared and `state`
        // keeps its value, so a connected link stays connected and a failed one reports nothing
        // new.
        link_.changes.assign(link_.onConnect.begin(), link_.onConnect.end());
    }
    void RequestGameRoom() override { ++link_.requests; }
    bool IsRoomsListAvailable() const override { return link_.roomsAvailable; }
    GameRoomProperties GetRoom(int) const override { return link_.room; }

private:
    // Not owned: the FakeLink has to outlive this object, and TearDown() takes the game down
    // before it resets the data.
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
        // An earlier test of this process may have left the game up, and Activate() throws when it
        // is already active.
        DeactivateManagers();
        Game::Deactivate();
        // Set before Activate() and Run(), since the start-up already calls Connect() on the link.
        Game::SetLobbyLinkFactory([this] { return std::make_unique<FakeLobbyLink>(link); });
        if (withNetwork) {
            // Made before the game, as the main scene does, so its quit hook is registered first.
            engine::Scene::Current().CreateObject("NetworkManager")->AddComponent<NetworkManager>();
        }
        engine::Scene::Current().CreateObject("KestuTools")->AddComponent<KestuTools>();
        game = engine::Scene::Current().CreateObject("Game")->AddComponent<Game>();
        Game::Activate();
        game->Run();
        // Runs on each notification but reads the state at that moment, so nested switches put the
        // same final state in the list several times.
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
        Game::Deactivate();
        Game::SetLobbyLinkFactory(nullptr);
        // Reset here and not just by construction, because some tests call TearDown() and SetUp()
        // inside a loop on the same fixture object.
        link = FakeLink{};
        RemoteSettings::Clear();
        engine::Application::ResetForTests();
        std::filesystem::remove_all(dataDir);
    }
    // One frame, returning how many times the manager ticks ran in it.
    std::int64_t TicksOfFrame() {
        // The ticks run once per frame and once more for each state entered in it, so 4 means
        // three switches.
        std::int64_t before = game->TickCount();
        Frame();
        return game->TickCount() - before;
    }

    // From ReadyToConnect: a room request, then the room list arrives while the stand-in battle
    // manager reports `room` (nullopt: its real room link).
    void SearchUntilShowRooms(std::optional<RoomState> room) {
        ASSERT_EQ(game->GameState(), GameState::ReadyToConnect);
        // The request is just noted here; the next frame acts on it.
        game->RequestRooms();
        Frame();
        ASSERT_EQ(game->GameState(), GameState::LookingForGameRoom);
        // Set before the list arrives, because the frame that enters ShowRooms also looks at the
        // room link and may leave the state again.
        Game::GameManager()->SetRoomLinkStateForTests(room);
        link.roomsAvailable = true;
        Frame();
        // Withdrawn again, or the next search in the same test would find rooms at once.
        link.roomsAvailable = false;
    }
    void EnterBattle() {
        SearchUntilShowRooms(RoomState::Connected);
        // 25 is longer than the loading bar needs, so it is full in the next frame, and with a
        // connected room link that leads to the battle.
        clock.Advance(25.0);
        Frame();
        ASSERT_EQ(game->GameState(), GameState::Battle);
    }
    // The game states that the trace recorded while `run` ran, in order.
    std::vector<std::string> TracedStates(const std::function<void()>& run) {
        const std::filesystem::path path = dataDir / "trace.jsonl";
        // The same path is opened on each call, and the result holds the states of this run alone,
        // so a test can call it repeatedly.
        engine::Trace::Open(path);
        run();
        engine::Trace::Close();
        std::vector<std::string> traced;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json event = nlohmann::json::parse(line);
            if (event["event"] == "game_state") {
                traced.push_back(event["state"].get<std::string>());
            }
        }
        return traced;
    }
    MessageWindow& Dialog() const { return *MenuManager::Instance()->MessageWindow; }

    // Has to be set before SetUp() runs; GameInRoomTest does so in its own.
    bool withNetwork = false;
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

// The battle screen's kills table, collapsed twice with the trace open; what the analytics file and
// the trace then hold.
struct Collapses {
    std::vector<std::string> sent;
    int traced = 0;
};

TEST_F(GameTest, TheCollapsedScoreboardReachesTheAnalyticsFileAndTheTraceOnlyOnceSent) {
    ScoreBoard* board = MenuManager::Instance()->GetForm<BattleForm>()->RightHandScoreBoard.Get();
    ASSERT_NE(board, nullptr);
    const auto collapseTwice = [&] {
        Collapses seen;
        const std::filesystem::path tracePath = dataDir / "trace.jsonl";
        // Without this the second pass would also count the events of an earlier one.
        std::filesystem::remove(engine::AnalyticsService::FilePath());
        engine::Trace::Open(tracePath);
        // Four switches are two round trips, and the event goes out for one direction, so two
        // events are expected.
        for (int i = 0; i < 4; ++i) {
            board->SwitchBoard(); // long, short, long, short
        }
        engine::Trace::Close();
        std::ifstream trace(tracePath);
        for (std::string line; std::getline(trace, line);) {
            const nlohmann::json event = nlohmann::json::parse(line);
            seen.traced += event.value("event", "") == "analytics" ? 1 : 0;
        }
        std::ifstream file(engine::AnalyticsService::FilePath());
        for (std::string line; std::getline(file, line);) {
            seen.sent.push_back(nlohmann::json::parse(line).value("event", ""));
        }
        return seen;
    };
    // The editor sends no analytics: nothing may be traced as sent either. An earlier test of this
    // process may have started the service.
    engine::AnalyticsService::ResetForTests();
    // Run first with no service: both the file and the trace have to stay empty, which shows that
    // the trace follows what was sent and not the press.
    const Collapses unsent = collapseTwice();
    EXPECT_TRUE(unsent.sent.empty());
    EXPECT_EQ(unsent.traced, 0);

    engine::AnalyticsService::Initialize("key");
    const Collapses sent = collapseTwice();
    EXPECT_EQ(sent.sent, (std::vector<std::string>{"BattlePlayerExpandsScoreboard", "BattlePlayerExpandsScoreboard"}));
    EXPECT_EQ(sent.traced, 2);
    engine::AnalyticsService::ResetForTests();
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

// The listeners only see the final state; the trace shows the path through the version check.
TEST_F(GameTest, FirstConnectionPassesTheVersionCheckOnItsWay) {
    link.state = LinkState::Connected;
    const std::vector<std::string> traced = TracedStates([this] { Frame(); });
    EXPECT_EQ(traced, (std::vector<std::string>{"Update", "ConnectSocial", "ReadyToConnect"}));
    EXPECT_EQ(UpdateManager::Instance()->UpdateState(), UpdateType::Actual);
    // A reconnection after an error does not check again.
    link.state = LinkState::Error;
    Frame();
    link.state = LinkState::Connecting;
    Frame();
    link.state = LinkState::Connected;
    // Update and ConnectSocial are missing this time, because the version check was already passed
    // on the first connection.
    EXPECT_EQ(TracedStates([this] { Frame(); }), (std::vector<std::string>{"ReadyToConnect"}));
}

TEST_F(GameTest, ErrorShowsTheDialogAndAReconnectSkipsTheVersionCheck) {
    link.state = LinkState::Connected;
    Frame();
    link.state = LinkState::Error;
    Frame();
    EXPECT_EQ(game->GameState(), GameState::NoConnection);
    // The fake has no script here, so this Connect() reports nothing and the test sets the next
    // states itself.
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

// The retry's connection fails before the next step sees it connecting: each press still brings
// the dialog back, and the press after the lobby is up reaches the login form.
TEST_F(GameTest, ARetryThatFailsAtOnceBringsTheDialogBackUntilOneConnects) {
    link.state = LinkState::Error;
    Frame();
    ASSERT_EQ(game->GameState(), GameState::NoConnection);
    // Both changes are taken in the one frame after the press: Connecting leads to None, Error to
    // NoConnection, which opens the dialog again.
    link.onConnect = {LinkState::Connecting, LinkState::Error};
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(Dialog().IsOpen());
        MenuManager::Instance()->PressDialogButton();
        ASSERT_FALSE(Dialog().IsOpen());
        EXPECT_EQ(TracedStates([this] { Frame(); }), (std::vector<std::string>{"None", "NoConnection"}));
        EXPECT_TRUE(Dialog().IsOpen());
    }
    link.onConnect = {LinkState::Connecting, LinkState::Connected};
    MenuManager::Instance()->PressDialogButton();
    // Unlike a reconnect after a good connection, this path has Update in it, since the lobby was
    // never reached before and the version check is still due.
    EXPECT_EQ(TracedStates([this] { Frame(); }),
              (std::vector<std::string>{"None", "Update", "ConnectSocial", "ReadyToConnect"}));
    EXPECT_EQ(MenuManager::Instance()->CurrentFormName(), "LoginForm");
    // One at start-up, three failed retries and the one that worked.
    EXPECT_EQ(link.connects, 5);
}

// Changes that came while the game looked elsewhere are taken in order: a lobby lost during the
// battle leads the next search to the dialog, a lobby that came back lets the search run.
TEST_F(GameTest, ChangesQueuedDuringTheBattleAreTakenInOrderByTheNextSearch) {
    link.state = LinkState::Connected;
    Frame();
    game->RequestRooms();
    Frame();
    ASSERT_EQ(game->GameState(), GameState::LookingForGameRoom);
    link.changes = {LinkState::Connecting, LinkState::Connected};
    clock.Advance(25.0);
    Frame();
    ASSERT_EQ(game->GameState(), GameState::ReadyToConnect);
    game->RequestRooms();
    Frame();
    EXPECT_EQ(game->GameState(), GameState::LookingForGameRoom) << "the search saw the lobby connected";
    EXPECT_EQ(link.requests, 2);
    // The last change decides: the Connected in the middle does not keep the game from ending at
    // the dialog.
    link.changes = {LinkState::Connecting, LinkState::Connected, LinkState::Error};
    clock.Advance(25.0);
    Frame();
    EXPECT_EQ(game->GameState(), GameState::NoConnection);
    EXPECT_TRUE(Dialog().IsOpen());
}

TEST_F(GameTest, RoomRequestWhileConnectingRestartsTheLinkAndSendsNothing) {
    link.state = LinkState::Connected;
    Frame();
    // The link is no longer connected when the request is handled, so the game connects anew and
    // drops the request instead of sending it.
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
    // After the frame of the request, 199 more leave the bar just short of full. The two frames
    // that follow give the sum of frame times some room, so the test does not hang on the exact
    // frame.
    for (int i = 0; i < 199; ++i) {
        Frame();
    }
    EXPECT_EQ(game->GameState(), GameState::LookingForGameRoom);
    Frame();
    Frame();
    EXPECT_EQ(game->GameState(), GameState::ReadyToConnect);
}

TEST_F(GameTest, APressWhileTheSearchRunsIsDroppedAndStartsNothingLater) {
    link.state = LinkState::Connected;
    Frame();
    game->RequestRooms();
    Frame();
    ASSERT_EQ(game->GameState(), GameState::LookingForGameRoom);
    game->RequestRooms(); // the login form is still fading out
    Frame();
    // Made while the search still runs, just before the bar fills; a request kept until the login
    // form returns would start a search there.
    game->RequestRooms();
    clock.Advance(25.0); // no room list: the bar fills and the login form returns
    Frame();
    ASSERT_EQ(game->GameState(), GameState::ReadyToConnect);
    const int connects = link.connects;
    Frames(3);
    EXPECT_EQ(game->GameState(), GameState::ReadyToConnect);
    EXPECT_EQ(link.requests, 1);
    EXPECT_EQ(link.connects, connects);
    // A press on the login screen is taken again.
    game->RequestRooms();
    Frame();
    EXPECT_EQ(link.requests, 2);
    EXPECT_EQ(game->GameState(), GameState::LookingForGameRoom);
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

TEST_F(GameTest, AnOutOfDateVersionSaysSoAndItsButtonQuits) {
    struct Case {
        const char* key;
        int version;
        const char* message;
    };
    const std::vector<Case> cases{
        {UpdateManager::ActualVersionKey, 1, "update_msg_available"},
        {UpdateManager::MinimalVersionKey, 1, "update_msg_required"},
    };
    for (const Case& c : cases) {
        // A fresh game for each case, as a case ends with a quit request. The framework's own
        // TearDown() then cleans up after the last.
        TearDown();
        SetUp();
        Game::IsTestMode = false;
        // After SetUp(), because TearDown() clears the remote settings, and before the link
        // connects, because that frame runs the version check.
        RemoteSettings::Set(c.key, c.version);
        link.state = LinkState::Connected;
        Frame();
        EXPECT_EQ(game->GameState(), GameState::Update) << c.message;
        MessageWindow& window = *MenuManager::Instance()->MessageWindow;
        ASSERT_TRUE(window.IsOpen()) << c.message;
        EXPECT_EQ(window.CurrentSettings()->Message(), c.message);
        // The message is a translation key, so a text has to exist for it.
        EXPECT_FALSE(LanguageManager::Instance()->GetTranslation(c.message).empty());
        Frames(10);
        EXPECT_EQ(game->GameState(), GameState::Update) << "nothing leads on from here";
        ASSERT_TRUE(window.IsOpen());
        EXPECT_FALSE(engine::Application::IsQuitRequested());
        MenuManager::Instance()->PressDialogButton();
        EXPECT_TRUE(engine::Application::IsQuitRequested()) << c.message;
    }
}

TEST_F(GameTest, StartUpWritesTheUserRecordWithTheSelectableBodies) {
    UserDataStorage::Flush();
    EXPECT_FALSE(std::filesystem::exists(dataDir / "GameData.dat"));
    std::ifstream in(dataDir / "UserData.dat", std::ios::binary);
    std::string line;
    ASSERT_TRUE(std::getline(in, line)) << "UserData.dat is written at start-up";
    // The file holds one encoded line, so it is decoded before it is parsed.
    const JsonValue stored = JsonValue::parse(Json::DecodeString(line));
    const std::vector<int> selectable = BodiesDataConfig::GetAvailableBodies();
    // Guards the comparison below, which two empty lists would pass.
    ASSERT_FALSE(selectable.empty());
    EXPECT_EQ(stored["AvailableBodiesRaw"].get<std::vector<int>>(), selectable);
}

TEST_F(GameTest, RoomLinkFailureReturnsToTheLoginForm) {
    struct Case {
        RoomState room;
        bool dialog;
    };
    link.state = LinkState::Connected;
    Frame();
    // Both cases run in one game: each has to end at ReadyToConnect, where SearchUntilShowRooms()
    // can start again.
    for (Case c : {Case{RoomState::Disconnected, false}, Case{RoomState::Error, true}}) {
        SCOPED_TRACE(static_cast<int>(c.room));
        SearchUntilShowRooms(c.room);
        // Taken after the search; the next frame must not connect the lobby again, since it was
        // the room link that failed.
        const int connects = link.connects;
        EXPECT_EQ(game->GameState(), GameState::ReadyToConnect);
        EXPECT_EQ(MenuManager::Instance()->CurrentFormName(), "LoginForm");
        EXPECT_FALSE(LoadingProgressManager::Instance()->IsRunning());
        EXPECT_FALSE(LoadingProgressManager::Instance()->IsInitialized()) << "the loading clock is stopped";
        ASSERT_EQ(Dialog().IsOpen(), c.dialog);
        if (c.dialog) {
            EXPECT_EQ(Dialog().CurrentSettings()->Message(), "server_connection_error");
            MenuManager::Instance()->PressDialogButton(); // it only closes
            EXPECT_FALSE(Dialog().IsOpen());
        }
        Frame();
        EXPECT_EQ(link.connects, connects);
        EXPECT_EQ(game->GameState(), GameState::ReadyToConnect);
    }
}

TEST_F(GameTest, ShowRoomsWaitsForTheRoomLinkAndAFullBar) {
    link.state = LinkState::Connected;
    Frame();
    // Still connecting: however full the bar, the game waits.
    SearchUntilShowRooms(RoomState::Connecting);
    clock.Advance(25.0);
    Frame();
    EXPECT_GE(LoadingProgressManager::Instance()->Progress(), 1.0F);
    EXPECT_EQ(game->GameState(), GameState::ShowRooms);
    // No room link at all once the bar is full: back to the login form.
    Game::GameManager()->SetRoomLinkStateForTests(RoomState::None);
    Frame();
    EXPECT_EQ(game->GameState(), GameState::ReadyToConnect);
    // Connected before the bar is full: wait for the bar, then the body selection.
    SearchUntilShowRooms(RoomState::Connected);
    // A new search starts the bar from empty; one ordinary frame leaves it short of full, so a
    // connected room link alone is not enough.
    Frame();
    EXPECT_EQ(game->GameState(), GameState::ShowRooms);
    EXPECT_EQ(MenuManager::Instance()->CurrentFormName(), "LoadingForm");
    clock.Advance(25.0);
    Frame();
    EXPECT_EQ(game->GameState(), GameState::Battle);
    EXPECT_EQ(MenuManager::Instance()->CurrentFormName(), "SelectBodyForm");
}

TEST_F(GameTest, BattleEndsOnFinishedAndAReplaySearchesAgainInTheSameFrame) {
    link.state = LinkState::Connected;
    Frame();
    EnterBattle();
    Frame();
    EXPECT_EQ(game->GameState(), GameState::Battle) << "battle state None: the battle goes on";
    Game::GameManager()->SetBattleStateForTests(BattleState::Finished);
    Frame();
    EXPECT_EQ(game->GameState(), GameState::ReadyToConnect);
    EXPECT_EQ(MenuManager::Instance()->CurrentFormName(), "LoginForm");
    EXPECT_EQ(link.requests, 1) << "a finished battle does not search again by itself";

    EnterBattle();
    Game::GameManager()->SetBattleStateForTests(BattleState::Replay);
    const int connects = link.connects;
    const std::vector<std::string> traced = TracedStates([this] { Frame(); });
    // ReadyToReconnect is passed at once, because the link is still Connected: the fake's
    // Connect() has no script and leaves the state alone.
    EXPECT_EQ(traced, (std::vector<std::string>{"ReadyToReconnect", "LookingForGameRoom"}));
    // Two searches by EnterBattle() and the replay's own.
    EXPECT_EQ(link.requests, 3);
    EXPECT_EQ(link.connects, connects + 1);
    EXPECT_TRUE(LoadingProgressManager::Instance()->IsRunning());
}

// Play again after the server dropped the lobby (the link is back to None): the replay restarts
// the lobby and its search waits for it; a lobby that cannot be reached brings the dialog, whose
// retry leads to the login form without searching by itself.
TEST_F(GameTest, AReplayAfterTheLobbyWasLostWaitsForItOrShowsTheDialog) {
    struct Case {
        const char* name;
        std::vector<LinkState> reconnect;
        GameState expected;
    };
    const std::vector<Case> cases{
        {"server back", {LinkState::Connecting, LinkState::Connected}, GameState::LookingForGameRoom},
        {"server still down", {LinkState::Connecting, LinkState::Error}, GameState::NoConnection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        link.state = LinkState::Connected;
        Frame();
        EnterBattle();
        // Unlike a replay on a live lobby, this one finds no connected link and has to stop in
        // ReadyToReconnect.
        link.state = LinkState::None; // the lobby's server closed the connection
        Frame();
        Game::GameManager()->SetBattleStateForTests(BattleState::Replay);
        Frame();
        ASSERT_EQ(game->GameState(), GameState::ReadyToReconnect);
        EXPECT_EQ(link.requests, 1) << "nothing is sent on a lobby that is not connected";
        // Queued directly rather than through `onConnect`, because the replay's Connect() has
        // already run in the frame above.
        link.changes.assign(c.reconnect.begin(), c.reconnect.end());
        Frames(3);
        EXPECT_EQ(game->GameState(), c.expected);
        if (c.expected == GameState::LookingForGameRoom) {
            EXPECT_EQ(link.requests, 2);
            continue;
        }
        EXPECT_TRUE(Dialog().IsOpen());
        link.onConnect = {LinkState::Connecting, LinkState::Connected};
        MenuManager::Instance()->PressDialogButton();
        Frames(3);
        EXPECT_EQ(game->GameState(), GameState::ReadyToConnect);
        EXPECT_EQ(link.requests, 1);
    }
}

TEST_F(GameTest, QuitHookSetsNoneWithoutNotifying) {
    link.state = LinkState::Connected;
    Frame();
    engine::Application::Quit();
    EXPECT_EQ(game->GameState(), GameState::None);
    // Three came from connecting; a fourth would mean that listeners were called while the
    // application shuts down.
    EXPECT_EQ(notifications, 3);
}

// The game in a room of a scripted room server, with the scene's network manager.
class GameInRoomTest : public GameTest {
protected:
    void SetUp() override {
        // These values come before GameTest::SetUp(), which reads `withNetwork`; the fake hands
        // the address and port to the game when it asks for a room.
        withNetwork = true;
        link.room.Address = "127.0.0.1";
        link.room.Port = listener.Port();
        GameTest::SetUp();
    }
    nettest::RawListener listener;
};

TEST_F(GameInRoomTest, QuitWritesTheDeparturesBeforeTheConnectionsStop) {
    // The sink may be called from a network thread, so the lines are guarded.
    std::mutex logMutex;
    std::vector<std::string> logLines;
    const int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view line) {
        std::lock_guard lock(logMutex);
        logLines.emplace_back(line);
    });
    link.state = LinkState::Connected;
    Frame();
    // With nullopt the battle manager reports its real room link, so the game dials the listener.
    SearchUntilShowRooms(std::nullopt);
    ASSERT_EQ(game->GameState(), GameState::ShowRooms);
    nettest::RawSocket room = listener.Accept();
    ASSERT_TRUE(room.IsOpen());
    ASSERT_TRUE(room.Write(nettest::Hex("00 04 1a 02 08 05"))); // user-entered: this client is user 5
    // The message is handled by the game's frames, so they have to run while waiting. Frame(0.0)
    // lets no time pass, and the loading bar does not fill meanwhile.
    ASSERT_TRUE(nettest::Eventually([] { return Game::GameManager()->RoomLinkState() == RoomState::Connected; },
                                    [this] { Frame(0.0); }));

    // Quit runs the hooks in this call; the departures have to be on the wire before the network
    // manager's hook stops the connections.
    engine::Application::Quit();

    std::vector<ObjectId> departed;
    std::string body;
    while (room.ReadFrame(body, 3000)) {
        messages::GameRoomMessage message;
        ASSERT_TRUE(WireRules::Decode(body, message));
        if (message.message_content_case() != messages::GameRoomMessage::kBroadcastMessage) {
            continue; // the answer to the room's sync request
        }
        ClientProtocolMessage content;
        // Two layers: the room message carries the broadcast as bytes, which hold another encoded
        // message.
        ASSERT_TRUE(WireRules::Decode(message.broadcast_message().content(), content));
        if (content.Content_case() == ClientProtocolMessage::kUPDisconnect) {
            departed.emplace_back(content.u_p_disconnect().id());
        }
    }
    // Exactly one departure, for the object of user 5, the id given by the server above.
    EXPECT_EQ(departed, (std::vector<ObjectId>{ObjectId(5, 1)}));
    EXPECT_TRUE(room.ReadsEnd(3000)) << "the connection is closed after the departures";
    EXPECT_EQ(game->GameState(), GameState::None);
    // Removed before the vector and mutex it captures go out of scope.
    engine::Log::RemoveSink(sink);
    std::lock_guard lock(logMutex);
    for (const std::string& line : logLines) {
        EXPECT_EQ(line.find("departures still queued"), std::string::npos) << line;
    }
}

TEST_F(GameTest, TestModeHotKeysActOnceWhileTouchesAreHeld) {
    Game::IsTestMode = true;
    auto frameWithInput = [this](std::function<void()> feed) { FrameWithInput(std::move(feed)); };
    // Four fingers at once act as one press of the debug key; they stay down over the following
    // frames.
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
    // Space switches the same display, which the touches turned on, off again.
    frameWithInput([] { engine::Input::PressKey(engine::KeyCode::Space); });
    frameWithInput([] { engine::Input::ReleaseKey(engine::KeyCode::Space); });
    EXPECT_FALSE(game->ShowDebugInfo());
    frameWithInput([] { engine::Input::PressKey(engine::KeyCode::LeftShift); });
    // Time slows while the key is held and returns to 1 on release.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.3F);
    frameWithInput([] { engine::Input::ReleaseKey(engine::KeyCode::LeftShift); });
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0F);
    // The link never connected in this test, so both states are still None.
    EXPECT_NE(game->DebugInfo().find("\nGameState: None\nServerLinkState: None"), std::string::npos);
    // Input is global, so nothing held here may reach the next test.
    engine::Input::Reset();
}

} // namespace
