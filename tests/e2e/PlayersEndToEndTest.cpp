#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "protocol/Framing.h"
#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"
#include "tests/e2e/PeerSupport.h"
#include "tests/e2e/ProcessSupport.h"
#include "tests/network/NetTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using Trace = std::vector<nlohmann::json>;

constexpr int RoundSeconds = 15;
constexpr int RemoteControl = 2;
constexpr int AiControl = 1;
constexpr int IdleState = 2;
constexpr int DeadState = 5;
constexpr float ArmoredSpeed = 3.0F;

std::string Folder(const std::string& name, int warmingSeconds = 3) {
    return e2e::RunFolder(name, R"({"NetworkActivated":true,"DefaultWarmingTimeSeconds":)" +
                                    std::to_string(warmingSeconds) + R"(,"DefaultRoundTimeSeconds":)" +
                                    std::to_string(RoundSeconds) + "}");
}

std::string Every(int from, int to, const std::string& command) {
    std::string lines;
    for (int at = from; at <= to; ++at) {
        lines += std::to_string(at) + ".0 " + command + "\n";
    }
    return lines;
}

// The login, the body slot pressed until the body form takes it, the extra lines, and the exit
// of the battle-over form (the round ends about 25 s into the run).
void WriteScript(const std::string& folder, const std::string& nickname, const std::string& body,
                 const std::string& extra = "", int lastBodyClick = 16) {
    std::ofstream(folder + "/input.txt") << "5.0 mouse_move 640 390\n5.0 mouse_down 0\n5.1 mouse_up 0\n5.2 type "
                                         << nickname << "\n5.4 key return\n5.6 click LoginButton\n"
                                         << Every(6, 7, "click LoginButton")
                                         << Every(8, lastBodyClick, "click BodySlot_" + body) << extra
                                         << Every(31, 35, "click OverExitButton");
}

class ClientRun {
public:
    ClientRun(std::string runFolder, int lobbyPort, double seconds)
        : folder(std::move(runFolder)), thread_([this, lobbyPort, seconds] {
              e2e::Process client({BUGARENA_CLIENT_PATH, "--headless", "--seconds", std::to_string(seconds),
                                   "--data-dir", folder + "/data", "--lobby", "127.0.0.1:" + std::to_string(lobbyPort),
                                   "--input-script", folder + "/input.txt", "--trace", folder + "/trace.jsonl"},
                                  folder + "/client.err");
              exitCode_ = client.Started() ? client.Wait(120000) : -1;
          }) {}
    ~ClientRun() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    int Join() {
        thread_.join();
        return exitCode_;
    }
    Trace Read() const { return e2e::ReadTrace(folder + "/trace.jsonl"); }

    std::string folder;

private:
    int exitCode_ = -1;
    std::thread thread_;
};

std::vector<int> IdOf(const nlohmann::json& value) { return value.get<std::vector<int>>(); }

bool HasState(const Trace& trace, const std::string& state) {
    return std::any_of(trace.begin(), trace.end(), [&state](const nlohmann::json& e) {
        return e.value("event", "") == "battle_state" && e.value("state", "") == state;
    });
}

std::string LastForm(const Trace& trace) {
    std::string form;
    for (const auto& e : trace) {
        if (e.value("event", "") == "form_shown") {
            form = e.value("form", "");
        }
    }
    return form;
}

// The id of the client's own player, from its `players` trace.
std::optional<std::vector<int>> LocalId(const Trace& trace) {
    for (const auto& e : trace) {
        if (e.value("event", "") == "players") {
            for (const auto& p : e["players"]) {
                if (p.value("control", -1) == 0) {
                    return IdOf(p["id"]);
                }
            }
        }
    }
    return std::nullopt;
}

// Every `players` entry of the player with this id, in trace order.
std::vector<nlohmann::json> Entries(const Trace& trace, const std::vector<int>& id) {
    std::vector<nlohmann::json> entries;
    for (const auto& e : trace) {
        if (e.value("event", "") == "players") {
            for (const auto& p : e["players"]) {
                if (IdOf(p["id"]) == id) {
                    nlohmann::json entry = p;
                    entry["time"] = e.value("time", 0.0);
                    entry["game_time"] = e.value("game_time", 0.0);
                    entries.push_back(entry);
                }
            }
        }
    }
    return entries;
}

// Whether this client managed the room: it made the map from the room's id.
bool Managed(const Trace& trace) {
    return std::any_of(trace.begin(), trace.end(), [](const nlohmann::json& e) {
        return e.value("event", "") == "map_loaded" && e.value("from", "") == "room";
    });
}

// The trace's events before the first battle state `state`.
Trace Before(const Trace& trace, const std::string& state) {
    Trace before;
    for (const auto& e : trace) {
        if (e.value("event", "") == "battle_state" && e.value("state", "") == state) {
            break;
        }
        before.push_back(e);
    }
    return before;
}

// When the trace's last event happened, on the machine's steady clock.
double EndOnSteadyClock(const Trace& trace) {
    return trace.empty() ? 0.0 : e2e::SteadyOrigin(trace) + trace.back().value("time", 0.0);
}

// The trace's last scoreboard written before `steadyTime` (on the machine's steady clock).
nlohmann::json LastScoreboard(const Trace& trace, double steadyTime) {
    const double origin = e2e::SteadyOrigin(trace);
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& e : trace) {
        if (e.value("event", "") == "scoreboard" && origin + e.value("time", 0.0) < steadyTime) {
            rows = e["rows"];
        }
    }
    return rows;
}

const nlohmann::json* Row(const nlohmann::json& rows, const std::vector<int>& id) {
    for (const auto& row : rows) {
        if (IdOf(row["id"]) == id) {
            return &row;
        }
    }
    return nullptr;
}

float Distance(const nlohmann::json& position, float x, float y) {
    return std::hypot(position[0].get<float>() - x, position[1].get<float>() - y);
}

// Waits until both clients' traces satisfy the condition, at most `seconds`.
template <typename Condition>
bool WaitFor(const ClientRun& one, const ClientRun& two, double seconds, Condition condition) {
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < deadline) {
        if (condition(one.Read()) && condition(two.Read())) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// A third client of the room that speaks the room protocol itself: it reads everything the room
// sends (so the room never stalls on it) and broadcasts the records of one player of its own.
class ScriptedPeer {
public:
    explicit ScriptedPeer(int lobbyPort) {
        id = e2e::JoinFirstRoom(lobbyPort, room_);
        if (id == 0) {
            return;
        }
        reader_ = std::thread([this] { ReadAll(); });
        sender_ = std::thread([this] { SendStates(); });
    }
    ~ScriptedPeer() {
        stop_ = true;
        for (std::thread* thread : {&reader_, &sender_}) {
            if (thread->joinable()) {
                thread->join();
            }
        }
    }

    bool Joined() const { return id > 0; }
    std::vector<int> PlayerId() const { return {id, 1}; }

    // Its users pack now and then every second (a user that goes quiet is taken for gone).
    void SendUser(int deaths) {
        {
            std::lock_guard lock(mutex_);
            deaths_ = deaths;
        }
        BroadcastUser(deaths);
    }

    // From now on the player's state record, ten times a second.
    void SetState(int state, float x, float y) {
        std::lock_guard lock(mutex_);
        state_ = state;
        x_ = x;
        y_ = y;
    }

    void SendKill(const std::vector<int>& killer) {
        ClientProtocolMessage content;
        SetId(*content.mutable_u_kill_data()->mutable_killerid(), killer);
        SetId(*content.mutable_u_kill_data()->mutable_victimid(), PlayerId());
        Broadcast(content);
    }

    void SendRespawn(float x, float y) {
        ClientProtocolMessage content;
        UPlayerRespawnData* respawn = content.mutable_u_player_respawn_data();
        SetId(*respawn->mutable_id(), PlayerId());
        respawn->mutable_transformdata()->mutable_position()->set_x(x);
        respawn->mutable_transformdata()->mutable_position()->set_y(y);
        Broadcast(content);
    }

    int id = 0;

private:
    static void SetId(UObjectId& target, const std::vector<int>& value) {
        target.set_networkid(value[0]);
        target.set_localid(value[1]);
    }

    void Broadcast(const ClientProtocolMessage& content) {
        messages::GameRoomMessage message;
        message.set_userid(id);
        message.mutable_broadcast_message()->set_content(WireRules::Encode(content));
        std::lock_guard lock(writeMutex_);
        room_.WriteFrame(WireRules::Encode(message));
    }

    void BroadcastUser(int deaths) {
        ClientProtocolMessage content;
        UNetworkUser* user = content.mutable_u_network_users_pack()->add_dataarray();
        SetId(*user->mutable_id(), PlayerId());
        user->set_name("Mantis");
        user->set_deaths(deaths);
        Broadcast(content);
    }

    void ReadAll() {
        framing::FrameReader frames;
        std::string body;
        while (!stop_ && !frames.Failed()) {
            const std::string part = room_.Read(std::max<std::size_t>(frames.Wanted(), 1), 100);
            if (!part.empty()) {
                frames.Feed(part);
            }
            while (frames.Next(body)) {
            }
        }
    }

    void SendStates() {
        for (int tick = 1; !stop_; ++tick) {
            ClientProtocolMessage content;
            int deaths = -1;
            {
                std::lock_guard lock(mutex_);
                deaths = deaths_;
                if (state_ != 0) {
                    UPlayerState* entry = content.mutable_u_p_state_pack()->add_dataarray();
                    SetId(*entry->mutable_id(), PlayerId());
                    entry->set_state(state_);
                    entry->set_bodytype(4); // Stalker
                    entry->mutable_transformdata()->mutable_position()->set_x(x_);
                    entry->mutable_transformdata()->mutable_position()->set_y(y_);
                }
            }
            if (content.has_u_p_state_pack()) {
                Broadcast(content);
            }
            if (deaths >= 0 && tick % 10 == 0) {
                BroadcastUser(deaths);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    nettest::RawSocket room_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::mutex writeMutex_;
    int state_ = 0;
    int deaths_ = -1;
    float x_ = 0.0F;
    float y_ = 0.0F;
    std::thread reader_;
    std::thread sender_;
};

bool SeesPeerIn(const Trace& trace, const std::vector<int>& peer, int state, bool body, float x, float y) {
    for (const auto& entry : Entries(trace, peer)) {
        if (entry.value("state", -1) == state && entry.value("body", !body) == body &&
            Distance(entry["position"], x, y) < 0.01F) {
            return true;
        }
    }
    return false;
}

// The `player_effect` events of one kind at a point.
int EffectsAt(const Trace& trace, const std::string& effect, float x, float y) {
    return static_cast<int>(std::count_if(trace.begin(), trace.end(), [&](const nlohmann::json& e) {
        return e.value("event", "") == "player_effect" && e.value("effect", "") == effect &&
               Distance(e["position"], x, y) < 0.01F;
    }));
}

#define SKIP_UNDER_SANITIZERS()                                                                                        \
    do {                                                                                                               \
        if (kSanitized) {                                                                                              \
            GTEST_SKIP() << "two real-time clients stall for seconds in a sanitizer build (see the battle "            \
                            "end-to-end test); the release build checks them";                                         \
        }                                                                                                              \
    } while (false)

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

} // namespace

// Two players pick their bodies by clicking slots, each sees the other's player with its body and
// the second sees the first's bots; a third client of the room, spoken for by a scripted peer,
// is killed by the first player: both scoreboards count the kill and the death, both show its
// corpse and hide its bug, and its respawn shows it again at the new point. The round ends on
// time and both return to the login form.
TEST(PlayersEndToEndTest, TwoPlayersSeeEachOtherAndAPeersDeathAndRespawn) {
    SKIP_UNDER_SANITIZERS();
    std::string first = Folder("players-first");
    std::string second = Folder("players-second");
    for (const std::string& folder : {first, second}) {
        e2e::HoldManagerRoleLong(folder);
    }
    e2e::ServerProcess server(first);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    ScriptedPeer peer(server.Port()); // in the room before the players, so it is never its manager
    ASSERT_TRUE(peer.Joined());
    WriteScript(first, "Beetle", "Armored");
    WriteScript(second, "Hornet", "Turbo");
    std::optional<ClientRun> manager;
    manager.emplace(first, server.Port(), 37.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::optional<ClientRun> other;
    other.emplace(second, server.Port(), 37.0);

    ASSERT_TRUE(WaitFor(*manager, *other, 30.0, [](const Trace& t) { return HasState(t, "Started"); }));
    const std::optional<std::vector<int>> managerId = LocalId(manager->Read());
    ASSERT_TRUE(managerId.has_value());
    const std::vector<int> peerId = peer.PlayerId();

    peer.SendUser(0);
    peer.SetState(IdleState, 2.0F, -4.0F);
    EXPECT_TRUE(WaitFor(*manager, *other, 5.0,
                        [&](const Trace& t) { return SeesPeerIn(t, peerId, IdleState, true, 2.0F, -4.0F); }));
    peer.SendKill(*managerId);
    peer.SendUser(1);
    peer.SetState(DeadState, 2.0F, -4.0F);
    EXPECT_TRUE(WaitFor(*manager, *other, 5.0,
                        [&](const Trace& t) { return SeesPeerIn(t, peerId, DeadState, false, 2.0F, -4.0F); }));
    peer.SendRespawn(6.0F, 3.0F);
    peer.SetState(IdleState, 6.0F, 3.0F);
    EXPECT_TRUE(WaitFor(*manager, *other, 5.0,
                        [&](const Trace& t) { return SeesPeerIn(t, peerId, IdleState, true, 6.0F, 3.0F); }));

    EXPECT_EQ(manager->Join(), 0);
    EXPECT_EQ(other->Join(), 0);
    const Trace managerTrace = manager->Read();
    const Trace otherTrace = other->Read();
    const std::optional<std::vector<int>> otherId = LocalId(otherTrace);
    ASSERT_TRUE(otherId.has_value());

    // Each sees the other's player as a remote one with the body it picked.
    const std::vector<nlohmann::json> seenByManager = Entries(managerTrace, *otherId);
    const std::vector<nlohmann::json> seenByOther = Entries(otherTrace, *managerId);
    ASSERT_FALSE(seenByManager.empty());
    ASSERT_FALSE(seenByOther.empty());
    EXPECT_EQ(seenByManager.back().value("type", ""), "Turbo");
    EXPECT_EQ(seenByManager.back().value("control", -1), RemoteControl);
    EXPECT_EQ(seenByOther.back().value("type", ""), "Armored");
    EXPECT_EQ(seenByOther.back().value("control", -1), RemoteControl);

    // The room manager's bots for the three bodies nobody held, at distinct points, and the same
    // bots on the other client. The first client manages the room as a rule; on a loaded
    // machine the second may claim it first.
    ASSERT_NE(Managed(managerTrace), Managed(otherTrace)) << "one client manages the room";
    const Trace& botsHome = Managed(managerTrace) ? managerTrace : otherTrace;
    const Trace& botsCopy = Managed(managerTrace) ? otherTrace : managerTrace;
    std::map<std::vector<int>, nlohmann::json> bots;
    for (const auto& e : botsHome) {
        if (e.value("event", "") == "players") {
            for (const auto& p : e["players"]) {
                if (p.value("control", -1) == AiControl) {
                    bots[IdOf(p["id"])] = p;
                }
            }
        }
    }
    ASSERT_EQ(bots.size(), 3U);
    std::set<std::string> botBodies;
    std::set<std::pair<float, float>> botPoints;
    for (const auto& [id, bot] : bots) {
        botBodies.insert(bot.value("type", ""));
        botPoints.insert({bot["position"][0].get<float>(), bot["position"][1].get<float>()});
        const std::vector<nlohmann::json> copy = Entries(botsCopy, id);
        ASSERT_FALSE(copy.empty()) << "the other client never saw bot " << id[1];
        EXPECT_EQ(copy.back().value("type", ""), bot.value("type", ""));
        EXPECT_EQ(copy.back().value("control", -1), RemoteControl);
    }
    EXPECT_EQ(botBodies, (std::set<std::string>{"Infected", "Stalker", "Reaper"}));
    EXPECT_EQ(botPoints.size(), 3U);

    // The client whose run ends first leaves the room, and its rows leave the other's board; on a
    // loaded machine one run's game time may end seconds before the other's.
    const double bothInRoom = std::min(EndOnSteadyClock(managerTrace), EndOnSteadyClock(otherTrace));
    for (const Trace* trace : {&managerTrace, &otherTrace}) {
        const std::string who = trace == &managerTrace ? "manager" : "second";
        // The kill: one for the manager's player (the second client learns it from the manager's
        // users pack), the death from the peer's own users pack.
        const nlohmann::json rows = LastScoreboard(*trace, bothInRoom);
        const nlohmann::json* killer = Row(rows, *managerId);
        const nlohmann::json* victim = Row(rows, peerId);
        ASSERT_NE(killer, nullptr) << who << rows.dump();
        ASSERT_NE(victim, nullptr) << who << rows.dump();
        EXPECT_EQ(killer->value("kills", -1), 1) << who;
        EXPECT_EQ(victim->value("deaths", -1), 1) << who;
        EXPECT_EQ(victim->value("name", ""), "Mantis") << who;
        EXPECT_EQ(victim->value("body", ""), "Stalker") << who;
        const bool died = std::any_of(trace->begin(), trace->end(), [&](const nlohmann::json& e) {
            return e.value("event", "") == "player_died" && IdOf(e["id"]) == peerId && IdOf(e["killer"]) == *managerId;
        });
        EXPECT_TRUE(died) << who;

        // The corpse where it died, its bug hidden while dead, the respawn ring at the new point.
        EXPECT_EQ(EffectsAt(*trace, "PlayerCorpse", 2.0F, -4.0F), 1) << who;
        EXPECT_EQ(EffectsAt(*trace, "PlayerRespawn", 6.0F, 3.0F), 1) << who;
        // The respawn record shows the bug at once, while the state record that ends the death
        // comes up to a state interval later: a sample between the two may show a dead bug.
        double respawnedAt = -1.0;
        for (const auto& e : *trace) {
            if (respawnedAt < 0.0 && e.value("event", "") == "player_effect" &&
                e.value("effect", "") == "PlayerRespawn" && Distance(e["position"], 6.0F, 3.0F) < 0.01F) {
                respawnedAt = e.value("time", 0.0);
            }
        }
        EXPECT_GE(respawnedAt, 0.0) << who;
        bool aliveAgain = false;
        for (const auto& entry : Entries(*trace, peerId)) {
            const bool dead = entry.value("state", -1) == DeadState;
            const bool respawned = respawnedAt >= 0.0 && entry.value("time", 0.0) >= respawnedAt;
            aliveAgain = aliveAgain || (respawned && !dead);
            if (!dead) {
                EXPECT_TRUE(entry.value("body", false)) << who << " a living bug is shown: " << entry.dump();
            } else if (!respawned || aliveAgain) {
                EXPECT_FALSE(entry.value("body", true)) << who << " a dead bug is hidden: " << entry.dump();
            }
        }
        EXPECT_TRUE(SeesPeerIn(*trace, peerId, IdleState, true, 6.0F, 3.0F)) << who;

        // The round ends on time, and the exit leads to the login form.
        EXPECT_TRUE(HasState(*trace, "Finishing")) << who;
        EXPECT_EQ(LastForm(*trace), "LoginForm") << who;
    }
}

// The first player holds W for 2 s: the second client's copy of it moves about speed x 2 units
// along with it, by small steps (none larger than a long frame's worth of movement once the
// copy has its second record).
TEST(PlayersEndToEndTest, ARemotePlayerFollowsTheKeyboardMoveSmoothly) {
    SKIP_UNDER_SANITIZERS();
    // A long warm-up: the bots come with the round's start, and one of them could stop the walk.
    std::string first = Folder("move-first", 12);
    std::string second = Folder("move-second", 12);
    for (const std::string& folder : {first, second}) {
        e2e::HoldManagerRoleLong(folder);
    }
    e2e::ServerProcess server(first);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    WriteScript(first, "Beetle", "Armored", "12.0 key_down w\n14.0 key_up w\n", 11);
    WriteScript(second, "Hornet", "Turbo");
    std::optional<ClientRun> manager;
    manager.emplace(first, server.Port(), 37.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::optional<ClientRun> other;
    other.emplace(second, server.Port(), 37.0);
    EXPECT_EQ(manager->Join(), 0);
    EXPECT_EQ(other->Join(), 0);
    const Trace managerTrace = manager->Read();
    const Trace otherTrace = other->Read();
    const std::optional<std::vector<int>> managerId = LocalId(managerTrace);
    ASSERT_TRUE(managerId.has_value());

    // Its own travel, from its last traced point before the key (12 s of its game time, the
    // script's clock) to its last one after the key is up (14 s) before the round's start
    // brings the bots.
    const std::vector<nlohmann::json> own = Entries(Before(managerTrace, "Started"), *managerId);
    auto before = std::find_if(own.rbegin(), own.rend(),
                               [](const nlohmann::json& e) { return e.value("game_time", 0.0) < 12.0; });
    ASSERT_NE(before, own.rend());
    const auto& start = (*before)["position"];
    ASSERT_GE(own.back().value("game_time", 0.0), 14.0) << "the round started before the walk ended";
    const auto& end = own.back()["position"];
    const float travelled = Distance(end, start[0].get<float>(), start[1].get<float>());
    // A rock or a wall may cut the walk short; what matters is that the copy follows it.
    EXPECT_GT(travelled, ArmoredSpeed * 2.0F * 0.3F);
    EXPECT_LT(travelled, ArmoredSpeed * 2.0F * 1.2F);

    // The copy's replayed steps before the round's start: it comes to where the player ended
    // (an arena zone may keep pulling the bug, so not at a given moment), by small steps.
    std::vector<std::pair<double, nlohmann::json>> steps;
    for (const auto& e : Before(otherTrace, "Started")) {
        if (e.value("event", "") == "remote_step" && IdOf(e["id"]) == *managerId) {
            steps.emplace_back(e.value("time", 0.0), e["position"]);
        }
    }
    ASSERT_GE(steps.size(), 30U) << "the copy hardly moved";
    auto nearest = std::min_element(steps.begin(), steps.end(), [&end](const auto& a, const auto& b) {
        return Distance(a.second, end[0].get<float>(), end[1].get<float>()) <
               Distance(b.second, end[0].get<float>(), end[1].get<float>());
    });
    EXPECT_LT(Distance(nearest->second, end[0].get<float>(), end[1].get<float>()), 0.6F) << "at " << nearest->first;
    // Speed x one long (0.1 s) frame, with the smoothing's overshoot.
    const float longestStep = ArmoredSpeed * 0.1F * 1.5F;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const auto& from = steps[i - 1].second;
        EXPECT_LT(Distance(steps[i].second, from[0].get<float>(), from[1].get<float>()), longestStep)
            << "at " << steps[i].first << " s";
    }
}
