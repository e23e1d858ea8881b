// Shots between a headless client and a scripted protocol peer in one room of the stand-in
// server: the client's human fires with the mouse and the peer sees each shot; the peer's shots
// at the client's human hit it on the client, which reports the damage and the kill; forged shots
// change nothing and the client keeps taking records.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include <vector>

#include "engine/Application.h"
#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"
#include "tests/e2e/PeerSupport.h"
#include "tests/e2e/ProcessSupport.h"
#include "tests/network/NetTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// Stat keys of a shot record.
constexpr int RangeStat = 6;
constexpr int FlyTimeStat = 7;
constexpr int PowerStat = 8;
constexpr int InteractionEnd = 2;

// A warm-up long enough for the human to have its body when the round starts.
std::string Folder(const std::string& name) {
    return e2e::RunFolder(name,
                          R"({"NetworkActivated":true,"DefaultWarmingTimeSeconds":6,"DefaultRoundTimeSeconds":20})");
}

std::string Every(int from, int to, int step, const std::string& command) {
    std::string lines;
    for (int at = from; at <= to; at += step) {
        lines += std::to_string(at) + ".0 " + command + "\n";
    }
    return lines;
}

// Login, the Armored body, then the left button pressed and released every second with the
// pointer to the right of the bug (the camera follows it, so the screen's middle is the bug).
void WriteFiringScript(const std::string& folder) {
    std::ofstream script(folder + "/input.txt");
    script << "5.0 mouse_move 640 390\n5.0 mouse_down 0\n5.1 mouse_up 0\n5.2 type Beetle\n5.4 key return\n"
              "5.6 click LoginButton\n"
           << Every(6, 7, 1, "click LoginButton") << Every(8, 10, 1, "click BodySlot_Armored");
    for (int at = 11; at <= 32; ++at) {
        script << at << ".0 mouse_move 900 360\n" << at << ".1 mouse_down 0\n" << at << ".7 mouse_up 0\n";
    }
}

bool Finite(const UVector2& v) { return std::isfinite(v.x()) && std::isfinite(v.y()); }

// The peer's players: its human and three bots, which hold with the client's Armored every
// selectable body, so that the room's manager spawns no bot that could push the client's human.
struct PeerPlayer {
    int localId;
    const char* name;
    int body;
    float x;
    float y;
};

// A raw room client that joins the first room offered, records every broadcast it receives,
// broadcasts its players ten times a second and sends its own shot records.
class ShootingPeer {
public:
    explicit ShootingPeer(int lobbyPort) {
        id = e2e::JoinFirstRoom(lobbyPort, room);
        if (id == 0) {
            return;
        }
        broadcaster = std::thread([this] {
            while (!stop) {
                SendPlayers();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        reader = std::thread([this] {
            std::string frame;
            while (!stop) {
                if (!room.ReadFrame(frame, 200)) {
                    continue;
                }
                messages::GameRoomMessage message;
                ClientProtocolMessage content;
                if (WireRules::Decode(frame, message) && message.has_broadcast_message() &&
                    WireRules::Decode(message.broadcast_message().content(), content)) {
                    std::lock_guard lock(mutex);
                    for (const UPlayerState& state : content.u_p_state_pack().dataarray()) {
                        positions[{state.id().networkid(), state.id().localid()}] = {
                            state.transformdata().position().x(), state.transformdata().position().y()};
                    }
                    received.emplace_back(message.userid(), content);
                }
            }
        });
    }
    ~ShootingPeer() {
        stop = true;
        for (std::thread* thread : {&reader, &broadcaster}) {
            if (thread->joinable()) {
                thread->join();
            }
        }
    }

    bool Joined() const { return id > 0; }

    std::vector<std::pair<int, ClientProtocolMessage>> Received() {
        std::lock_guard lock(mutex);
        return received;
    }

    // A bullet record that flies from `from` along `direction` in `flyTime` seconds.
    static UArmoryObjectData Bullet(UObjectId shotId, UObjectId owner, int armoryObjectId, float fromX, float fromY,
                                    float directionX, float power) {
        UArmoryObjectData shot;
        *shot.mutable_id() = std::move(shotId);
        *shot.mutable_ownerid() = std::move(owner);
        shot.mutable_targetid()->set_networkid(-1);
        shot.mutable_targetid()->set_localid(-1);
        shot.set_armoryid(0);
        shot.set_armoryobjectid(armoryObjectId);
        shot.set_advancedobjectsettings(-1);
        shot.mutable_startposition()->set_x(fromX);
        shot.mutable_startposition()->set_y(fromY);
        shot.mutable_direction()->set_x(directionX);
        shot.mutable_direction()->set_y(0.0F);
        for (auto [key, value] :
             {std::pair{RangeStat, std::abs(directionX)}, {FlyTimeStat, 0.3F}, {PowerStat, power}}) {
            UPlayerModifier* stat = shot.mutable_modifiersdata()->add_dataarray();
            stat->set_key(key);
            stat->set_value(value);
        }
        return shot;
    }

    bool Send(const UArmoryObjectData& shot) {
        ClientProtocolMessage content;
        *content.mutable_u_armory_object_data() = shot;
        messages::GameRoomMessage message;
        message.set_userid(id);
        message.mutable_broadcast_message()->set_content(WireRules::Encode(content));
        std::lock_guard lock(writeMutex);
        return room.WriteFrame(WireRules::Encode(message));
    }

    // Moves its human, so that it stands apart from the client's.
    void MoveHuman(float x, float y) {
        std::lock_guard lock(mutex);
        players[0].x = x;
        players[0].y = y;
    }

    // Where the last state record of a player placed it, if one came.
    std::optional<std::pair<float, float>> Position(int networkId, int localId) {
        std::lock_guard lock(mutex);
        auto it = positions.find({networkId, localId});
        return it == positions.end() ? std::nullopt : std::optional(it->second);
    }

    // Its users and its players, idle at their points, as a client sends them.
    void SendPlayers() {
        ClientProtocolMessage users;
        ClientProtocolMessage states;
        {
            std::lock_guard lock(mutex);
            for (const PeerPlayer& player : players) {
                UNetworkUser* user = users.mutable_u_network_users_pack()->add_dataarray();
                *user->mutable_id() = Own(player.localId);
                user->set_name(player.name);
                UPlayerState* state = states.mutable_u_p_state_pack()->add_dataarray();
                *state->mutable_id() = Own(player.localId);
                state->set_state(2); // idle
                state->set_bodytype(player.body);
                state->mutable_transformdata()->mutable_position()->set_x(player.x);
                state->mutable_transformdata()->mutable_position()->set_y(player.y);
            }
        }
        for (const ClientProtocolMessage* content : {&users, &states}) {
            messages::GameRoomMessage message;
            message.set_userid(id);
            message.mutable_broadcast_message()->set_content(WireRules::Encode(*content));
            std::lock_guard lock(writeMutex);
            room.WriteFrame(WireRules::Encode(message));
        }
    }

    // Shots of the given owner seen so far.
    int ShotsOf(int networkId, int localId) {
        std::lock_guard lock(mutex);
        int count = 0;
        for (const auto& [sender, content] : received) {
            if (content.has_u_armory_object_data() &&
                content.u_armory_object_data().ownerid().networkid() == networkId &&
                content.u_armory_object_data().ownerid().localid() == localId) {
                ++count;
            }
        }
        return count;
    }

    UObjectId Own(int localId) const {
        UObjectId value;
        value.set_networkid(id);
        value.set_localid(localId);
        return value;
    }

    nettest::RawSocket room;
    int id = 0;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::mutex writeMutex;
    // In the arena's corners until the human is placed apart from the client's.
    std::vector<PeerPlayer> players{{1, "Hornet", 3, -22.0F, 13.0F},
                                    {2, "Cricket", 2, 22.0F, 13.0F},
                                    {3, "Cicada", 4, 22.0F, -13.0F},
                                    {4, "Weevil", 5, -22.0F, -13.0F}};
    std::map<std::pair<int, int>, std::pair<float, float>> positions;
    std::vector<std::pair<int, ClientProtocolMessage>> received;
    std::thread reader;
    std::thread broadcaster;
};

struct Human {
    int networkId = 0;
    int localId = 0;
    float x = 0.0F;
    float y = 0.0F;
};

// The client's human as its trace last placed it, once the round runs.
bool FindHuman(const std::vector<nlohmann::json>& trace, Human& human) {
    bool started = false;
    bool found = false;
    for (const auto& e : trace) {
        const std::string event = e.value("event", "");
        started = started || (event == "battle_state" && e.value("state", "") == "Started");
        if (!started || event != "players") {
            continue;
        }
        for (const auto& player : e["players"]) {
            if (player.value("control", -1) == 0) {
                human = {player["id"][0].get<int>(), player["id"][1].get<int>(), player["position"][0].get<float>(),
                         player["position"][1].get<float>()};
                found = true;
            }
        }
    }
    return found;
}

bool SameId(const UObjectId& a, int networkId, int localId) {
    return a.networkid() == networkId && a.localid() == localId;
}

bool TracedShot(const std::vector<nlohmann::json>& trace, const UObjectId& id) {
    for (const auto& e : trace) {
        if (e.value("event", "") == "armory_shot" && e["id"][0] == id.networkid() && e["id"][1] == id.localid()) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(ShotsEndToEndTest, ShotsCrossBetweenAClientAndAPeerAndForgedShotsChangeNothing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer build's client stalls for seconds while the map's art is painted, so the
    // peer's aim at the human's traced position and the firing window lose their meaning.
    GTEST_SKIP() << "timing of a real-time client and a peer is not meaningful in a sanitizer build";
#endif
    const std::string folder = Folder("shots");
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    WriteFiringScript(folder);
    // The peer opens the room and claims nothing: the client that enters next manages it.
    ShootingPeer peer(server.Port());
    ASSERT_TRUE(peer.Joined());
    int exitCode = -1;
    std::thread client([&] {
        e2e::Process process({BUGARENA_CLIENT_PATH, "--headless", "--seconds", "48", "--data-dir", folder + "/data",
                              "--lobby", "127.0.0.1:" + std::to_string(server.Port()), "--input-script",
                              folder + "/input.txt", "--trace", folder + "/trace.jsonl"},
                             folder + "/client.err");
        exitCode = process.Started() ? process.Wait(120000) : -1;
    });
    // Joined on every way out, a failed assertion's too.
    struct Joiner {
        std::thread& thread;
        ~Joiner() {
            if (thread.joinable()) {
                thread.join();
            }
        }
    } joiner{client};
    Human human;
    // The round starts after the login, the loading and the warm-up, which a loaded machine slows.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    while (!FindHuman(e2e::ReadTrace(folder + "/trace.jsonl"), human) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(FindHuman(e2e::ReadTrace(folder + "/trace.jsonl"), human)) << "no human in the round";
    UObjectId humanId;
    humanId.set_networkid(human.networkId);
    humanId.set_localid(human.localId);
    // The peer's own human stands apart, so that the client knows whom its damage records name.
    peer.MoveHuman(human.x, human.y + 8.0F);
    // The human fires first, while it lives.
    const Clock::time_point firing = Clock::now() + std::chrono::seconds(8);
    while (peer.ShotsOf(human.networkId, human.localId) == 0 && Clock::now() < firing) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Each shot flies at the human from 2 units to its left, from where its last state record
    // placed it when the shot is made (an arena zone may move it).
    auto aimed = [&](UObjectId shotId, UObjectId owner, int armoryObjectId, float power) {
        const std::pair<float, float> at =
            peer.Position(human.networkId, human.localId).value_or(std::pair{human.x, human.y});
        return ShootingPeer::Bullet(std::move(shotId), std::move(owner), armoryObjectId, at.first - 2.0F, at.second,
                                    4.0F, power);
    };
    // Forged: the owner is the client's own human, a start point that is not finite, a salvo
    // path the template lacks.
    const UArmoryObjectData asTheHuman = aimed(peer.Own(101), humanId, 0, 50.0F);
    UArmoryObjectData notFinite = aimed(peer.Own(102), peer.Own(1), 0, 50.0F);
    notFinite.mutable_startposition()->set_x(std::numeric_limits<float>::quiet_NaN());
    UArmoryObjectData badSalvo = aimed(peer.Own(103), peer.Own(1), 4, 50.0F);
    badSalvo.set_armoryid(5);
    badSalvo.set_advancedobjectsettings(40);
    for (const UArmoryObjectData* forged : {&asTheHuman, static_cast<const UArmoryObjectData*>(&notFinite),
                                            static_cast<const UArmoryObjectData*>(&badSalvo)}) {
        ASSERT_TRUE(peer.Send(*forged));
    }
    // Honest: a light bullet, then bullets until one kills. A received shot hits with its
    // armory's power from the table (10 for the machine gun), whatever power the record names.
    const UArmoryObjectData light = aimed(peer.Own(104), peer.Own(1), 0, 10.0F);
    ASSERT_TRUE(peer.Send(light));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const UArmoryObjectData lethal = aimed(peer.Own(105), peer.Own(1), 0, 1.0e6F);
    ASSERT_TRUE(peer.Send(lethal));
    auto killRecordSeen = [&] {
        for (const auto& [sender, content] : peer.Received()) {
            if (content.has_u_kill_data() && SameId(content.u_kill_data().victimid(), human.networkId, human.localId)) {
                return true;
            }
        }
        return false;
    };
    const Clock::time_point burst = Clock::now() + std::chrono::seconds(12);
    for (int shot = 106; shot < 400 && !killRecordSeen() && Clock::now() < burst; ++shot) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ASSERT_TRUE(peer.Send(aimed(peer.Own(shot), peer.Own(1), 0, 10.0F)));
    }

    bool damaged = false;
    bool killed = false;
    const Clock::time_point answers = Clock::now() + std::chrono::seconds(6);
    while (!(damaged && killed) && Clock::now() < answers) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (const auto& [sender, content] : peer.Received()) {
            if (content.has_u_damage_received_data()) {
                const auto& damage = content.u_damage_received_data();
                damaged = damaged || (SameId(damage.damagerid(), peer.id, 1) &&
                                      SameId(damage.receiverid(), human.networkId, human.localId));
            }
            if (content.has_u_kill_data()) {
                const auto& kill = content.u_kill_data();
                killed = killed || (SameId(kill.killerid(), peer.id, 1) &&
                                    SameId(kill.victimid(), human.networkId, human.localId));
            }
        }
    }
    client.join();
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(damaged) << "no damage record for the peer's hit";
    EXPECT_TRUE(killed) << "no kill record for the peer's lethal hit";

    // What the peer saw of the client's shots and of the ends of its own.
    int clientShots = 0;
    bool lightEnded = false;
    for (const auto& [sender, content] : peer.Received()) {
        if (content.has_u_armory_object_data() && sender == human.networkId) {
            const auto& shot = content.u_armory_object_data();
            if (!SameId(shot.ownerid(), human.networkId, human.localId)) {
                continue; // a bot's shot
            }
            ++clientShots;
            EXPECT_EQ(shot.id().networkid(), human.networkId);
            EXPECT_GT(shot.id().localid(), 0);
            const int kind = shot.armoryobjectid();
            EXPECT_TRUE(kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 13) << kind;
            EXPECT_TRUE(Finite(shot.startposition()) && Finite(shot.direction())) << shot.DebugString();
            EXPECT_GT(std::hypot(shot.direction().x(), shot.direction().y()), 0.0F);
            // Fired to the right of the bug.
            EXPECT_GT(shot.direction().x(), 0.0F) << shot.DebugString();
        }
        if (content.has_u_armory_object_state() && SameId(content.u_armory_object_state().id(), peer.id, 104)) {
            const auto& end = content.u_armory_object_state();
            lightEnded = end.state() == InteractionEnd && Finite(end.intersectpoint());
            EXPECT_EQ(sender, human.networkId);
        }
    }
    EXPECT_GT(clientShots, 0) << "the peer saw none of the human's shots";
    EXPECT_TRUE(lightEnded) << "no Interaction end of the peer's hit";

    const auto trace = e2e::ReadTrace(folder + "/trace.jsonl");
    // Every body was held, so no bot came to push the human off the spot the peer aimed at.
    for (const auto& e : trace) {
        if (e.value("event", "") == "players") {
            for (const auto& player : e["players"]) {
                EXPECT_NE(player.value("control", -1), 1) << "a bot in the room: " << player.dump();
            }
        }
    }
    for (const UArmoryObjectData* forged : {&asTheHuman, static_cast<const UArmoryObjectData*>(&notFinite),
                                            static_cast<const UArmoryObjectData*>(&badSalvo)}) {
        EXPECT_FALSE(TracedShot(trace, forged->id())) << "forged shot taken: " << forged->DebugString();
    }
    // The pump kept going after the forged records: both honest shots were taken and hit.
    EXPECT_TRUE(TracedShot(trace, light.id()));
    EXPECT_TRUE(TracedShot(trace, lethal.id()));
    std::vector<double> hits;
    bool lethalHit = false;
    for (const auto& e : trace) {
        if (e.value("event", "") == "armory_hit" && e["victim"][0] == human.networkId &&
            e["victim"][1] == human.localId) {
            hits.push_back(e.value("damage", 0.0));
            lethalHit = lethalHit || e.value("lethal", false);
        }
    }
    EXPECT_NE(std::find(hits.begin(), hits.end(), 10.0), hits.end()) << "the light hit did not cost 10";
    EXPECT_TRUE(lethalHit);
    EXPECT_EQ(std::find(hits.begin(), hits.end(), 50.0), hits.end()) << "a forged shot hit the human";
}
