// Frames of a real battle: the whole game logged in against the stand-in server on loopback, on
// Map_0, with the armory registry, the state broadcasts and shots going out through the room
// link, the scene drawn by the game's scene renderer into the null backend and sound on the null
// audio backend (tests/support/RealBattle.h). Each case sets the bugs in play (the local player
// and the room manager's bots) and keeps a number of shots in flight, fired from points spread
// over the arena in every direction, as the local player's. Reported per frame: the mean, the
// 99th percentile and the worst frame in microseconds, and the main thread's heap allocations.
#include "battle/GameManager.h"
#include "battle/arena/Map.h"
#include "battle/players/BattlePlayer.h"
#include "battle/players/PlayersManager.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tools/PoolManager.h"
#include "network/NetworkManager.h"
#include "network/records/ArmoryObjectData.h"
#include "tests/support/AllocationHook.h"
#include "tests/support/RealBattle.h"
#include "weapons/ArmoryManager.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {

// Rows fired in turn: machine gun, rocket, sniper, acid, salvo, flamethrower.
constexpr std::array<int, 6> Rows{0, 2, 3, 4, 5, 1};
constexpr std::array<BodyType, 5> BotBodies{BodyType::Armored, BodyType::Infected, BodyType::Turbo, BodyType::Stalker,
                                            BodyType::Reaper};

realbattle::Battle& TheBattle() {
    static auto* battle = new realbattle::Battle();
    return *battle;
}

// The room manager's bots replaced by `count` new ones (bodies in turn, easy).
void SetBots(int count) {
    GameManager* battle = Game::GameManager();
    battle->RemoveAiPlayers();
    std::vector<GameManager::BotRequest> requests;
    requests.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        requests.emplace_back(BotBodies[static_cast<std::size_t>(i) % BotBodies.size()], AiDifficultType{});
    }
    battle->SpawnAiPlayers(requests);
}

class Shooter {
public:
    Shooter() {
        const Map* map = Game::GameManager()->CurrentMap();
        for (const engine::Vector2& point : map->SpawnPoints()) {
            low_ = {std::min(low_.x, point.x), std::min(low_.y, point.y)};
            high_ = {std::max(high_.x, point.x), std::max(high_.y, point.y)};
        }
    }

    // Fires until `shots` are in flight (the bots' own included).
    void TopUp(std::size_t shots) {
        ArmoryManager* registry = ArmoryManager::Instance();
        const BattlePlayer* me = PlayersManager::Instance()->LocalBattlePlayer();
        while (registry->ObjectCount() < shots && me != nullptr) {
            Fire(*registry, me->Id());
        }
    }

    long long fired = 0;

private:
    // A low-discrepancy walk over the arena, so the shots start everywhere and fly every way.
    void Fire(ArmoryManager& registry, const ObjectId& owner) {
        const int row = Rows[static_cast<std::size_t>(fired % static_cast<long long>(Rows.size()))];
        const auto data = ArmoryDataConfig::GetStats(row);
        const auto n = static_cast<float>(fired);
        ++fired;
        const float u = std::fmod(n * 0.618034F, 1.0F);
        const float v = std::fmod(n * 0.754878F, 1.0F);
        const float a = n * 2.399963F;
        PoolObject<ArmoryObjectData>* shot = NetworkManager::ProtocolPool().Get<ArmoryObjectData>();
        ArmoryObjectData& r = shot->Original;
        r.SetOwnerId(owner);
        r.SetTargetId(ObjectId::Negative());
        r.SetArmoryId(row);
        r.SetArmoryObjectId(data->ArmoryObjectId);
        r.SetAdvancedObjectSettings(-1);
        r.SetStartPosition({low_.x + (high_.x - low_.x) * u, low_.y + (high_.y - low_.y) * v});
        const float range = data->GetStat(CharacteristicType::ARMORY_Range);
        r.SetDirection({std::cos(a) * range, std::sin(a) * range});
        r.SetStatsData(data->ActualStats);
        r.SetProvider(nullptr);
        r.SetSenderId(-1);
        registry.RegisterArmoryObject(shot, false);
    }

    engine::Vector2 low_{1e9F, 1e9F};
    engine::Vector2 high_{-1e9F, -1e9F};
};

double ThreadCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct Spread {
    double mean = 0.0;
    double p99 = 0.0;
    double worst = 0.0;
};

Spread SpreadOf(std::vector<double> values) {
    Spread spread;
    if (values.empty()) {
        return spread;
    }
    double sum = 0.0;
    for (double v : values) {
        sum += v;
    }
    std::sort(values.begin(), values.end());
    spread.mean = sum / static_cast<double>(values.size());
    spread.p99 = values[std::min(values.size() - 1, values.size() * 99 / 100)];
    spread.worst = values.back();
    return spread;
}

// Args: bugs in play, shots in flight. The frame's wall time, and the main thread's own CPU time
// (which a loaded machine's preemption does not inflate).
void BM_RealBattleFrame(benchmark::State& state) {
    realbattle::Battle& battle = TheBattle();
    const int bugs = static_cast<int>(state.range(0));
    const auto shots = static_cast<std::size_t>(state.range(1));
    SetBots(bugs - 1);
    Shooter shooter;
    // Warm: the new bots spawn, fight, die and respawn; the pools fill for this many shots.
    for (int i = 0; i < 1200; ++i) {
        shooter.TopUp(shots);
        battle.Frame();
        realbattle::Battle::LetBroadcastsGo();
    }
    std::vector<double> micros;
    std::vector<double> cpu;
    micros.reserve(1 << 16);
    cpu.reserve(1 << 16);
    long long allocations = 0;
    for (auto _ : state) {
        shooter.TopUp(shots);
        const AllocationCounter counter;
        const double cpuStart = ThreadCpuMicros();
        const auto start = std::chrono::steady_clock::now();
        battle.Frame();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(ThreadCpuMicros() - cpuStart);
        allocations += counter.Count();
        // Untimed: the broadcast thread sends between frames, as at the game's real pace.
        realbattle::Battle::LetBroadcastsGo();
    }
    if (micros.empty()) {
        return;
    }
    const auto frames = static_cast<double>(micros.size());
    const Spread wall = SpreadOf(micros);
    const Spread own = SpreadOf(cpu);
    state.counters["mean_us"] = wall.mean;
    state.counters["p99_us"] = wall.p99;
    state.counters["worst_us"] = wall.worst;
    state.counters["cpu_mean_us"] = own.mean;
    state.counters["cpu_p99_us"] = own.p99;
    state.counters["cpu_worst_us"] = own.worst;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["in_flight"] = static_cast<double>(ArmoryManager::Instance()->ObjectCount());
    state.counters["bugs"] = static_cast<double>(PlayersManager::Instance()->Players().size());
}
BENCHMARK(BM_RealBattleFrame)
    ->ArgsProduct({{1, 5, 10, 20}, {10, 100, 400}})
    ->Iterations(1800)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    try {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
            return 1;
        }
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // The game is torn down in order, before the exit handlers run.
        delete &TheBattle();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "real_battle_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
