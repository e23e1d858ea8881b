// A frame with 50 shots of mixed kinds in flight among walls: the registry's pass, the physics
// step with the shots' triggers and the particle systems. Spent shots are replaced every frame,
// so the pools are exercised too; allocations are counted on the main thread once they are warm.
// The registry alone: no network copy, every shot from the origin. The battle frame with shots
// spread over the arena and sent through the room link is real_battle_bench.

#include "battle/BattleLayers.h"
#include "battle/view/BugArt.h"
#include "core/ResourcesManager.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tools/KestuPoolManager.h"
#include "core/tools/PoolManager.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "network/NetworkManager.h"
#include "network/records/ArmoryObjectData.h"
#include "tests/support/AllocationHook.h"
#include "weapons/ArmoryManager.h"
#include "weapons/templates/WeaponTemplates.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

// The number Frame tops up to before it advances, not a constant count: shots that end during a
// frame are replaced at the start of the next one.
constexpr std::size_t LiveShots = 50;
// Rows fired in turn: machine gun, rocket, sniper, acid, salvo, turret, flamethrower.
constexpr std::array<int, 7> Rows{0, 2, 3, 4, 5, 11, 1};

// Sets up the game's shared state around one scene: time source, current scene, main pool and
// weapon registry. All of these are global, so two arenas must not exist at once.
struct Arena {
    engine::ManualClock clock;
    std::unique_ptr<engine::FrameLoop> loop;
    ArmoryManager* registry = nullptr;
    int fired = 0;

    Arena() {
        engine::Log::SetEchoToStderr(false);
        // Time now reads the clock member, so the destructor has to detach it before the member
        // goes away.
        engine::Time::SetSource(&clock);
        engine::Time::Reset();
        engine::Scene::ResetCurrent();
        engine::FrameLoop::Options options;
        options.pace = false;
        loop = std::make_unique<engine::FrameLoop>(options);
        loop->SetEventPump([] { return true; });
        engine::Scene& scene = engine::Scene::Current();
        BattleLayers::InstallCollisionMatrix(scene.Physics());
        scene.CreateObject("NetworkManager")->AddComponent<NetworkManager>();
        KestuPoolManager::SetMain(scene.CreateObject("Pool")->AddComponent<KestuPoolManager>());
        BugArt::Register();
        WeaponTemplates::Register();
        ResourcesManager::LoadResources();
        registry = &ArmoryManager::Activate();
        // Fixed answers stand in for a running match: ready to play, no network, no players to
        // find. The local user id 7 matches the owner that Fire gives each shot.
        registry->IsPlayerReadyToPlay = [] { return true; };
        registry->LocalUserId = [] { return 7; };
        registry->NetworkActivated = [] { return false; };
        registry->FindPlayer = [](const ObjectId&) { return nullptr; };
        // A ring of walls around the firing line: some shots end on them, some at their range.
        for (int i = 0; i < 8; ++i) {
            // 0.785 rad is about an eighth of a turn, so the walls are evenly spaced on a circle
            // of radius 6: i = 2 lands close to (0, 6). Neighbouring centres are about 4.6 apart,
            // which leaves gaps for shots to pass.
            const float a = static_cast<float>(i) * 0.785F;
            engine::SceneObject* wall = scene.CreateObject("Wall");
            wall->SetLayer(BattleLayers::Obstacles);
            wall->GetTransform().SetPosition({std::cos(a) * 6.0F, std::sin(a) * 6.0F, 0.0F});
            wall->AddComponent<engine::BoxCollider2D>()->SetSize({1.5F, 1.5F});
        }
    }
    // The pool manager is a component in the scene, so it stops being the main one before the
    // scene is reset. The clock is detached last, while the member still exists.
    ~Arena() {
        ArmoryManager::Deactivate();
        ResourcesManager::UnloadResources();
        KestuPoolManager::SetMain(nullptr);
        engine::Scene::ResetCurrent();
        loop.reset();
        engine::Time::SetSource(nullptr);
    }

    // Takes a record from the protocol pool, fills it in and hands it to the registry. The values
    // are written before registration, which is the last step.
    void Fire() {
        // Goes round the seven rows in order: the tenth shot has fired = 9, index 2 and so row 3.
        const int row = Rows[static_cast<std::size_t>(fired % static_cast<int>(Rows.size()))];
        const auto data = ArmoryDataConfig::GetStats(row);
        // Each shot turns by 0.37 rad, so about 17 of them make a full circle. As 17 is not a
        // multiple of 7, a weapon fires in new directions on each pass.
        const float a = static_cast<float>(fired) * 0.37F;
        ++fired;
        PoolObject<ArmoryObjectData>* shot = NetworkManager::ProtocolPool().Get<ArmoryObjectData>();
        ArmoryObjectData& r = shot->Original;
        r.SetOwnerId({7, 1});
        r.SetTargetId(ObjectId::Negative());
        r.SetArmoryId(row);
        r.SetArmoryObjectId(data->ArmoryObjectId);
        // fired has already been raised here, so the first shot of row 5, the fifth overall, gets
        // 5 and the next one 12.
        r.SetAdvancedObjectSettings(row == 5 ? fired % 17 : -1);
        r.SetStartPosition({0.0F, 0.0F});
        const float range = data->GetStat(CharacteristicType::ARMORY_Range);
        // The vector's length is the weapon's range, not 1.
        r.SetDirection({std::cos(a) * range, std::sin(a) * range});
        r.SetStatsData(data->ActualStats);
        r.SetProvider(nullptr);
        r.SetSenderId(-1);
        registry->RegisterArmoryObject(shot, false);
    }

    void Frame() {
        // Ends only because registering a shot raises ObjectCount; a shot the registry did not
        // count would keep this loop firing. The first frame fires 50, later ones just the
        // replacements.
        while (registry->ObjectCount() < LiveShots) {
            Fire();
        }
        // Simulated time moves by a fixed sixtieth of a second however long the frame really
        // takes, so machine speed does not change what the shots do.
        clock.Advance(1.0 / 60.0);
        loop->RunFrame();
        registry->Update();
    }
};

void BM_FrameWithFiftyShotsInFlight(benchmark::State& state) {
    Arena arena;
    // Warm the pools: every kind made, ended and returned several times.
    for (int i = 0; i < 600; ++i) {
        arena.Frame();
    }
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        // A new counter for each frame limits the count to arena.Frame().
        AllocationCounter counter;
        arena.Frame();
        allocations += counter.Count();
        ++frames;
    }
    // Read after the last frame without topping up, so it can be below 50.
    state.counters["live_shots"] = static_cast<double>(arena.registry->ObjectCount());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // fired includes the warm-up shots, so the 600 warm-up frames are added to the divisor; the
    // two numbers have to change together.
    state.counters["shots_per_frame"] = static_cast<double>(arena.fired) / static_cast<double>(frames + 600);
}
BENCHMARK(BM_FrameWithFiftyShotsInFlight)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
