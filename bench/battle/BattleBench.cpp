// One frame of a running round while four remote players send their states as their clients do
// (a state pack each time more than 0.05 s of their frame time has summed up): the frame's cost,
// its heap allocations (operator new) and the depth of the state queue after 60 simulated
// seconds, at 60 and at 30 frames a second.
#include "battle/EvolutionManager.h"
#include "battle/GameManager.h"
#include "battle/PlayersManager.h"
#include "battle/ScoreboardManager.h"
#include "core/LoadingProgressManager.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "network/NetworkManager.h"
#include "network/records/PlayerStateData.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> gAllocations{0};
}

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
    const long long before = gAllocations.load();
    long long frameCount = 0;
    for (auto _ : state) {
        round.Frame();
        ++frameCount;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(frameCount > 0 ? frameCount : 1);
    state.counters["queue_at_end"] = static_cast<double>(round.Depth());
}
BENCHMARK(RoundFrame)->Arg(60)->Arg(30);

} // namespace

BENCHMARK_MAIN();
