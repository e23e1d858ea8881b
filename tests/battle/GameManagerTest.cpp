#include "battle/GameManager.h"
#include "battle/PlayersManager.h"
#include "battle/ScoreBoardData.h"
#include "battle/ScoreboardManager.h"
#include "battle/arena/ArenaTemplates.h"
#include "battle/arena/Map.h"
#include "battle/evolution/EvolutionManager.h"
#include "battle/players/BattlePlayer.h"
#include "battle/players/PlayerTemplates.h"
#include "battle/players/RemotePlayer.h"
#include "battle/view/BugArt.h"
#include "bots/AiManager.h"
#include "bots/AiPlayer.h"
#include "core/LoadingProgressManager.h"
#include "core/ResourcesManager.h"
#include "core/tables/MapsDataConfig.h"
#include "core/tables/StatsModifierType.h"
#include "engine/Scene.h"
#include "network/NetworkManager.h"
#include "network/records/DamageReceivedData.h"
#include "network/records/KillData.h"
#include "network/records/PlayerStateData.h"
#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"
#include "weapons/ArmoryManager.h"

#include "tests/network/NetTestSupport.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using LinkState = GameManager::LinkState;
using Screen = IBattleFrontend::Screen;

// Records what the battle asks of the screens.
class FakeFrontend final : public IBattleFrontend {
public:
    Screen current = Screen::Other;
    std::vector<std::string> calls;
    std::vector<KillLogData> feed;
    std::vector<std::pair<std::string, std::string>> upgrades;
    Action dialogAction;

    Screen CurrentScreen() const override { return current; }
    void ShowBattleOverMessage() override { calls.emplace_back("BattleOverMessage"); }
    void ShowBattleOver() override { calls.emplace_back("BattleOver"); }
    void ShowLoading() override { calls.emplace_back("Loading"); }
    void ShowBackground() override { calls.emplace_back("Background"); }
    void ShowKillMessage(const KillLogData&) override { calls.emplace_back("KillMessage"); }
    void ShowBattleMessage(PoolObject<BattleMessageData>* message) override {
        calls.emplace_back("BattleMessage");
        message->Return();
    }
    void ShowConnectionErrorMessage(const std::string& key, Action action) override {
        calls.push_back("Dialog:" + key);
        dialogAction = std::move(action);
    }
    void ShowMessageWithTimer(const std::string& key, Action action, int) override {
        calls.push_back("Timer:" + key);
        dialogAction = std::move(action);
    }
    void PushLogKillEvent(const KillLogData& kill) override { feed.push_back(kill); }
    void PushLogUpgradeEvent(const std::string& left, const std::string& right) override {
        upgrades.emplace_back(left, right);
    }
    void ClearLogs() override { feed.clear(); }
    void SendBattleEnd(int, int, int) override { calls.emplace_back("BattleEnd"); }
};

std::string ManagerVariables(std::int32_t networkId) {
    UObjectId id;
    id.set_networkid(networkId);
    id.set_localid(1);
    messages::GameRoomMessage message;
    auto* variable = message.mutable_room_variables()->add_variables();
    variable->set_key("ManagerId");
    variable->set_value(WireRules::Encode(id));
    return WireRules::Encode(message);
}

std::string UserEntered(std::int32_t userId) {
    messages::GameRoomMessage message;
    message.mutable_user_entered()->set_id(userId);
    return WireRules::Encode(message);
}

// A state pack of user 9's player (9, 1), broadcast to the room.
std::string PeerStatePack(float x) {
    ClientProtocolMessage content;
    UPlayerState* state = content.mutable_u_p_state_pack()->add_dataarray();
    state->mutable_id()->set_networkid(9);
    state->mutable_id()->set_localid(1);
    state->set_state(2);
    state->mutable_transformdata()->mutable_position()->set_x(x);
    messages::GameRoomMessage message;
    message.set_userid(9);
    message.mutable_broadcast_message()->set_content(WireRules::Encode(content));
    return WireRules::Encode(message);
}

// A kill of user 9's player by a player of user 8, broadcast to the room.
std::string PeerKill() {
    ClientProtocolMessage content;
    content.mutable_u_kill_data()->mutable_killerid()->set_networkid(8);
    content.mutable_u_kill_data()->mutable_victimid()->set_networkid(9);
    messages::GameRoomMessage message;
    message.set_userid(9);
    message.mutable_broadcast_message()->set_content(WireRules::Encode(content));
    return WireRules::Encode(message);
}

// A battle manager on a real room link to a scripted room on loopback, with the stand-in managers.
class GameManagerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        MapsDataConfig::ResetForTests();
        ArenaTemplates::Register();
        BugArt::Register();
        PlayerTemplates::Register();
        RegisterAiPlayerTemplate();
        ResourcesManager::LoadResources();
        engine::Scene::Current().CreateObject("NetworkManager")->AddComponent<NetworkManager>();
        LoadingProgressManager::Activate();
        ScoreboardManager::Activate();
        EvolutionManager::Activate();
        AiManager::Activate();
        ArmoryManager::Activate();
        battle = GameManager::Create();
        PlayersManager::Activate(battle);
        battle->Frontend = [this] { return &frontend; };
        battle->Bots = [] { return static_cast<IBattleBots*>(AiManager::Instance()); };
        battle->Armory = [] { return static_cast<IBattleArmory*>(ArmoryManager::Instance()); };
    }
    void TearDown() override {
        room.Close();
        ResourcesManager::UnloadResources();
        engine::Scene::ResetCurrent();
        PlayersManager::Deactivate();
        ArmoryManager::Deactivate();
        AiManager::Deactivate();
        EvolutionManager::Deactivate();
        ScoreboardManager::Deactivate();
        LoadingProgressManager::Deactivate();
        MapsDataConfig::ResetForTests();
        SceneFixture::TearDown();
    }

    // Opens the room connection; the room names this client `userId` (and the manager when asked).
    void Join(nettest::RawListener& server, std::int32_t userId, bool asManager) {
        NetworkManager::ServerLink::GameRoomProperties properties;
        properties.Address = "127.0.0.1";
        properties.Port = server.Port();
        battle->OpenRoomConnection(properties);
        room = server.Accept();
        ASSERT_TRUE(room.IsOpen());
        ASSERT_TRUE(room.WriteFrame(UserEntered(userId)));
        if (asManager) {
            ASSERT_TRUE(room.WriteFrame(ManagerVariables(userId)));
        }
        ASSERT_TRUE(nettest::Eventually([this] { return battle->RoomLinkState() == LinkState::Connected; },
                                        [this] { Frame(0.0); }));
        if (asManager) {
            ASSERT_TRUE(
                nettest::Eventually([this] { return battle->RoomData().Manager().IsMe(); }, [this] { Frame(0.0); }));
        }
        Frames(3, 0.0);
    }

    // The room closes the connection in order (Disconnected) or resets it (Error).
    void DropRoom(LinkState expected = LinkState::Disconnected) {
        if (expected == LinkState::Disconnected) {
            room.ShutdownWrite();
        } else {
            room.Reset();
        }
        ASSERT_TRUE(nettest::Eventually([this, expected] { return battle->RoomLinkState() == expected; }));
    }

    PoolObject<KillData>* Kill(const ObjectId& killer, const ObjectId& victim) {
        PoolObject<KillData>* kill = NetworkManager::ProtocolPool().Get<KillData>();
        kill->Original.SetKillerId(killer);
        kill->Original.SetVictimId(victim);
        return kill;
    }

    PoolObject<PlayerStateData>* State(const ObjectId& id, float x) {
        PoolObject<PlayerStateData>* state = NetworkManager::ProtocolPool().Get<PlayerStateData>();
        state->Original.SetId(id);
        state->Original.SetBodyType(BodyType::Turbo);
        state->Original.SetTransformData({x, 0.0F}, 0.0F, 0.0F);
        return state;
    }

    // A remote user of the room (user 9, local id `local`).
    void AddRemoteUser(std::int32_t local) {
        UNetworkUser user;
        user.mutable_id()->set_networkid(9);
        user.mutable_id()->set_localid(local);
        user.set_name("remote" + std::to_string(local));
        NetworkUser* added = nullptr;
        battle->RoomData().TryRegisterRemotePlayer(user, added);
    }

    FakeFrontend frontend;
    GameManager* battle = nullptr;
    nettest::RawListener listener;
    nettest::RawSocket room;
};

TEST_F(GameManagerTest, SecondCreateThrows) {
    EXPECT_THROW(
        {
            try {
                GameManager::Create();
            } catch (const InvalidOperationException& e) {
                EXPECT_STREQ(e.what(), "GameManager already created and activated");
                throw;
            }
        },
        InvalidOperationException);
}

// With a bound of one record a frame: the users on consecutive frames, then the states, the kill
// only after the last state; the frame that ends the pass handles none, so a user that arrives
// meanwhile waits for the next pass.
TEST_F(GameManagerTest, PumpWithABoundOfOneHandlesARecordPerFrameInQueueOrder) {
    Join(listener, 5, false);
    ASSERT_EQ(PlayersManager::Instance()->Players().size(), 1U); // the local player
    battle->IncomingRecordsPerFrame = 1;
    AddRemoteUser(1);
    AddRemoteUser(2);
    auto& queues = battle->RoomData().IncomingMessages();
    Frames(3, 0.0); // the pass that saw the new user count ends
    queues.KillData.push_back(Kill(ObjectId(9, 1), ObjectId(9, 2)));
    queues.PlayersStateData.push_back(State(ObjectId(9, 1), 1.0F));
    queues.PlayersStateData.push_back(State(ObjectId(9, 2), 2.0F));
    queues.IncomingUsers.push_back(NetworkUser(ObjectId(5, 2), "bot", BugControlType::AI));
    queues.IncomingUsers.push_back(NetworkUser(ObjectId(5, 3), "bot", BugControlType::AI));

    std::vector<std::size_t> players;
    std::vector<std::size_t> feed;
    for (int i = 0; i < 8; ++i) {
        Frame(0.0);
        players.push_back(PlayersManager::Instance()->Players().size());
        feed.push_back(frontend.feed.size());
        if (i == 4) {
            queues.IncomingUsers.push_back(NetworkUser(ObjectId(5, 4), "bot", BugControlType::AI));
        }
    }
    // Both users, both states, the kill; the sixth frame ends the pass; the next pass takes the
    // late user.
    EXPECT_EQ(players, (std::vector<std::size_t>{2, 3, 4, 5, 5, 5, 6, 6}));
    EXPECT_EQ(feed, (std::vector<std::size_t>{0, 0, 0, 0, 1, 1, 1, 1}));
}

// A frame handles as many waiting records as the bound allows; the pass then goes on at the same
// queue, so the records keep their queue and arrival order across frames.
TEST_F(GameManagerTest, PumpHandlesWaitingRecordsUpToTheBoundEachFrame) {
    Join(listener, 5, false);
    AddRemoteUser(1);
    AddRemoteUser(2);
    Frames(3, 0.0);
    battle->IncomingRecordsPerFrame = 3;
    auto& queues = battle->RoomData().IncomingMessages();
    for (float x : {1.0F, 2.0F, 3.0F, 4.0F}) {
        queues.PlayersStateData.push_back(State(ObjectId(9, 1), x));
    }
    queues.KillData.push_back(Kill(ObjectId(9, 2), ObjectId(9, 1)));
    BattlePlayer* first = nullptr;
    Frame(0.0);
    ASSERT_TRUE(PlayersManager::Instance()->TryGetBattlePlayer(ObjectId(9, 1), first));
    // Three states, in arrival order: the newest is the replay's goal.
    auto* remote = dynamic_cast<RemotePlayer*>(first);
    ASSERT_NE(remote, nullptr);
    EXPECT_FLOAT_EQ(remote->Data().Get(0).position.x, 3.0F);
    EXPECT_EQ(queues.PlayersStateData.size(), 1U);
    EXPECT_TRUE(frontend.feed.empty());
    Frame(0.0);
    EXPECT_FLOAT_EQ(remote->Data().Get(0).position.x, 4.0F);
    EXPECT_TRUE(queues.PlayersStateData.empty());
    EXPECT_EQ(frontend.feed.size(), 1U); // the kill after the last state, in the same frame
    EXPECT_TRUE(queues.KillData.empty());
    // A frame that handles records does not end the pass: the next one looks again.
    queues.KillData.push_back(Kill(ObjectId(9, 2), ObjectId(9, 1)));
    Frame(0.0);
    EXPECT_EQ(frontend.feed.size(), 2U);
}

// A Dead state waiting behind other states of its player, and followed by newer ones, is handled:
// states are never merged.
TEST_F(GameManagerTest, ADeadStateBehindOtherStatesIsHandled) {
    Join(listener, 5, false);
    AddRemoteUser(1);
    Frames(3, 0.0);
    auto& queues = battle->RoomData().IncomingMessages();
    const std::int32_t idle = 2;
    const std::int32_t dead = 5;
    for (std::int32_t bodyState : {idle, idle, idle, dead, idle, idle}) {
        PoolObject<PlayerStateData>* state = State(ObjectId(9, 1), 1.0F);
        state->Original.SetBodyState(bodyState);
        queues.PlayersStateData.push_back(state);
    }
    Frame(0.0);
    EXPECT_TRUE(queues.PlayersStateData.empty());
    BattlePlayer* player = nullptr;
    ASSERT_TRUE(PlayersManager::Instance()->TryGetBattlePlayer(ObjectId(9, 1), player));
    // The Dead state killed the copy; the Idle ones after it do not revive it (a respawn does).
    EXPECT_TRUE(player->IsInvisible());
    EXPECT_FALSE(player->IsBodyActive());
    EXPECT_EQ(static_cast<std::int32_t>(player->BodyState()), idle);
}

// A dead Terminator's next state shows it as Training and is applied before the kill that waits
// behind it; the killer simulated here is promoted all the same.
TEST_F(GameManagerTest, AKillOfTheTerminatorWhoseDeathStateCameFirstStillPromotes) {
    Join(listener, 5, false);
    AddRemoteUser(1);
    Frames(3, 0.0);
    auto& queues = battle->RoomData().IncomingMessages();
    PoolObject<PlayerStateData>* terminator = State(ObjectId(9, 1), 1.0F);
    terminator->Original.SetBodyType(BodyType::Terminator);
    terminator->Original.SetBodyState(static_cast<std::int32_t>(BattlePlayerBodyState::Idle));
    queues.PlayersStateData.push_back(terminator);
    Frame(0.0);
    battle->SetBattleStateForTests(BattleState::Started);
    queues.KillData.push_back(Kill(ObjectId(5, 1), ObjectId(9, 1)));
    PoolObject<PlayerStateData>* training = State(ObjectId(9, 1), 1.0F);
    training->Original.SetBodyType(BodyType::Training);
    training->Original.SetBodyState(static_cast<std::int32_t>(BattlePlayerBodyState::Dead));
    queues.PlayersStateData.push_back(training);
    Frame(0.0);
    BattlePlayer* victim = nullptr;
    ASSERT_TRUE(PlayersManager::Instance()->TryGetBattlePlayer(ObjectId(9, 1), victim));
    ASSERT_EQ(victim->BodyType(), BodyType::Training) << "the state came first";
    // The promotion goes by the body the victim had when it was killed.
    BattlePlayer* me = nullptr;
    ASSERT_TRUE(PlayersManager::Instance()->TryGetBattlePlayer(ObjectId(5, 1), me));
    EXPECT_EQ(me->BodyType(), BodyType::Terminator);
    NetworkUser* killer = nullptr;
    ASSERT_TRUE(battle->RoomData().TryGetPlayer(ObjectId(5, 1), killer));
    EXPECT_EQ(killer->Kills(), 1);
}

// Four remote players sending 15 states a second: the state queue stays short after 60 s at 60
// and at 30 frames a second.
TEST_F(GameManagerTest, TheStateQueueStaysShortWithFourPlayersAt15Hz) {
    Join(listener, 5, false);
    for (std::int32_t local = 1; local <= 4; ++local) {
        AddRemoteUser(local);
    }
    auto& queues = battle->RoomData().IncomingMessages();
    for (const int fps : {60, 30}) {
        const double dt = 1.0 / fps;
        double sent = 0.0;
        std::size_t deepest = 0;
        for (int frame = 0; frame < 60 * fps; ++frame) {
            const double now = (frame + 1) * dt;
            for (; sent + 1.0 / 15.0 <= now; sent += 1.0 / 15.0) {
                for (std::int32_t local = 1; local <= 4; ++local) {
                    queues.PlayersStateData.push_back(State(ObjectId(9, local), static_cast<float>(frame)));
                }
            }
            Frame(dt);
            deepest = std::max(deepest, queues.PlayersStateData.size());
        }
        EXPECT_EQ(deepest, 0U) << fps << " fps";
    }
}

// A room whose link drops while loading, then a second room: the first connection leaves no
// routine and no local player behind.
TEST_F(GameManagerTest, ANewRoomConnectionLeavesNothingOfTheLostOne) {
    Join(listener, 5, false);
    DropRoom();
    Frames(3, 0.0);
    ASSERT_EQ(battle->BattleState(), BattleState::None);
    nettest::RawListener second;
    Join(second, 7, false);
    EXPECT_EQ(battle->RunningRoutines(), 2U); // incoming and claim
    ASSERT_EQ(PlayersManager::Instance()->Players().size(), 1U);
    EXPECT_EQ(PlayersManager::Instance()->Players()[0]->Id(), ObjectId(7, 1));
}

// A link lost after the body selection began to show but before Prewarming ends the battle as
// in the round: a disconnection finishes it, an error forces the exit.
TEST_F(GameManagerTest, ALinkLostInNoneAfterTheBodySelectionShowedEndsTheBattle) {
    Join(listener, 5, false);
    battle->IsBattleLoaded = true;
    Frame(0.0);
    ASSERT_EQ(battle->BattleState(), BattleState::None);
    DropRoom();
    Frame(0.0);
    EXPECT_EQ(battle->BattleState(), BattleState::Finishing);
    ASSERT_GE(frontend.calls.size(), 2U);
    EXPECT_EQ(frontend.calls[frontend.calls.size() - 2], "BattleOver");
    EXPECT_EQ(frontend.calls.back(), "Dialog:connection_lost_battle");

    nettest::RawListener second;
    Join(second, 7, false);
    battle->IsBattleLoaded = true;
    DropRoom(LinkState::Error);
    Frame(0.0);
    EXPECT_EQ(battle->BattleState(), BattleState::ForceExit);
    EXPECT_EQ(frontend.calls.back(), "Dialog:server_connection_error");
}

// The round end picks the next screen by the current one; any other screen leads to the
// battle-over form, so that some screen starts the clock that Finishing waits for. A round that the
// server cut short shows no "round over" banner and says that the connection was lost.
TEST_F(GameManagerTest, TheRoundEndShowsTheNextScreenByTheCurrentOne) {
    struct Case {
        Screen screen;
        const char* ended;
        const char* lost;
    };
    const Case cases[] = {
        {Screen::BattleForm, "BattleOverMessage", "BattleOver"},
        {Screen::KillMessage, "BattleOver", "BattleOver"},
        {Screen::Result, "BattleOver", "BattleOver"},
        {Screen::SelectBody, "Loading", "Loading"},
        {Screen::Other, "BattleOver", "BattleOver"},
    };
    for (const Case& c : cases) {
        for (const bool lost : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.screen)) + (lost ? " lost" : " ended"));
            nettest::RawListener each;
            Join(each, 5, false);
            battle->SetBattleStateForTests(BattleState::Started);
            frontend.current = c.screen;
            frontend.calls.clear();
            if (lost) {
                DropRoom();
            } else {
                battle->CloseRoomConnection(); // as when the player leaves the round
                ASSERT_TRUE(nettest::Eventually([this] { return battle->RoomLinkState() == LinkState::Disconnected; }));
            }
            Frame(0.0);
            EXPECT_EQ(battle->BattleState(), BattleState::Finishing);
            EXPECT_EQ(battle->IsConnectionLost(), lost);
            std::vector<std::string> expected{lost ? c.lost : c.ended};
            if (lost) {
                expected.emplace_back("Dialog:connection_lost_battle");
            }
            ASSERT_GE(frontend.calls.size(), expected.size());
            EXPECT_EQ(std::vector<std::string>(frontend.calls.end() - static_cast<long>(expected.size()),
                                               frontend.calls.end()),
                      expected);
        }
    }
}

// A room manager whose map id has no row in the maps table makes no map and gives up at once,
// telling the player that the game's data is damaged.
TEST_F(GameManagerTest, ARoomManagerWithoutAMakeableMapGivesUpAtOnce) {
    MapsDataConfig::SetData(std::make_shared<MapsDataConfig::Table>());
    Join(listener, 5, true);
    LoadingProgressManager::Instance()->SetProgress(0.5F);
    Frames(3, 0.0);
    EXPECT_EQ(battle->CurrentMap(), nullptr);
    // Given up before the game's battle: the dialog only informs and the battle ends at once.
    EXPECT_EQ(battle->BattleState(), BattleState::Finished);
    EXPECT_EQ(frontend.calls.back(), "Dialog:map_data_damaged");
    EXPECT_EQ(battle->GetRandomSpawnPoint(), engine::Vector2{});
}

TEST_F(GameManagerTest, TheRoomManagerMakesMap0AsAChild) {
    Join(listener, 5, true);
    ASSERT_NE(battle->CurrentMap(), nullptr);
    EXPECT_EQ(battle->CurrentMap()->GetSceneObject().Parent(), &battle->GetSceneObject());
}

// A client that becomes the room manager in None keeps the round clock it already received.
TEST_F(GameManagerTest, ALateRoomManagerKeepsTheRunningRound) {
    Join(listener, 5, true);
    URoomBattleTime running;
    running.set_roundstarttime(2.0);
    running.set_warmingtime(10);
    running.set_roundtime(180);
    battle->RoomData().Time().SetTime(running);
    battle->IsBattleLoaded = true;
    LoadingProgressManager::Instance()->SetProgress(1.0F);
    Frame(0.0);
    EXPECT_EQ(battle->BattleState(), BattleState::Prewarming);
    battle->RoomData().Time().UpdateTime();
    EXPECT_GT(battle->RoomData().Time().TimeElapsed(), 1.5);
}

// The manager left before it started the clock, and this client, already in the warm-up, took
// the role: it starts the round itself instead of waiting for ever.
TEST_F(GameManagerTest, ARoomManagerWithoutARunningClockInTheWarmUpStartsIt) {
    Join(listener, 5, false);
    battle->SetBattleStateForTests(BattleState::Prewarming);
    Frames(3, 0.0);
    ASSERT_FALSE(battle->RoomData().Time().IsActive());
    ASSERT_TRUE(room.WriteFrame(ManagerVariables(5)));
    ASSERT_TRUE(nettest::Eventually([this] { return battle->RoomData().Manager().IsMe(); }, [this] { Frame(0.0); }));
    Frame(0.0);
    EXPECT_TRUE(battle->RoomData().Time().IsActive());
    EXPECT_EQ(battle->BattleState(), BattleState::Prewarming);
}

// The close requests the room has read so far, waiting up to `waitMs` for the first frame.
int CloseRequestsRead(nettest::RawSocket& room, int waitMs) {
    int requests = 0;
    std::string body;
    while (room.ReadFrame(body, waitMs)) {
        messages::GameRoomMessage message;
        if (message.ParseFromString(body) && message.has_set_stage_request()) {
            ++requests;
        }
        waitMs = 100;
    }
    return requests;
}

// The room manager closes the room in the warm-up as soon as it holds the room limit of users
// (bots included), long before the close time.
TEST_F(GameManagerTest, TheRoomClosesWhenItsUserCountReachesTheLimit) {
    Join(listener, 5, true);
    URoomBattleTime running;
    running.set_roundstarttime(0.0);
    running.set_warmingtime(60);
    running.set_roundtime(180);
    battle->RoomData().Time().SetTime(running);
    battle->SetBattleStateForTests(BattleState::Prewarming);
    for (int i = 0; i < 3; ++i) {
        battle->RoomLink().RegisterAIPlayer();
    }
    Frames(5, 0.0);
    ASSERT_EQ(battle->RoomData().GetPlayersCount(), 4);
    EXPECT_EQ(CloseRequestsRead(room, 300), 0) << "one user below the limit";
    battle->RoomLink().RegisterAIPlayer();
    Frames(5, 0.0);
    ASSERT_EQ(battle->RoomData().GetPlayersCount(), 5);
    EXPECT_EQ(CloseRequestsRead(room, 3000), 1);
    EXPECT_EQ(battle->BattleState(), BattleState::Prewarming);
}

// The damage records among what the room has read so far, waiting up to `waitMs` for a frame.
int DamageRecordsRead(nettest::RawSocket& room, int waitMs) {
    int records = 0;
    std::string body;
    while (room.ReadFrame(body, waitMs)) {
        messages::GameRoomMessage message;
        if (message.ParseFromString(body) && message.has_broadcast_message()) {
            ClientProtocolMessage content;
            if (content.ParseFromString(message.broadcast_message().content()) &&
                content.has_u_damage_received_data()) {
                ++records;
            }
        }
        waitMs = 100;
    }
    return records;
}

// A damage record goes to the room only for a remote player's hit on a bug simulated here.
TEST_F(GameManagerTest, OnlyARemoteHitOnABugSimulatedHereIsForwarded) {
    struct Case {
        const char* name;
        ObjectId damager;
        ObjectId receiver;
        int forwarded;
    };
    const ObjectId me(5, 1);
    const ObjectId bot(5, 2);
    const ObjectId remote(9, 1);
    const Case cases[] = {
        {"a remote player hits this device's player", remote, me, 1},
        {"a remote player hits a bot of this client", remote, bot, 1},
        {"this device's player hits its own bot", me, bot, 0},
        {"a bot hits this device's player", bot, me, 0},
        {"a bot hits a remote player", bot, remote, 0},
        {"an unknown damager", ObjectId(7, 1), me, 0},
    };
    Join(listener, 5, false);
    battle->RoomLink().RegisterAIPlayer();
    AddRemoteUser(1);
    Frames(3, 0.0);
    // Its first state record makes the remote player here.
    battle->RoomData().IncomingMessages().PlayersStateData.push_back(State(remote, 1.0F));
    Frames(5, 0.0);
    ASSERT_EQ(PlayersManager::Instance()->Players().size(), 3U);
    DamageRecordsRead(room, 300);
    for (const Case& c : cases) {
        PoolObject<DamageReceivedData>* damage = NetworkManager::ProtocolPool().Get<DamageReceivedData>();
        damage->Original.SetDamagerId(c.damager);
        damage->Original.SetReceiverId(c.receiver);
        damage->Original.SetRewardCount(3);
        battle->ProcessDamageReceived(damage);
        Frames(2, 0.0);
        EXPECT_EQ(DamageRecordsRead(room, c.forwarded > 0 ? 3000 : 300), c.forwarded) << c.name;
    }
}

struct KillCase {
    const char* name;
    ObjectId killer;
    ObjectId victim;
    BodyType victimBody;
    BattleState state;
    int promotions;
    int killerKills;
    int victimDeaths;
};

// The kill routine's branches, with the local player (5,1) and a bot (5,2) simulated here.
TEST_F(GameManagerTest, KillsScoreByWhoSimulatesTheKillerAndTheVictim) {
    const ObjectId me(5, 1);
    const ObjectId bot(5, 2);
    const KillCase cases[] = {
        {"a Terminator destroying itself is not promoted", me, me, BodyType::Terminator, BattleState::Started, 0, 0, 1},
        {"the Terminator's killer is promoted", me, bot, BodyType::Terminator, BattleState::Started, 1, 1, 1},
        {"no kill point in the warm-up", me, bot, BodyType::Turbo, BattleState::Prewarming, 0, 0, 1},
        {"a self-kill scores no point", bot, bot, BodyType::Turbo, BattleState::Started, 0, 0, 1},
        {"the local death counts only in the round", bot, me, BodyType::Turbo, BattleState::Finishing, 0, 1, 0},
        {"the local death counts in the round", bot, me, BodyType::Turbo, BattleState::Started, 0, 1, 1},
        {"the local death counts in the warm-up", bot, me, BodyType::Turbo, BattleState::Prewarming, 0, 0, 1},
    };
    for (const KillCase& c : cases) {
        nettest::RawListener each;
        Join(each, 5, false);
        battle->RoomLink().RegisterAIPlayer();
        Frames(3, 0.0);
        PlayersManager& players = *PlayersManager::Instance();
        ASSERT_EQ(players.Players().size(), 2U) << c.name;
        BattlePlayer* victimPlayer = nullptr;
        ASSERT_TRUE(players.TryGetBattlePlayer(c.victim, victimPlayer)) << c.name;
        victimPlayer->ChangeType(c.victimBody);
        BattlePlayer* killerPlayer = nullptr;
        ASSERT_TRUE(players.TryGetBattlePlayer(c.killer, killerPlayer)) << c.name;
        NetworkUser* killer = nullptr;
        NetworkUser* victim = nullptr;
        ASSERT_TRUE(battle->RoomData().TryGetPlayer(c.killer, killer));
        ASSERT_TRUE(battle->RoomData().TryGetPlayer(c.victim, victim));
        // The promotion comes before the kill point: the killer's kills as its type changes.
        int promotions = 0;
        int killsAtPromotion = -1;
        const int promotionListener = killerPlayer->OnTypeChanged().AddListener([&] {
            ++promotions;
            killsAtPromotion = killer->Kills();
        });
        battle->SetBattleStateForTests(c.state);
        battle->ProcessKillData(Kill(c.killer, c.victim));
        killerPlayer->OnTypeChanged().RemoveListener(promotionListener);
        EXPECT_EQ(promotions, c.promotions) << c.name;
        if (c.promotions > 0) {
            EXPECT_EQ(killerPlayer->BodyType(), BodyType::Terminator) << c.name;
            EXPECT_EQ(killsAtPromotion, 0) << c.name;
        }
        EXPECT_EQ(killer->Kills(), c.killerKills) << c.name;
        EXPECT_EQ(victim->Deaths(), c.victimDeaths) << c.name;
        // The death screen shows exactly when this device's player's death is counted.
        const bool deathScreen = std::count(frontend.calls.begin(), frontend.calls.end(), "KillMessage") > 0;
        EXPECT_EQ(deathScreen, c.victim == me && c.victimDeaths > 0) << c.name;
        frontend.calls.clear();
        // The table shows both sides of the kill, the death included.
        int place = 0;
        ScoreBoardData killerRow;
        ScoreBoardData victimRow;
        ASSERT_TRUE(ScoreboardManager::Instance()->TryGetPlayerScoresData(c.killer, place, killerRow)) << c.name;
        ASSERT_TRUE(ScoreboardManager::Instance()->TryGetPlayerScoresData(c.victim, place, victimRow)) << c.name;
        EXPECT_EQ(killerRow.Kills, killer->Kills()) << c.name;
        EXPECT_EQ(victimRow.Deaths, victim->Deaths()) << c.name;
        ASSERT_FALSE(frontend.feed.empty());
        EXPECT_EQ(frontend.feed.back().IsKillerMe, c.killer == me) << c.name;
    }
}

// A player who chose a body late in one battle has the whole time again in the next.
TEST_F(GameManagerTest, EachBattleStartsItsAfkClockAtZero) {
    double sentOutAfter = 0.0;
    for (const double withoutBody : {15.0, 30.0}) {
        nettest::RawListener each;
        Join(each, 5, false);
        URoomBattleTime running;
        running.set_roundstarttime(11.0); // the warm-up is over
        running.set_warmingtime(10);
        running.set_roundtime(180);
        battle->RoomData().Time().SetTime(running);
        battle->SetBattleStateForTests(BattleState::Started);
        double spent = 0.0;
        while (spent < withoutBody && battle->BattleState() == BattleState::Started) {
            Frame(0.25);
            spent += 0.25;
        }
        if (withoutBody < 20.0) {
            ASSERT_EQ(battle->BattleState(), BattleState::Started);
            battle->IsPlayerReadyToPlay = true; // a body, late
            Frame(0.25);
        } else {
            sentOutAfter = spent;
        }
    }
    EXPECT_EQ(battle->BattleState(), BattleState::PlayerNotResponse);
    EXPECT_GT(sentOutAfter, 20.0);
    EXPECT_LT(sentOutAfter, 21.0);
}

// Rows in room order, sorted by kills with ties kept in room order, places from 1.
TEST_F(GameManagerTest, TheScoreboardSortsByKillsAndKeepsTheRoomOrderOnTies) {
    Join(listener, 5, false);
    AddRemoteUser(1);
    AddRemoteUser(2);
    AddRemoteUser(3);
    auto& data = battle->RoomData();
    for (int i = 0; i < 3; ++i) {
        data.AddPlayerKillPoint(ObjectId(9, 1));
        data.AddPlayerKillPoint(ObjectId(9, 2));
    }
    for (int i = 0; i < 4; ++i) {
        data.AddPlayerKillPoint(ObjectId(9, 3));
    }
    int calls = 0;
    ScoreboardManager& scoreboard = *ScoreboardManager::Instance();
    scoreboard.Subscribe(this, [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    scoreboard.RefreshScoreboardData();
    EXPECT_EQ(calls, 2);
    std::vector<ObjectId> order;
    for (const ScoreBoardData& row : scoreboard.ScoreBoardData()) {
        order.push_back(row.Id);
        EXPECT_EQ(row.bodyType, BodyType::Training); // no battle player here yet
    }
    EXPECT_EQ(order, (std::vector<ObjectId>{ObjectId(9, 3), ObjectId(9, 1), ObjectId(9, 2), ObjectId(5, 1)}));
    int place = -1;
    ScoreBoardData row;
    ASSERT_TRUE(scoreboard.TryGetPlayerScoresData(ObjectId(9, 2), place, row));
    EXPECT_EQ(place, 3);
    EXPECT_FALSE(scoreboard.TryGetPlayerScoresData(ObjectId(4, 4), place, row));
    EXPECT_EQ(place, 0);
    scoreboard.Unsubscribe(this);
}

std::size_t StateHolders() { return NetworkManager::ProtocolPool().CreatedCount<PlayerStateData>(); }

bool QueuesEmpty(NetworkManager::RoomData::MessagesPool& queues) {
    return queues.PlayersStateData.empty() && queues.KillData.empty() && queues.IncomingUsers.empty();
}

// A room link that no routine pumps: a minute of a peer's state packs at 20 Hz leaves its queues
// empty and takes no holder from the pool.
TEST_F(GameManagerTest, WithoutAPumpAPeersStatePacksLeaveTheQueuesEmpty) {
    NetworkManager::RoomLink link;
    link.OnData(UserEntered(5));
    link.Data().IncomingMessages().IncomingUsers.clear();
    link.OnData(PeerStatePack(0.0F));
    const std::size_t before = StateHolders();
    for (int i = 0; i < 20 * 60; ++i) {
        link.OnData(PeerStatePack(static_cast<float>(i)));
    }
    link.OnData(PeerKill());
    EXPECT_TRUE(QueuesEmpty(link.Data().IncomingMessages()));
    EXPECT_EQ(StateHolders(), before);
}

// While the pump runs, a peer's states through the room reach the players manager; once the room
// connection is closed, what waited goes back to the pool and nothing new is queued.
TEST_F(GameManagerTest, TheQueuesAreEmptiedAndStayEmptyOnceTheRoomConnectionCloses) {
    Join(listener, 5, false);
    AddRemoteUser(1);
    ASSERT_TRUE(room.WriteFrame(PeerStatePack(4.0F)));
    BattlePlayer* peer = nullptr;
    ASSERT_TRUE(nettest::Eventually(
        [] {
            BattlePlayer* found = nullptr;
            return PlayersManager::Instance()->TryGetBattlePlayer(ObjectId(9, 1), found);
        },
        [this] { Frame(0.0); }));
    ASSERT_TRUE(PlayersManager::Instance()->TryGetBattlePlayer(ObjectId(9, 1), peer));
    EXPECT_FLOAT_EQ(peer->Position().x, 4.0F);

    // Records that wait when the round ends.
    auto& queues = battle->RoomData().IncomingMessages();
    for (int i = 0; i < 10; ++i) {
        queues.PlayersStateData.push_back(State(ObjectId(9, 1), 1.0F));
    }
    queues.KillData.push_back(Kill(ObjectId(9, 1), ObjectId(5, 1)));
    const std::size_t holders = StateHolders();
    battle->CloseRoomConnection();
    EXPECT_TRUE(QueuesEmpty(queues));
    for (int i = 0; i < 20 * 60; ++i) {
        battle->RoomLink().OnData(PeerStatePack(static_cast<float>(i)));
    }
    battle->RoomLink().OnData(PeerKill());
    Frames(3, 0.0);
    EXPECT_TRUE(QueuesEmpty(queues));
    EXPECT_EQ(StateHolders(), holders);
    // The ten holders that waited are free again: taking them makes no new one.
    std::vector<PoolObject<PlayerStateData>*> taken;
    taken.reserve(10);

    for (int i = 0; i < 10; ++i) {
        taken.push_back(NetworkManager::ProtocolPool().Get<PlayerStateData>());
    }
    EXPECT_EQ(StateHolders(), holders);
    for (PoolObject<PlayerStateData>* holder : taken) {
        holder->Return();
    }
}

// The round's end (Finishing) closes the room connection: the queues are emptied there too.
TEST_F(GameManagerTest, TheRoundEndEmptiesTheQueues) {
    Join(listener, 5, false);
    battle->SetBattleStateForTests(BattleState::Started);
    auto& queues = battle->RoomData().IncomingMessages();
    queues.PlayersStateData.push_back(State(ObjectId(9, 1), 1.0F));
    DropRoom();
    Frame(0.0);
    ASSERT_EQ(battle->BattleState(), BattleState::Finishing);
    EXPECT_FALSE(battle->RoomLink().IsInboundPumped());
    EXPECT_TRUE(QueuesEmpty(queues));
}

} // namespace

namespace {

// ---- test operations ----

// The local player (5,1) and a bot (5,2) simulated here, in the round.
class TestOperationsTest : public GameManagerTest {
protected:
    void SetUp() override {
        GameManagerTest::SetUp();
        Join(listener, 5, false);
        battle->RoomLink().RegisterAIPlayer();
        Frames(3, 0.0);
        ASSERT_TRUE(PlayersManager::Instance()->TryGetBattlePlayer(ObjectId(5, 1), me));
        ASSERT_TRUE(PlayersManager::Instance()->TryGetBattlePlayer(ObjectId(5, 2), bot));
        me->ChangeType(BodyType::Training);
        bot->ChangeType(BodyType::Armored);
        battle->SetBattleStateForTests(BattleState::Started);
    }
    EvolutionProgress Progress() const { return EvolutionManager::Instance()->GetEvolutionProgress(*me); }
    std::vector<int> OfferedIds() const {
        std::vector<int> ids;
        if (const auto offer = Progress().EvolutionUpgrade) {
            for (const auto& option : offer->AvailableUpgrades()) {
                ids.push_back(option.Id);
            }
        }
        return ids;
    }
    int Deaths(const ObjectId& id) {
        NetworkUser* user = nullptr;
        return battle->RoomData().TryGetPlayer(id, user) ? user->Deaths() : -1;
    }

    BattlePlayer* me = nullptr;
    BattlePlayer* bot = nullptr;
};

// The points button three times: 20, 40, then the target with the bodies nobody holds.
TEST_F(TestOperationsTest, ThreeGrantsOfPointsOfferTheBodiesNobodyHolds) {
    bot->ChangeType(BodyType::Reaper);
    const int expected[] = {20, 40, 50};
    for (int points : expected) {
        battle->SetEvalutionPoints();
        EXPECT_EQ(Progress().CurrentPoints, points);
    }
    const std::vector<int> offered{3, 2, 4, 1}; // Turbo, Infected, Stalker, Armored: Reaper is held
    EXPECT_EQ(OfferedIds(), offered);
}

// Forced to the Terminator it earns nothing; killed, it comes back as Training at
// level 0 with its death counted.
TEST_F(TestOperationsTest, SetTypeAndKillTakeTheLocalPlayerThroughTheTerminatorRules) {
    battle->SetEvalutionPoints();
    battle->SetType(BodyType::Terminator);
    EXPECT_EQ(me->BodyType(), BodyType::Terminator);
    battle->SetEvalutionPoints();
    EXPECT_EQ(Progress().CurrentPoints, 20);

    battle->KillLocalPlayer();
    EXPECT_EQ(Deaths(ObjectId(5, 1)), 1);
    EXPECT_NE(std::find(frontend.calls.begin(), frontend.calls.end(), "KillMessage"), frontend.calls.end());
    EXPECT_EQ(me->BodyType(), BodyType::Training);
    EXPECT_TRUE(me->IsInvisible());
    EXPECT_EQ(Progress().CurrentPoints, 0);
    EXPECT_EQ(Progress().CurrentLevel, 0);
}

TEST_F(TestOperationsTest, GodModeAddsAndRemovesTheSystemInvulnerability) {
    battle->SetLocalPlayerInvulnerable(true);
    EXPECT_TRUE(me->MatchModifier(StatsModifierType::ACTIVE_SystemInvulnerability));
    battle->KillLocalPlayer();
    EXPECT_FALSE(me->IsInvisible());
    EXPECT_EQ(Deaths(ObjectId(5, 1)), 0);
    battle->SetLocalPlayerInvulnerable(false);
    EXPECT_FALSE(me->MatchModifier(StatsModifierType::ACTIVE_SystemInvulnerability));
    battle->KillLocalPlayer();
    EXPECT_TRUE(me->IsInvisible());
}

// The players simulated here take their skins' types again; a remote player is left alone.
TEST_F(TestOperationsTest, UpdatingTheTypesForcesTheLocalPlayerAndTheBotsToTheirSkins) {
    AddRemoteUser(1);
    battle->RoomData().IncomingMessages().PlayersStateData.push_back(State(ObjectId(9, 1), 1.0F));
    Frames(2, 0.0);
    BattlePlayer* remote = nullptr;
    ASSERT_TRUE(PlayersManager::Instance()->TryGetBattlePlayer(ObjectId(9, 1), remote));
    bot->ChangeType(BodyType::Stalker);
    std::map<const BattlePlayer*, std::vector<BodyType>> changes;
    std::vector<std::pair<BattlePlayer*, int>> listeners;
    for (BattlePlayer* player : {me, bot, remote}) {
        listeners.emplace_back(player, player->OnTypeChanged().AddListener(
                                           [&changes, player] { changes[player].push_back(player->BodyType()); }));
    }
    const BodyType mine = me->BodyType();
    battle->UpdateLocalPlayersType();
    for (auto& [player, id] : listeners) {
        player->OnTypeChanged().RemoveListener(id);
    }
    EXPECT_EQ(changes[me], std::vector<BodyType>{mine});
    EXPECT_EQ(changes[bot], std::vector<BodyType>{BodyType::Stalker});
    EXPECT_TRUE(changes[remote].empty());
}

TEST_F(TestOperationsTest, AddLogPushesFiveUpgradeRowsWithNumbersUpTo499) {
    battle->AddLog();
    ASSERT_EQ(frontend.upgrades.size(), 5U);
    for (const auto& [left, right] : frontend.upgrades) {
        for (const std::string& side : {left, right}) {
            ASSERT_EQ(side.rfind("LeftPart ", 0), 0U) << side;
            const int number = std::stoi(side.substr(9));
            EXPECT_GE(number, 1);
            EXPECT_LE(number, 499);
        }
    }
}

// After the round-end clear the panel can still be open: nothing reaches a missing player.
TEST_F(TestOperationsTest, WithoutALocalPlayerTheOperationsDoNothing) {
    PlayersManager::Clear();
    EvolutionManager::Clear();
    ASSERT_EQ(PlayersManager::Instance()->LocalBattlePlayer(), nullptr);
    battle->KillLocalPlayer();
    battle->SetLocalPlayerInvulnerable(true);
    battle->SetLocalPlayerInvulnerable(false);
    battle->SetType(BodyType::Terminator);
    battle->SetEvalutionPoints();
    battle->RestartRound();
    battle->UpdateLocalPlayersType();
    EXPECT_EQ(Deaths(ObjectId(5, 1)), 0);
    EXPECT_TRUE(frontend.feed.empty());
}

// The Terminator's killer is promoted only by the client that simulates it.
TEST_F(TestOperationsTest, ARemoteKillerOfTheTerminatorIsNotPromotedHere) {
    AddRemoteUser(1);
    battle->RoomData().IncomingMessages().PlayersStateData.push_back(State(ObjectId(9, 1), 1.0F));
    Frames(2, 0.0);
    BattlePlayer* remote = nullptr;
    ASSERT_TRUE(PlayersManager::Instance()->TryGetBattlePlayer(ObjectId(9, 1), remote));
    battle->SetType(BodyType::Terminator);
    battle->ProcessKillData(Kill(ObjectId(9, 1), ObjectId(5, 1)));
    EXPECT_EQ(remote->BodyType(), BodyType::Turbo);
    EXPECT_EQ(Deaths(ObjectId(5, 1)), 1);
}

// The bots of this client leave the room.
TEST_F(TestOperationsTest, RemovingTheBotsUnregistersThemFromTheRoom) {
    battle->RemoveAiPlayers();
    NetworkUser* user = nullptr;
    EXPECT_FALSE(battle->RoomData().TryGetPlayer(ObjectId(5, 2), user));
    EXPECT_TRUE(battle->RoomData().TryGetPlayer(ObjectId(5, 1), user));
}

} // namespace
