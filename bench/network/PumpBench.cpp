// The network pump's cost per frame: the room frames that arrived in a frame handed to the room
// link (parse, checks, queueing), then the frame itself, whose incoming routine takes the queued
// records to the players manager and the armory registry and whose remote players follow their
// states. Four peers, each with its human player, send a users pack and a state pack every
// 0.05 s as their clients do (five players with this client's own, which sends nothing here).
// Arg 0: honest peers only. Arg 1: one peer also floods state packs that list its player 1,651
// times (53 KB, counter flood_pack_bytes), one every third frame: about 1.1 MB/s at 60 frames a
// second.
#include "tests/support/FivePlayerBattle.h"

#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Peers = 4;
constexpr int FirstPeer = 10;
constexpr int FloodCopies = 1651;

std::string RoomFrame(std::int32_t sender, const ClientProtocolMessage& content) {
    messages::GameRoomMessage message;
    message.set_userid(sender);
    message.mutable_broadcast_message()->set_content(WireRules::Encode(content));
    return WireRules::Encode(message);
}

std::string UsersPack(std::int32_t peer) {
    ClientProtocolMessage content;
    UNetworkUser* user = content.mutable_u_network_users_pack()->add_dataarray();
    user->mutable_id()->set_networkid(peer);
    user->mutable_id()->set_localid(1);
    user->set_name("peer");
    return RoomFrame(peer, content);
}

// The peer's Turbo bug moving at x, with its maximum health, listed `copies` times.
std::string StatePack(std::int32_t peer, float x, int copies) {
    UPlayerState state;
    state.mutable_id()->set_networkid(peer);
    state.mutable_id()->set_localid(1);
    state.set_state(3);
    state.set_bodytype(3);
    state.mutable_transformdata()->mutable_position()->set_x(x);
    state.mutable_transformdata()->mutable_position()->set_y(static_cast<float>(peer - FirstPeer));
    state.mutable_transformdata()->set_bodyrot(90.0F);
    auto* health = state.mutable_modifiersdata()->add_dataarray();
    health->set_key(2);
    health->set_value(600.0F);
    ClientProtocolMessage content;
    for (int i = 0; i < copies; ++i) {
        *content.mutable_u_p_state_pack()->add_dataarray() = state;
    }
    return RoomFrame(peer, content);
}

double ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

class PumpedRound {
public:
    explicit PumpedRound(bool flood) : battle(false), flooding(flood) {
        battle.battle->OpenRoomConnection({});
        messages::GameRoomMessage entered;
        entered.mutable_user_entered()->set_id(fiveplayers::LocalUser);
        battle.battle->RoomLink().OnData(WireRules::Encode(entered));
        for (int i = 0; i < Peers; ++i) {
            users.push_back(UsersPack(FirstPeer + i));
        }
        floodPack = StatePack(FirstPeer, 0.0F, FloodCopies);
    }

    // One frame at 60 frames a second: peer i sends on frames i, i + 3, ... (0.05 s apart).
    void Frame() {
        ++frame;
        NetworkManager::RoomLink& link = battle.battle->RoomLink();
        for (int i = 0; i < Peers; ++i) {
            if ((frame + i) % 3 == 0) {
                link.OnData(users[static_cast<std::size_t>(i)]);
                link.OnData(StatePack(FirstPeer + i, static_cast<float>(frame % 600) * 0.01F, 1));
            }
        }
        if (flooding && frame % 3 == 1) {
            link.OnData(floodPack);
        }
        battle.clock.Advance(fiveplayers::Dt);
        battle.loop->RunFrame();
    }

    std::size_t Players() { return battle.players->GetLockedTypes().size(); }
    std::size_t StateQueue() { return battle.battle->RoomData().IncomingMessages().PlayersStateData.size(); }

    fiveplayers::Battle battle;
    bool flooding;
    std::vector<std::string> users;
    std::string floodPack;
    long long frame = 0;
};

void BM_PumpFrame(benchmark::State& state) {
    PumpedRound round(state.range(0) == 1);
    for (int i = 0; i < 600; ++i) { // the remote players made, pools and rings filled once
        round.Frame();
    }
    const double rssStart = ResidentKilobytes();
    for (auto _ : state) {
        round.Frame();
    }
    state.counters["rss_growth_kb"] = ResidentKilobytes() - rssStart;
    state.counters["state_queue"] = static_cast<double>(round.StateQueue());
    // The remote bugs in play (a check that the peers' players were made, not a figure).
    state.counters["bodies"] = static_cast<double>(round.Players());
    state.counters["flood_pack_bytes"] = static_cast<double>(round.floodPack.size());
}
BENCHMARK(BM_PumpFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
