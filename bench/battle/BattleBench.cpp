// One frame of a running round while four remote players send their states as their clients do
// (a state pack each time more than 0.05 s of their frame time has summed up): the frame's cost,
// its heap allocations (operator new) and the depth of the state queue after 60 simulated
// seconds, at 60 and at 30 frames a second. No remote bug is in the scene, so the records are
// drained and dropped: this measures the inbound queue, not a battle frame (real_battle_bench).
//
// The soak: a peer's state packs at 20 Hz of simulated time, received through the room link as
// frames, with nothing pumping the queues (the menus) and in a round at 60 fps; resident memory
// at the start and the end. 60 simulated seconds by default; BUGARENA_SOAK_SECONDS=600 gives the
// ten-minute figure.
#include "battle/GameManager.h"
#include "battle/PlayersManager.h"
#include "battle/ScoreboardManager.h"
#include "battle/evolution/EvolutionManager.h"
#include "core/LoadingProgressManager.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "network/NetworkManager.h"
#include "network/records/PlayerStateData.h"
#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"
#include "tests/support/AllocationHook.h"

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

namespace {

constexpr int RemotePlayers = 4;

// The battle manager in a round with four remote users whose clients' state broadcasts are fed
// straight onto the inbound queue.
class Round {
public:
    explicit Round(double frameSeconds) : dt(frameSeconds) {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetSource(&clock);
        engine::Time::Reset();
        engine::Scene::ResetCurrent();
        engine::FrameLoop::Options options;
        options.pace = false;
        loop = std::make_unique<engine::FrameLoop>(options);
        loop->SetEventPump([] { return true; });
        LoadingProgressManager::Activate();
        ScoreboardManager::Activate();
        EvolutionManager::Activate();
        battle = GameManager::Create();
        PlayersManager::Activate(battle);
        battle->OpenRoomConnection({});
        for (int i = 0; i < RemotePlayers; ++i) {
            UNetworkUser user;
            user.mutable_id()->set_networkid(10 + i);
            user.mutable_id()->set_localid(1);
            user.set_name("remote");
            NetworkUser* added = nullptr;
            battle->RoomData().TryRegisterRemotePlayer(user, added);
        }
    }
    ~Round() {
        engine::Scene::ResetCurrent();
        PlayersManager::Deactivate();
        EvolutionManager::Deactivate();
        ScoreboardManager::Deactivate();
        LoadingProgressManager::Deactivate();
        engine::Time::SetSource(nullptr);
    }

    // The remote clients run at the same frame rate; each sends when its sum passes 0.05 s.
    void Frame() {
        for (int i = 0; i < RemotePlayers; ++i) {
            senders[static_cast<std::size_t>(i)] += static_cast<float>(dt);
            if (senders[static_cast<std::size_t>(i)] > 0.05F) {
                senders[static_cast<std::size_t>(i)] = 0.0F;
                PoolObject<PlayerStateData>* state = NetworkManager::ProtocolPool().Get<PlayerStateData>();
                state->Original.SetId(ObjectId(10 + i, 1));
                state->Original.SetBodyType(BodyType::Turbo);
                state->Original.SetTransformData({static_cast<float>(i), 0.0F}, 0.0F, 0.0F);
                battle->RoomData().IncomingMessages().PlayersStateData.push_back(state);
            }
        }
        clock.Advance(dt);
        loop->RunFrame();
    }

    // A frame without the four scripted senders.
    void QuietFrame() {
        clock.Advance(dt);
        loop->RunFrame();
    }

    std::size_t Depth() { return battle->RoomData().IncomingMessages().PlayersStateData.size(); }

    double dt;
    engine::ManualClock clock;
    std::unique_ptr<engine::FrameLoop> loop;
    GameManager* battle = nullptr;
    std::array<float, RemotePlayers> senders{0.0F, 0.0125F, 0.025F, 0.0375F};
};

void RoundFrame(benchmark::State& state) {
    const double dt = 1.0 / static_cast<double>(state.range(0));
    Round round(dt);
    const int frames = static_cast<int>(60.0 / dt);
    for (int i = 0; i < frames; ++i) {
        round.Frame();
    }
    state.counters["queue_after_60s"] = static_cast<double>(round.Depth());
    const long long before = AllocationCount();
    long long frameCount = 0;
    for (auto _ : state) {
        round.Frame();
        ++frameCount;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(frameCount > 0 ? frameCount : 1);
    state.counters["queue_at_end"] = static_cast<double>(round.Depth());
}
BENCHMARK(RoundFrame)->Arg(60)->Arg(30);

std::string RoomFrame(std::int32_t sender, const ClientProtocolMessage& content) {
    messages::GameRoomMessage message;
    message.set_userid(sender);
    message.mutable_broadcast_message()->set_content(WireRules::Encode(content));
    return WireRules::Encode(message);
}

// A peer's pack: its player and four bots, with their stats, as a room manager sends it.
std::string PeerStatePack() {
    ClientProtocolMessage content;
    for (int i = 0; i < 5; ++i) {
        UPlayerState* state = content.mutable_u_p_state_pack()->add_dataarray();
        state->mutable_id()->set_networkid(10);
        state->mutable_id()->set_localid(i + 1);
        state->set_state(3);
        state->set_bodytype(i + 1);
        state->mutable_transformdata()->mutable_position()->set_x(static_cast<float>(i));
        for (int key = 0; key < 6; ++key) {
            auto* stat = state->mutable_modifiersdata()->add_dataarray();
            stat->set_key(key);
            stat->set_value(100.0F);
        }
    }
    return RoomFrame(10, content);
}

double ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

double SoakSeconds() {
    const char* value = std::getenv("BUGARENA_SOAK_SECONDS");
    return value != nullptr ? std::atof(value) : 60.0;
}

// Arg 0: no pump runs (the room connection closed, as in the menus); arg 1: a round at 60 fps.
void PeerStatePacksSoak(benchmark::State& state) {
    const bool pumped = state.range(0) == 1;
    const double seconds = SoakSeconds();
    const std::string pack = PeerStatePack();
    for (auto _ : state) {
        Round round(1.0 / 60.0);
        messages::GameRoomMessage entered;
        entered.mutable_user_entered()->set_id(5);
        round.battle->RoomLink().OnData(WireRules::Encode(entered));
        for (int i = 0; i < 5; ++i) {
            UNetworkUser user;
            user.mutable_id()->set_networkid(10);
            user.mutable_id()->set_localid(i + 1);
            NetworkUser* added = nullptr;
            round.battle->RoomData().TryRegisterRemotePlayer(user, added);
        }
        if (!pumped) {
            round.battle->CloseRoomConnection();
        }
        // Warm up: a few seconds fill the pools and rings once.
        const int frames = static_cast<int>(seconds * 60.0);
        const int warmUp = 5 * 60;
        double start = 0.0;
        std::size_t holders = 0;
        for (int frame = 0; frame < warmUp + frames; ++frame) {
            if (frame == warmUp) {
                start = ResidentKilobytes();
                holders = NetworkManager::ProtocolPool().CreatedCount<PlayerStateData>();
            }
            if (frame % 3 == 0) {
                round.battle->RoomLink().OnData(pack);
            }
            round.QuietFrame();
        }
        const double end = ResidentKilobytes();
        state.counters["rss_start_kb"] = start;
        state.counters["rss_end_kb"] = end;
        state.counters["rss_growth_kb"] = end - start;
        state.counters["new_state_holders"] =
            static_cast<double>(NetworkManager::ProtocolPool().CreatedCount<PlayerStateData>() - holders);
        state.counters["queue_depth"] = static_cast<double>(round.Depth());
        state.counters["simulated_s"] = seconds;
    }
}
BENCHMARK(PeerStatePacksSoak)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
