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
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include <vector>

#include "engine/Application.h"
#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"
#include "tests/e2e/ProcessSupport.h"
#include "tests/network/NetTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// Stat keys of a shot record.
constexpr int RangeStat = 6;
constexpr int FlyTimeStat = 7;
constexpr int PowerStat = 8;
constexpr int InteractionEnd = 2;

std::string Folder(const std::string& name) {
    return e2e::RunFolder(name,
                          R"({"NetworkActivated":true,"DefaultWarmingTimeSeconds":3,"DefaultRoundTimeSeconds":20})");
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

// A raw room client that joins the first room offered, records every broadcast it receives and
// sends its own shot records.
class ShootingPeer {
public:
    explicit ShootingPeer(int lobbyPort) {
        nettest::RawSocket lobby = nettest::RawSocket::ConnectTo(lobbyPort);
        messages::Packet packet;
        auto* request = packet.mutable_request_game_room();
        request->mutable_props()->set_bundle_id(engine::Application::Identifier());
        request->mutable_props()->set_version(engine::Application::Version());
        request->mutable_conditions()->set_stage_max(0);
        std::string body;
        messages::Packet reply;
        if (!lobby.WriteFrame(WireRules::Encode(packet)) || !lobby.ReadFrame(body) || !WireRules::Decode(body, reply) ||
            reply.game_room_list().rooms_size() == 0) {
            return;
        }
        room = nettest::RawSocket::ConnectTo(reply.game_room_list().rooms(0).port());
        messages::GameRoomMessage entered;
        if (!room.ReadFrame(body) || !WireRules::Decode(body, entered)) {
            return;
        }
        id = entered.user_entered().id();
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
                    received.emplace_back(message.userid(), content);
                }
            }
        });
    }
    ~ShootingPeer() {
        stop = true;
        if (reader.joinable()) {
            reader.join();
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
        return room.WriteFrame(WireRules::Encode(message));
    }

    // Its user and its player, idle at a point, as a client sends them with its state broadcasts.
    bool SendPlayer(float x, float y) {
        ClientProtocolMessage users;
        UNetworkUser* user = users.mutable_u_network_users_pack()->add_dataarray();
        *user->mutable_id() = Own(1);
        user->set_name("Hornet");
        messages::GameRoomMessage usersMessage;
        usersMessage.set_userid(id);
        usersMessage.mutable_broadcast_message()->set_content(WireRules::Encode(users));
        if (!room.WriteFrame(WireRules::Encode(usersMessage))) {
            return false;
        }
        ClientProtocolMessage content;
        UPlayerState* state = content.mutable_u_p_state_pack()->add_dataarray();
        *state->mutable_id() = Own(1);
        state->set_state(2);    // idle
        state->set_bodytype(3); // Turbo
        state->mutable_transformdata()->mutable_position()->set_x(x);
        state->mutable_transformdata()->mutable_position()->set_y(y);
        messages::GameRoomMessage message;
        message.set_userid(id);
        message.mutable_broadcast_message()->set_content(WireRules::Encode(content));
        return room.WriteFrame(WireRules::Encode(message));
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
    std::thread reader;
    std::mutex mutex;
    std::vector<std::pair<int, ClientProtocolMessage>> received;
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
        e2e::Process process({BUGARENA_CLIENT_PATH, "--headless", "--seconds", "36", "--data-dir", folder + "/data",
                              "--lobby", "127.0.0.1:" + std::to_string(server.Port()), "--input-script",
                              folder + "/input.txt", "--trace", folder + "/trace.jsonl"},
                             folder + "/client.err");
        exitCode = process.Started() ? process.Wait(120000) : -1;
    });
    Human human;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(25);
    while (!FindHuman(e2e::ReadTrace(folder + "/trace.jsonl"), human) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(FindHuman(e2e::ReadTrace(folder + "/trace.jsonl"), human)) << "no human in the round";
    UObjectId humanId;
    humanId.set_networkid(human.networkId);
    humanId.set_localid(human.localId);
    const float from = human.x - 2.0F;
    // The peer's own player stands apart, so that the client knows whom its damage records name.
    const float peerX = human.x;
    const float peerY = human.y + 8.0F;
    // The human fires first, while it lives.
    const Clock::time_point firing = Clock::now() + std::chrono::seconds(8);
    while (peer.ShotsOf(human.networkId, human.localId) == 0 && Clock::now() < firing) {
        ASSERT_TRUE(peer.SendPlayer(peerX, peerY));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(peer.SendPlayer(peerX, peerY));
    // Forged: the owner is the client's own human, a start point that is not finite, a salvo
    // path the template lacks.
    const UArmoryObjectData asTheHuman = ShootingPeer::Bullet(peer.Own(101), humanId, 0, from, human.y, 4.0F, 50.0F);
    UArmoryObjectData notFinite = ShootingPeer::Bullet(peer.Own(102), peer.Own(1), 0, from, human.y, 4.0F, 50.0F);
    notFinite.mutable_startposition()->set_x(std::numeric_limits<float>::quiet_NaN());
    UArmoryObjectData badSalvo = ShootingPeer::Bullet(peer.Own(103), peer.Own(1), 4, from, human.y, 4.0F, 50.0F);
    badSalvo.set_armoryid(5);
    badSalvo.set_advancedobjectsettings(40);
    for (const UArmoryObjectData* forged : {&asTheHuman, static_cast<const UArmoryObjectData*>(&notFinite),
                                            static_cast<const UArmoryObjectData*>(&badSalvo)}) {
        ASSERT_TRUE(peer.Send(*forged));
    }
    // Honest: a light bullet, then one that kills.
    const UArmoryObjectData light = ShootingPeer::Bullet(peer.Own(104), peer.Own(1), 0, from, human.y, 4.0F, 10.0F);
    const UArmoryObjectData lethal = ShootingPeer::Bullet(peer.Own(105), peer.Own(1), 0, from, human.y, 4.0F, 1.0e6F);
    ASSERT_TRUE(peer.Send(light));
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(peer.SendPlayer(peerX, peerY));
    }
    ASSERT_TRUE(peer.Send(lethal));

    bool damaged = false;
    bool killed = false;
    const Clock::time_point answers = Clock::now() + std::chrono::seconds(6);
    while (!(damaged && killed) && Clock::now() < answers) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        peer.SendPlayer(peerX, peerY);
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
