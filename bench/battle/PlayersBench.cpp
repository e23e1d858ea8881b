// A battle frame with five players, the way a room manager's client runs it: its own bug moving
// (its move axis turning slowly, so it circles), four bots fighting on a waypoint grid, the physics step, and every
// 0.05 s the outgoing state broadcast (the players' records refreshed, the pack rebuilt when it
// changed, the pack encoded and queued). Reported: time per frame, heap allocations per frame in
// steady state (all of them), and among them those of the send, of the bots' shots and of their
// path requests.
// A fixture of the battle layer alone (no armory registry, no map, no drawing); the whole game's
// battle frame is real_battle_bench.
//
// The replay: one remote player's per-frame smoothing with a state record every 0.05 s.
#include "battle/players/RemotePlayer.h"
#include "tests/support/FivePlayerBattle.h"

#include <benchmark/benchmark.h>

namespace {

using fiveplayers::Battle;
using fiveplayers::Dt;

void BM_BattleFrameWithFivePlayers(benchmark::State& state) {
    Battle battle;
    long long ignored = 0;
    for (int i = 0; i < 600; ++i) { // pools, rings and the physics tree filled once
        battle.Frame(ignored);
    }
    long long send = 0;
    long long shots = 0;
    long long paths = 0;
    long long frames = 0;
    const AllocationCounter counter; // this thread's: the frame's own work
    for (auto _ : state) {
        battle.Frame(send, shots, paths);
        ++frames;
    }
    const double count = static_cast<double>(frames > 0 ? frames : 1);
    const double all = static_cast<double>(counter.Count());
    // Every allocation of the frame; the parts below are included in it, not taken from it.
    state.counters["allocs_per_frame"] = all / count;
    state.counters["send_allocs_per_frame"] = static_cast<double>(send) / count;
    state.counters["shot_allocs_per_frame"] = static_cast<double>(shots) / count;
    state.counters["path_allocs_per_frame"] = static_cast<double>(paths) / count;
    // The players in play (a check that the bots were respawned, not a figure).
    state.counters["bodies"] = static_cast<double>(battle.players->GetLockedTypes().size());
}
BENCHMARK(BM_BattleFrameWithFivePlayers)->Unit(benchmark::kMicrosecond);

// One remote player's replay, alone in the scene (so the frame is its smoothing plus the loop's
// and an almost empty physics step): a state record every third frame.
void BM_RemotePlayerReplay(benchmark::State& state) {
    Battle battle(false);
    UNetworkUser user;
    user.mutable_id()->set_networkid(9);
    user.mutable_id()->set_localid(1);
    NetworkUser* added = nullptr;
    battle.battle->RoomData().TryRegisterRemotePlayer(user, added);
    auto feed = [&battle](long long step) {
        PoolObject<PlayerStateData>* record = NetworkManager::ProtocolPool().Get<PlayerStateData>();
        record->Original.SetId(ObjectId(9, 1));
        record->Original.SetBodyType(BodyType::Turbo);
        record->Original.SetBodyState(static_cast<std::int32_t>(BattlePlayerBodyState::Move));
        const float t = static_cast<float>(step) * 0.05F;
        record->Original.SetTransformData({std::cos(t) * 5.0F, std::sin(t) * 5.0F}, t, t);
        battle.players->SetPlayersStateData(record);
    };
    feed(0);
    feed(1);
    BattlePlayer* player = nullptr;
    battle.players->TryGetBattlePlayer(ObjectId(9, 1), player);
    auto* remote = dynamic_cast<RemotePlayer*>(player);
    if (remote == nullptr) {
        state.SkipWithError("no remote player");
        return;
    }
    long long frame = 0;
    long long step = 2;
    const long long before = AllocationCount();
    for (auto _ : state) {
        if (++frame % 3 == 0) {
            feed(step++);
        }
        battle.clock.Advance(Dt);
        battle.loop->RunFrame();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(frame > 0 ? frame : 1);
}
BENCHMARK(BM_RemotePlayerReplay);

} // namespace
BENCHMARK_MAIN();
