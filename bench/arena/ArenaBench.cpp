// One fixed step of the Map_0 arena with 10 moving bugs (dynamic bodies with player colliders that
// cross the speed trails and the magnet area's edge): its time and its heap allocations.
#include "battle/BattleLayers.h"
#include "battle/IPlayerEnvironmentProvider.h"
#include "battle/PlayerBodyCollider.h"
#include "battle/arena/ArenaTemplates.h"
#include "battle/arena/Map.h"
#include "core/ResourcesManager.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/AllocationHook.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// A player that only counts what the arena asks of it.
class BenchPlayer : public engine::Component, public IPlayerEnvironmentProvider {
public:
    // Counts SetForce calls; the force itself is dropped, so it does not move the bug.
    int forces = 0;
    // A net count: each added modifier raises it and each removed one lowers it.
    int modifiers = 0;

    // The three events share one object, so a subscriber to one of them is subscribed to all
    // three.
    KestuEvent<>& PlayerShoot() override { return event_; }
    KestuEvent<>& PlayerMove() override { return event_; }
    KestuEvent<>& PlayerReceivedDamage() override { return event_; }
    const ObjectId& Id() const override { return id_; }
    bool IsInvisible() const override { return false; }
    void SetInvisible(bool) override {}
    bool IsMe() const override { return false; }
    ::BugControlType BugControlType() const override { return ::BugControlType::AI; }
    float CurrentHealth() const override { return 100.0F; }
    float MovementSpeed() const override { return 5.0F; }
    void UnbindControls() override {}
    void BindControls() override {}
    bool ApplyDamage(ShotRecord*, float, bool) override { return false; }
    void AddModifier(const StatsModifier&) override { ++modifiers; }
    void RemoveModifier(StatsModifierType) override { --modifiers; }
    void SetForce(const std::string&, engine::Vector2) override { ++forces; }
    void SetPlayerOpacity(std::span<const std::pair<BodyPartType, float>>) override {}
    void SetPlayerColor(std::span<const std::pair<BodyPartType, engine::Color>>) override {}
    engine::Vector2 Position() const override { return GetTransform().Position().XY(); }
    engine::Quaternion Rotation() const override { return engine::Quaternion::Identity(); }
    std::string PlayerName() const override { return {}; }
    ::BodyType BodyType() const override { return ::BodyType::Training; }
    IPlayerEvolutionProvider* EvolutionProvider() override { return nullptr; }
    IArmoryProvider* AvailableArmory() override { return nullptr; }
    std::vector<IArmoryProvider*> AvailableAbilities() override { return {}; }

private:
    KestuEvent<> event_;
    ObjectId id_;
};

// Builds the arena under a manual clock, warms it up, then times one run() per iteration. The
// counters are worked out after the timed loop, so their cost stays out of the measured time.
void Map0PhysicsStep(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::ManualClock clock;
    // The manual clock is installed before the reset, so simulated time depends only on the
    // Advance calls below and not on how fast the machine runs.
    engine::Time::SetSource(&clock);
    engine::Time::Reset();
    engine::Scene::ResetCurrent();
    engine::FrameLoop::Options options;
    options.pace = false;
    engine::FrameLoop loop(options);
    loop.SetEventPump([] { return true; });

    // Registration comes before the lookup of the map by name, whose result is used without a null
    // check.
    ArenaTemplates::Register();
    engine::SceneObject* root = ResourcesManager::GetMap("Map_0")->Instantiate();
    Map* map = root->GetComponent<Map>();
    map->SetPlayersMask(BattleLayers::PlayersMask);
    std::vector<engine::Rigidbody2D*> bugs;
    std::vector<BenchPlayer*> players;
    for (int i = 0; i < 10; ++i) {
        engine::SceneObject* bug = engine::Scene::Current().CreateObject("Bug");
        // Each bug takes the spawn point of its own index, so the map must offer at least 10.
        bug->GetTransform().SetPosition(map->SpawnPoints()[static_cast<std::size_t>(i)]);
        players.push_back(bug->AddComponent<BenchPlayer>());
        auto* body = bug->AddComponent<engine::Rigidbody2D>();
        body->SetFixedRotation(true);
        // The collider is a child of the object with the rigid body, and carries the players'
        // layer itself.
        engine::SceneObject* collider = engine::Scene::Current().CreateObject("Collider", bug);
        collider->SetLayer(BattleLayers::Players);
        collider->AddComponent<engine::CircleCollider2D>()->SetRadius(1.0F);
        collider->AddComponent<PlayerBodyCollider>();
        bugs.push_back(body);
    }
    int step = 0;
    // Each bug runs at 5 units per second on a slowly turning heading: into obstacles, other bugs,
    // the trails and out over the magnet area's edge.
    auto run = [&] {
        for (std::size_t i = 0; i < bugs.size(); ++i) {
            // The 0.9 offset spreads the bugs' headings. At step 0, bug 1 has a = 0.9 and a
            // velocity of about (3.11, 5.00); the 1.7 factor makes the two axes swing at different
            // rates, so the path is no plain circle.
            float a = static_cast<float>(step) * 0.013F + static_cast<float>(i) * 0.9F;
            bugs[i]->SetVelocity({5.0F * std::cos(a), 5.0F * std::sin(a * 1.7F)});
        }
        ++step;
        // Advancing by exactly one fixed delta gives each frame the time of one fixed step, which
        // makes an iteration equal a step.
        clock.Advance(engine::Time::FixedDeltaTime());
        loop.RunFrame();
    };
    // The step counter carries on from here, so the timed loop starts at step 2000 with the bugs
    // already spread out, not at their spawn points.
    for (int i = 0; i < 2000; ++i) { // buffers and Box2D's pools grown
        run();
    }
    // Allocations are a running total, so the warm-up's share is noted here and subtracted at the
    // end.
    long long before = AllocationCount();
    int forcesBefore = 0;
    for (BenchPlayer* p : players) {
        forcesBefore += p->forces;
    }
    for (auto _ : state) {
        run();
    }
    // Starts at minus the warm-up's sum, so adding the players' totals leaves only the calls made
    // in the timed loop: 500 before and 800 after gives 300.
    int forces = -forcesBefore;
    for (BenchPlayer* p : players) {
        forces += p->forces;
    }
    auto iterations = static_cast<double>(state.iterations());
    // An average over the timed steps: 50 allocations in 1000 steps read as 0.05, so a rare
    // allocation still shows as a fraction.
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before) / iterations);
    state.counters["pulls_per_step"] = benchmark::Counter(static_cast<double>(forces) / iterations);
    // A snapshot of the world after the last step, not an average; it must be read before the
    // scene is reset.
    state.counters["contacts"] = static_cast<double>(engine::Scene::Current().Physics().Box2D().GetContactCount());
    engine::Scene::ResetCurrent();
    // The clock is a local of this function, so the time source must let go of it before it is
    // destroyed.
    engine::Time::SetSource(nullptr);
}
BENCHMARK(Map0PhysicsStep);

} // namespace

BENCHMARK_MAIN();
