/*
 * Runs battle players through the real players, evolution and bot managers in a fresh scene, with
 * fakes for the extension, the controls and the armories. A test registers this client's users
 * directly, while remote players come from pooled state records for users the room already knows.
 * Results are read from three places: the player itself, the calls recorded by the fake extension,
 * and the captured log lines. The managers are reached through static instances, so the fixture's
 * set-up and tear-down order matters, and time moves forward through explicit frames.
 */
#include "battle/GameManager.h"
#include "battle/camera/CameraLink.h"
#include "battle/evolution/EvolutionManager.h"
#include "battle/players/BattlePlayer.h"
#include "battle/players/LocalPlayer.h"
#include "battle/players/PlayerModifiers.h"
#include "battle/players/PlayerTemplates.h"
#include "battle/players/PlayersManager.h"
#include "battle/players/RemotePlayer.h"
#include "battle/view/BugArt.h"
#include "battle/view/BugBodySkin.h"
#include "bots/AiManager.h"
#include "bots/AiPlayer.h"
#include "core/ResourcesManager.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tables/BodiesDataConfig.h"
#include "core/tools/KestuPoolManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Trace.h"
#include "engine/physics/Rigidbody2D.h"
#include "network/NetworkManager.h"
#include "network/NetworkUser.h"
#include "network/records/ArmoryObjectData.h"
#include "network/records/PlayerStateData.h"

#include "tests/battle/PlayersTestSupport.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Vector2;

// Stand in for damage, positions and rotations that a peer could send. Ordered comparisons with
// NaN are false, so a plain range check written as "reject if below or above" lets it through.
constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// Shared world for the tests below: fresh tables, registered templates, active managers and
// recording fakes. The managers and the log sink hold pointers into this object, so they must be
// detached before it is destroyed.
class BattlePlayersTest : public SceneFixture {
protected:
    // Builds the world from the bottom up: tables and templates first, then the scene's network
    // object and the managers, and last the fakes that the tests inspect. Tables are reset before
    // the loop reads the armory ids from them.
    void SetUp() override {
        SceneFixture::SetUp();
        BodiesDataConfig::ResetForTests();
        ArmoryDataConfig::ResetForTests();
        BugArt::Register();
        PlayerTemplates::Register();
        RegisterAiPlayerTemplate();
        // One fake armory template per table row, so an id without a row has no template here,
        // which the armory 999 test relies on. The id is copied into a plain int because a
        // structured binding cannot be captured by a lambda before C++20, and the copy gives each
        // factory its own id.
        for (const auto& [id, row] : *ArmoryDataConfig::GetData()) {
            const int armoryId = id;
            engine::TemplateRegistry::Register(
                ResourcesManager::ArmoryFolder, "Fake" + std::to_string(armoryId),
                [armoryId](engine::SceneObject& root) { root.AddComponent<FakeArmory>()->id = armoryId; });
        }
        ResourcesManager::LoadResources();
        engine::Scene::Current().CreateObject("NetworkManager")->AddComponent<NetworkManager>();
        EvolutionManager::Activate();
        AiManager::Activate();
        battle = GameManager::Create();
        PlayersManager::Activate(&extension);
        IPlayerControls::SetCurrent(&controls);
        // The sink captures this fixture and copies each line, since a string_view does not own
        // its text. It has to be removed before the log vector goes away.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    // Undoes the set-up while the managers still exist: players are cleared and the scene is
    // emptied before the managers they may use are deactivated.
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        // A test's reporter captures a local vector that is already gone when tear-down runs.
        // Clearing it before the players are removed keeps their removal from calling into that
        // vector.
        LocalPlayer::BodyPlayReporter = nullptr;
        IPlayerControls::SetCurrent(nullptr);
        PlayersManager::Clear();
        ResourcesManager::UnloadResources();
        engine::Scene::ResetCurrent();
        PlayersManager::Deactivate();
        AiManager::Deactivate();
        EvolutionManager::Deactivate();
        BodiesDataConfig::ResetForTests();
        ArmoryDataConfig::ResetForTests();
        SceneFixture::TearDown();
    }

    PlayersManager& Players() { return *PlayersManager::Instance(); }

    // Registers this client's user 5:1, gives it a body type and then respawns it, so the returned
    // player is in play and one respawn has been recorded. Tests that need the pending or bodiless
    // state register the user themselves instead. Returns null if the registered player is not a
    // LocalPlayer.
    LocalPlayer* Local(BodyType type = BodyType::Armored) {
        Players().RegisterBattlePlayer(NetworkUser(ObjectId(5, 1), "me", BugControlType::LocalPlayer));
        auto* local = dynamic_cast<LocalPlayer*>(Players().LocalBattlePlayer());
        if (local != nullptr) {
            local->ChangeType(type);
            Players().RespawnLocalPlayer();
        }
        return local;
    }

    // A remote user of the room (user 9).
    void AddRemoteUser(std::int32_t local) {
        // Only the room learns of the user here; no player exists until a state record for the
        // same id arrives. Without this entry such a record is refused.
        UNetworkUser user;
        user.mutable_id()->set_networkid(9);
        user.mutable_id()->set_localid(local);
        user.set_name("remote" + std::to_string(local));
        NetworkUser* added = nullptr;
        battle->RoomData().TryRegisterRemotePlayer(user, added);
    }

    // Takes a record from the shared protocol pool and fills it as a peer's update would. The
    // callers pass it straight to the players manager and do not touch it again. The body state
    // travels as a plain integer, hence the cast.
    static PoolObject<PlayerStateData>* State(const ObjectId& id, Vector2 at, BattlePlayerBodyState state,
                                              BodyType type = BodyType::Turbo) {
        PoolObject<PlayerStateData>* record = NetworkManager::ProtocolPool().Get<PlayerStateData>();
        record->Original.SetId(id);
        record->Original.SetBodyType(type);
        record->Original.SetBodyState(static_cast<std::int32_t>(state));
        record->Original.SetTransformData(at, 0.0F, 0.0F);
        return record;
    }

    // Gives null both for an id without a player and for a player of another kind, since
    // dynamic_cast of a null pointer yields null. Tests use that null as proof that a record
    // created nobody.
    RemotePlayer* Remote(const ObjectId& id) {
        BattlePlayer* player = nullptr;
        Players().TryGetBattlePlayer(id, player);
        return dynamic_cast<RemotePlayer*>(player);
    }

    // Counts the lines that contain the text, not its occurrences, so a line holding it twice adds
    // one.
    int LogLines(const std::string& part) const {
        int count = 0;
        for (const std::string& line : log) {
            count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Records what the players would send out or announce: damages, kills, respawns, messages,
    // bots and evolution registrations. The manager gets its address, so it must outlive the
    // manager's active time.
    FakeExtension extension;
    // Has two schemes, so tests can switch between them, and a list of listeners that shows how
    // often a player has subscribed.
    FakeControls controls;
    GameManager* battle = nullptr;
    std::vector<std::string> log;
    // Handle returned by AddSink, kept so that tear-down removes this fixture's own sink.
    int sink = -1;
};

// ---- damage and death ----

TEST_F(BattlePlayersTest, AHitWithAShotSendsTheRoundedUpRewardAndALethalOneTheKill) {
    // Starts in play with full health, so 0.2 damage is far from lethal: the call returns false,
    // yet the shot's owner is still sent a reward.
    LocalPlayer* me = Local();
    ASSERT_NE(me, nullptr);
    PoolObject<ArmoryObjectData> shot(nullptr);
    shot.Original.SetOwnerId(ObjectId(7, 1));
    auto* fakeShot = &shot;
    EXPECT_FALSE(me->ApplyDamage(fakeShot, 0.2F, false));
    ASSERT_EQ(extension.damages.size(), 1U);
    EXPECT_EQ(extension.damages[0].first, ObjectId(7, 1));
    EXPECT_EQ(extension.damages[0].second, 1); // 0.2 x 1 rounded up
    EXPECT_TRUE(extension.kills.empty());

    // The return value is true for the hit that kills. The kill is recorded as killer first and
    // victim second: 7:1 killed 5:1.
    EXPECT_TRUE(me->ApplyDamage(fakeShot, 100000.0F, false));
    ASSERT_EQ(extension.kills.size(), 1U);
    EXPECT_EQ(extension.kills[0], std::make_pair(ObjectId(7, 1), ObjectId(5, 1)));
    EXPECT_EQ(me->BodyState(), BattlePlayerBodyState::Dead);
    // A dead player reports no second kill.
    EXPECT_FALSE(me->ApplyDamage(fakeShot, 100000.0F, false));
    EXPECT_EQ(extension.kills.size(), 1U);
}

TEST_F(BattlePlayersTest, TheTestKillSendsNoDamageRecordAndANegativeKiller) {
    // With no shot there is no owner to reward or to name as killer, so the damage list stays
    // empty and the kill carries the negative id instead.
    LocalPlayer* me = Local();
    EXPECT_TRUE(me->ApplyDamage(nullptr, 100000.0F, true));
    EXPECT_TRUE(extension.damages.empty());
    ASSERT_EQ(extension.kills.size(), 1U);
    EXPECT_EQ(extension.kills[0].first, ObjectId::Negative());
}

// Damage powers come from peers' shot records: one that is not a number changes nothing.
TEST_F(BattlePlayersTest, DamageThatIsNotFiniteIsIgnored) {
    // Health is noted beforehand because positive infinity must not kill and negative infinity
    // must not heal. A NaN stored in the health would also spoil every later comparison with it.
    LocalPlayer* me = Local();
    const float health = me->CurrentHealth();
    PoolObject<ArmoryObjectData> shot(nullptr);
    shot.Original.SetOwnerId(ObjectId(7, 1));
    auto* fakeShot = &shot;
    for (float damage : {Nan, Inf, -Inf}) {
        EXPECT_FALSE(me->ApplyDamage(fakeShot, damage, false)) << damage;
    }
    EXPECT_TRUE(extension.damages.empty());
    EXPECT_TRUE(extension.kills.empty());
    EXPECT_FLOAT_EQ(me->CurrentHealth(), health);
}

// A remote player's health is not decided on this client: even a lethal amount returns false,
// leaves the health as it was and sends no kill.
TEST_F(BattlePlayersTest, AHitOnARemotePlayerChangesNothing) {
    AddRemoteUser(1);
    Players().SetPlayersStateData(State(ObjectId(9, 1), {1, 1}, BattlePlayerBodyState::Idle));
    RemotePlayer* remote = Remote(ObjectId(9, 1));
    ASSERT_NE(remote, nullptr);
    const float health = remote->CurrentHealth();
    EXPECT_FALSE(remote->ApplyDamage(nullptr, 100000.0F, false));
    EXPECT_FLOAT_EQ(remote->CurrentHealth(), health);
    EXPECT_TRUE(extension.kills.empty());
}

TEST_F(BattlePlayersTest, ADeadTerminatorIsTrainingAndLosesItsEvolution) {
    LocalPlayer* me = Local(BodyType::Training);
    EvolutionManager& evolution = *EvolutionManager::Instance();
    // The test registers the player with the evolution manager itself and unregisters it again
    // before the end, so no entry for it is left behind.
    evolution.RegisterEvolutionObject(*me);
    evolution.SetEvolutionProgress(*me, 50);
    // 50 points are enough for an upgrade offer in this set-up. Taking the first upgrade raises
    // the level to 1, and the 30 points set afterwards count within that level, so both level and
    // points have something to lose.
    const auto offer = evolution.GetEvolutionProgress(*me).EvolutionUpgrade;
    ASSERT_NE(offer, nullptr);
    offer->Evaluate(offer->AvailableUpgrades().front());
    evolution.SetEvolutionProgress(*me, 30);
    me->ChangeType(BodyType::Terminator);
    // Proves that the change to Terminator itself keeps the level. Without this check, the zeros
    // after death could have come from the type change.
    ASSERT_EQ(evolution.GetEvolutionProgress(*me).CurrentLevel, 1);
    me->ApplyDamage(nullptr, 100000.0F, false);
    EXPECT_EQ(me->GetBodyType(), BodyType::Training);
    const EvolutionProgress progress = evolution.GetEvolutionProgress(*me);
    EXPECT_EQ(progress.CurrentLevel, 0);
    EXPECT_EQ(progress.CurrentPoints, 0);
    evolution.UnregisterEvolutionObject(*me);
    EXPECT_TRUE(me->IsInvisible());
    EXPECT_FALSE(me->IsBodyActive());
    // The outgoing record is refreshed before it is read, so that it shows the type after death
    // and peers would receive Training rather than Terminator.
    me->RefreshPlayerStateData();
    EXPECT_EQ(me->GetPlayerStateData()->Original.BodyType(), BodyType::Training);
}

TEST_F(BattlePlayersTest, AnotherTypeKeepsItsTypeAtDeath) {
    // Counterpart of the Terminator case: the Reaper keeps both its type and its 30 evolution
    // points through death.
    LocalPlayer* me = Local(BodyType::Reaper);
    EvolutionManager& evolution = *EvolutionManager::Instance();
    evolution.RegisterEvolutionObject(*me);
    evolution.SetEvolutionProgress(*me, 30);
    me->ApplyDamage(nullptr, 100000.0F, false);
    EXPECT_EQ(me->GetBodyType(), BodyType::Reaper);
    EXPECT_EQ(evolution.GetEvolutionProgress(*me).CurrentPoints, 30);
    evolution.UnregisterEvolutionObject(*me);
}

// ---- type, armories, skin ----

TEST_F(BattlePlayersTest, TheTerminatorMountsItsWeaponInCellZeroAndTheAbilitiesInListOrder) {
    LocalPlayer* me = Local(BodyType::Terminator);
    // The list order carries meaning: the first id, 11, becomes the weapon, and the rest become
    // abilities. The exact list is asserted so that a changed table fails here and not in the cell
    // checks.
    const std::vector<int> armories = BodiesDataConfig::GetStats(BodyType::Terminator)->ArmoriesId;
    ASSERT_EQ(armories, (std::vector<int>{11, 6, 7, 8, 9, 10}));
    auto* weapon = dynamic_cast<FakeArmory*>(me->AvailableArmory());
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->id, 11);
    std::vector<int> ids;
    std::vector<int> cells;
    for (IArmoryProvider* ability : me->AvailableAbilities()) {
        ids.push_back(dynamic_cast<FakeArmory*>(ability)->id);
        cells.push_back(ability->GetCellId());
    }
    EXPECT_EQ(ids, (std::vector<int>{6, 7, 8, 9, 10}));
    // Cells follow the position in the list, not the armory id: 6 is second in the list and gets
    // cell 1, while 10 is last and gets cell 5.
    EXPECT_EQ(cells, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(me->MatchArmory(9));
    EXPECT_FALSE(me->MatchArmory(1));
}

// Stored rows may name armories or skins that do not exist: they are skipped with one log line.
TEST_F(BattlePlayersTest, AMissingArmoryIsSkippedAndAMissingSkinKeepsTheCurrentOne) {
    // The table and both rows are copied before they are altered, so the shared rows stay as they
    // were. The new table is set before the player is made, because its type change reads the
    // stats.
    auto table = std::make_shared<BodiesDataConfig::Table>(*BodiesDataConfig::GetData());
    auto broken = std::make_shared<BodyData>(*BodiesDataConfig::GetStats(BodyType::Armored));
    // Put right after the weapon, in the middle of the list, so the test also shows that the
    // armories behind the unknown id are still mounted. The count is therefore the list size minus
    // one.
    broken->ArmoriesId.insert(broken->ArmoriesId.begin() + 1, 999);
    table->Set(static_cast<int>(BodyType::Armored), broken);
    auto noSkin = std::make_shared<BodyData>(*BodiesDataConfig::GetStats(BodyType::Turbo));
    noSkin->skinId = 42;
    table->Set(static_cast<int>(BodyType::Turbo), noSkin);
    BodiesDataConfig::SetData(table);

    LocalPlayer* me = Local(BodyType::Armored);
    EXPECT_EQ(me->ArmoryCount(), broken->ArmoriesId.size() - 1);
    EXPECT_EQ(LogLines("armory 999"), 1);
    BugBodySkin* skin = me->BodySkin();
    ASSERT_NE(skin, nullptr);
    me->ChangeType(BodyType::Turbo);
    // Compares the pointers: the Turbo row asks for skin 42, which does not exist, so the player
    // must keep the very same skin object and not be left without one.
    EXPECT_EQ(me->BodySkin(), skin);
    EXPECT_EQ(LogLines("skin 42"), 1);
}

TEST_F(BattlePlayersTest, ATypeChangeWhilePendingStillRestoresFullHealth) {
    // Registers by hand because the Local helper would also respawn the player and end the pending
    // state under test.
    Players().RegisterBattlePlayer(NetworkUser(ObjectId(5, 1), "me", BugControlType::LocalPlayer));
    BattlePlayer* me = Players().LocalBattlePlayer();
    me->ChangeType(BodyType::Armored);
    ASSERT_EQ(me->BodyState(), BattlePlayerBodyState::Pending);
    // Lowered to 1 so that a restored value can be told from an untouched one. The expected
    // maximum is read after the change, as it belongs to the new type.
    me->CharacterModifiers()->SetCurrentHealth(1);
    me->ChangeType(BodyType::Stalker);
    EXPECT_EQ(me->CharacterModifiers()->CurrentHealth(), me->CharacterModifiers()->MaxHealth());
    EXPECT_TRUE(me->IsTypeChangedFlag());
    EXPECT_FALSE(me->IsTypeChangedFlag()); // reading clears it
}

// ---- movement ----

TEST_F(BattlePlayersTest, KeyboardAndMouseTurnTheHeadGraduallyTheOtherSchemesAtOnce) {
    for (PlayerControlsType type : {PlayerControlsType::KeyboardAndMouse, PlayerControlsType::VirtualJoystick}) {
        controls.type = type;
        LocalPlayer* me = Local();
        Frame(0.1);
        const Vector2 heading = me->BodySkin()->GetHeadDirection();
        // Swapping the components and negating one gives a perpendicular: the heading (0, 1)
        // becomes the axis (1, 0), and their dot product is zero. A head that turned at once moves
        // fully along the axis.
        const Vector2 axis{heading.y, -heading.x}; // at right angles
        // The test calls the scheme's output directly, as an input device would. The strength of
        // 1.3 lies above 1 on purpose: the speed below must still equal the movement speed.
        controls.CurrentControls().OnMoveAxisChanged(0, axis, 1.3F);
        const Vector2 velocity = me->Velocity().Normalized();
        const float alongAxis = Vector2::Dot(velocity, axis);
        if (type == PlayerControlsType::KeyboardAndMouse) {
            // More than 0.3 of the unit velocity still points along the old heading, so the head
            // is only partly turned. That leaves at most about 0.954 along the axis, as the
            // squares of the two parts add up to 1.
            EXPECT_GT(Vector2::Dot(velocity, heading), 0.3F);
            EXPECT_LT(alongAxis, 0.95F);
        } else {
            EXPECT_NEAR(alongAxis, 1.0F, 1e-4F);
        }
        EXPECT_NEAR(me->Velocity().Magnitude(), me->MovementSpeed(), 1e-3F);
        EXPECT_EQ(me->BodyState(), BattlePlayerBodyState::Move);
        // The next pass registers the same id again, so the old player is removed first, and a
        // frame of zero length lets the removal complete without moving the clock.
        Players().UnregisterBattlePlayer(ObjectId(5, 1));
        Frame(0.0);
    }
}

// The named forces make up the velocity in each physics step, only on a player simulated here.
TEST_F(BattlePlayersTest, ForcesAreSummedIntoTheBodyOnlyOnAPlayerSimulatedHere) {
    LocalPlayer* me = Local();
    me->SetForce("zone", {1.0F, 0.0F});
    me->SetForce("magnet", {0.0F, 2.0F});
    // A force is known by its name, so setting it again replaces the earlier value. The sum is (3,
    // 0) + (0, 2) = (3, 2); adding up both zone values would have given an x of 4.
    me->SetForce("zone", {3.0F, 0.0F}); // replaced
    Frames(2, 0.1);
    EXPECT_NEAR(me->Rigidbody()->Velocity().x, 3.0F, 1e-4F);
    EXPECT_NEAR(me->Rigidbody()->Velocity().y, 2.0F, 1e-4F);

    AddRemoteUser(1);
    Players().SetPlayersStateData(State(ObjectId(9, 1), {4, 4}, BattlePlayerBodyState::Idle));
    RemotePlayer* remote = Remote(ObjectId(9, 1));
    // A kinematic body is not driven by forces. The remote player's place comes from its records,
    // and a local force on top would pull the copy away from them.
    EXPECT_EQ(remote->Rigidbody()->BodyType(), engine::RigidbodyType2D::Kinematic);
    remote->SetForce("zone", {5.0F, 0.0F});
    Frames(2, 0.1);
    EXPECT_NEAR(remote->Rigidbody()->Velocity().x, 0.0F, 1e-4F);
}

// ---- regeneration ----

TEST_F(BattlePlayersTest, RegenerationStartsAfterTheDelayAtOnceAndAddsAStepEachInterval) {
    LocalPlayer* me = Local(BodyType::Armored);
    PlayerModifiers& stats = *me->CharacterModifiers();
    const int max = stats.MaxHealth();
    me->ApplyDamage(nullptr, 60.0F, false);
    const int hit = stats.CurrentHealth();
    // Guards the rest of the test: without a real loss of health, the checks for a waiting and a
    // rising value would mean nothing.
    ASSERT_LT(hit, max);
    Frames(49, 0.1); // 4.9 s: still within the delay
    EXPECT_EQ(stats.CurrentHealth(), hit);
    Frames(2, 0.1); // past 5 s: the first step comes at once
    EXPECT_GT(stats.CurrentHealth(), hit);
    // Two more seconds bring enough steps to refill the health, which has to stop exactly at the
    // maximum even if the last step would pass it.
    Frames(20, 0.1);
    EXPECT_EQ(stats.CurrentHealth(), max);
}

// ---- the local player ----

TEST_F(BattlePlayersTest, ALocalDeathPassesThroughIdleThenDead) {
    LocalPlayer* me = Local();
    controls.CurrentControls().OnMoveAxisChanged(0, {0.0F, 1.0F}, 1.0F);
    ASSERT_EQ(me->BodyState(), BattlePlayerBodyState::Move);
    // Unbinding in the middle of a move must stop the player by itself, because no release of the
    // axis can reach it any more.
    me->UnbindControls();
    EXPECT_EQ(me->BodyState(), BattlePlayerBodyState::Idle);
    EXPECT_EQ(me->Velocity().Magnitude(), 0.0F);
    // Respawning binds the controls again, so the last check shows that death itself drops them
    // and not the earlier unbinding.
    Players().RespawnLocalPlayer();
    me->SetDead(false);
    EXPECT_EQ(me->BodyState(), BattlePlayerBodyState::Dead);
    EXPECT_FALSE(controls.CurrentControls().HasOutputs());
}

TEST_F(BattlePlayersTest, TheBodyPlayIsReportedOnceWithItsSecondsAndNeverForTraining) {
    std::vector<std::pair<BodyType, double>> reports;
    // The reporter is static and captures a local vector, so it must not be called after this test
    // body ends; tear-down clears it.
    LocalPlayer::BodyPlayReporter = [&reports](BodyType type, double seconds) { reports.emplace_back(type, seconds); };
    LocalPlayer* me = Local(BodyType::Stalker);
    // 30 frames of 0.1 s give the 3.0 seconds expected in the report.
    Frames(30, 0.1);
    me->SetDead(false);
    // The round ends with the player still dead: its removal reports nothing more.
    Players().UnregisterBattlePlayer(ObjectId(5, 1));
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].first, BodyType::Stalker);
    EXPECT_NEAR(reports[0].second, 3.0, 1e-3);

    // Training is tried through both ways that could report, death and removal, and neither may
    // add an entry.
    reports.clear();
    me = Local(BodyType::Training);
    me->SetDead(false);
    Players().UnregisterBattlePlayer(ObjectId(5, 1));
    EXPECT_TRUE(reports.empty());
}

// Unbinding at death drops the subscription; the revival subscribes again, once, so that later
// scheme switches still reach the player.
TEST_F(BattlePlayersTest, ARevivedLocalPlayerFollowsSchemeSwitchesAndIsSubscribedOnce) {
    LocalPlayer* me = Local();
    me->SetDead(false);
    Players().RespawnLocalPlayer();
    // The second respawn has no death before it, so the player is still subscribed. A second
    // subscription would show up as two listeners.
    Players().RespawnLocalPlayer();
    EXPECT_EQ(controls.listeners.size(), 1U);
    controls.Switch();
    ASSERT_TRUE(controls.other.HasOutputs());
    controls.other.OnMoveAxisChanged(0, {1.0F, 0.0F}, 1.0F);
    EXPECT_EQ(me->BodyState(), BattlePlayerBodyState::Move);
}

TEST_F(BattlePlayersTest, WithoutControlsBindingDoesNothing) {
    // Cleared before the player is registered, because registration already binds to the current
    // controls. The player must still reach play without them.
    IPlayerControls::SetCurrent(nullptr);
    LocalPlayer* me = Local();
    ASSERT_NE(me, nullptr);
    EXPECT_FALSE(me->IsSubscribed());
    EXPECT_TRUE(me->IsPlay());
}

TEST_F(BattlePlayersTest, ANewTerminatorIsAnnouncedWithItsName) {
    LocalPlayer* me = Local(BodyType::Training);
    me->ChangeType(BodyType::Terminator);
    // Getting the Training body sends nothing, so the single message belongs to the change to
    // Terminator.
    ASSERT_EQ(extension.messages.size(), 1U);
    EXPECT_EQ(extension.messages[0].first, "me game_terminator");
    EXPECT_EQ(extension.messages[0].second, BattleMessageType::Event);
}

// ---- the remote player ----

TEST_F(BattlePlayersTest, TheFirstRecordPlacesTheSecondIsReplayedAndTheOvershootStopsAtNineTenths) {
    AddRemoteUser(1);
    Frame(0.01); // the first frame of the clock has no frame time
    Players().SetPlayersStateData(State(ObjectId(9, 1), {0, 0}, BattlePlayerBodyState::Idle));
    RemotePlayer* remote = Remote(ObjectId(9, 1));
    ASSERT_NE(remote, nullptr);
    EXPECT_FLOAT_EQ(remote->Position().x, 0.0F);
    Frame(0.05);
    // With two records there is a path to replay, from x = 0 to x = 1, so the newer one becomes a
    // goal and does not move the player at once.
    Players().SetPlayersStateData(State(ObjectId(9, 1), {1, 0}, BattlePlayerBodyState::Move));
    EXPECT_FLOAT_EQ(remote->Position().x, 0.0F); // not placed: replayed
    Frame(0.01);
    EXPECT_LT(remote->Position().x, 0.5F); // no jump to the newest record
    Frames(200, 0.01);                     // no new record for two seconds
    // Progress along the path is capped at 2 and scaled by 0.95, so it ends at 1.9: 0.9 beyond the
    // last known place at x = 1. Without the cap a silent peer's player would drift on forever.
    EXPECT_NEAR(remote->Position().x, 1.9F, 1e-3F);
}

TEST_F(BattlePlayersTest, ALongFrameSnapsTheRemotePlayerToItsGoal) {
    AddRemoteUser(1);
    Players().SetPlayersStateData(State(ObjectId(9, 1), {0, 0}, BattlePlayerBodyState::Idle));
    Frame(0.05);
    Players().SetPlayersStateData(State(ObjectId(9, 1), {1, 0}, BattlePlayerBodyState::Move));
    RemotePlayer* remote = Remote(ObjectId(9, 1));
    const double last = remote->LastUpdateTime();
    Frame(0.1); // longer than 1/15 s
    // The path runs from 0 to 1, so x equals the progress itself. With 0.1 s since the last
    // record, 0.1 x 20 = 2.0, and 2.0 x 0.95 = 1.9. The time is read from the player, so the
    // formula does not assume when the record was stamped.
    const float progress =
        std::clamp(static_cast<float>((engine::Time::TimeSinceStart() - last) * 20.0), 0.0F, 2.0F) * 0.95F;
    EXPECT_NEAR(remote->Position().x, progress, 1e-4F);
}

TEST_F(BattlePlayersTest, ARemoteDeadStateKillsTheCopyAndTheRespawnRecordShowsIt) {
    AddRemoteUser(1);
    Players().SetPlayersStateData(State(ObjectId(9, 1), {1, 1}, BattlePlayerBodyState::Idle, BodyType::Terminator));
    RemotePlayer* remote = Remote(ObjectId(9, 1));
    ASSERT_TRUE(remote->IsBodyActive());
    // The copy follows the rule for local players: a dead Terminator becomes Training, although
    // the record that reports the death still says Terminator.
    Players().SetPlayersStateData(State(ObjectId(9, 1), {1, 1}, BattlePlayerBodyState::Dead, BodyType::Terminator));
    EXPECT_FALSE(remote->IsBodyActive());
    EXPECT_EQ(remote->GetBodyType(), BodyType::Training);
    Players().SetPlayersStateData(State(ObjectId(9, 1), {1, 1}, BattlePlayerBodyState::Idle, BodyType::Training));
    EXPECT_FALSE(remote->IsBodyActive()); // Idle alone restarts the legs only
    // The respawn record is what shows the body again, and it also places the player directly at x
    // = 6 without a replay from the old position.
    PoolObject<PlayerRespawnData>* respawn = NetworkManager::ProtocolPool().Get<PlayerRespawnData>();
    respawn->Original.SetId(ObjectId(9, 1));
    respawn->Original.SetTransformData({6, 2}, 0.0F, 0.0F);
    Players().RespawnRemotePlayer(respawn);
    EXPECT_TRUE(remote->IsBodyActive());
    EXPECT_FALSE(remote->IsInvisible());
    EXPECT_FLOAT_EQ(remote->Position().x, 6.0F);
}

// ---- the players manager ----

TEST_F(BattlePlayersTest, RemotePlayersComeFromStateRecordsHiddenUnlessIdleOrMove) {
    AddRemoteUser(1);
    AddRemoteUser(2);
    // Registering a remote user makes no player. It appears with its first state record, which
    // supplies the type and place it needs.
    Players().RegisterBattlePlayer(NetworkUser(ObjectId(9, 1), "remote1", BugControlType::RemotePlayer));
    EXPECT_TRUE(Players().Players().empty());
    Players().SetPlayersStateData(State(ObjectId(9, 1), {2, 3}, BattlePlayerBodyState::Pending));
    Players().SetPlayersStateData(State(ObjectId(9, 2), {4, 5}, BattlePlayerBodyState::Move));
    ASSERT_EQ(Players().Players().size(), 2U);
    EXPECT_FALSE(Remote(ObjectId(9, 1))->IsBodyActive());
    EXPECT_TRUE(Remote(ObjectId(9, 2))->IsBodyActive());
    EXPECT_FLOAT_EQ(Remote(ObjectId(9, 2))->Position().y, 5.0F);
    EXPECT_EQ(extension.evolutionRegistered, (std::vector<ObjectId>{ObjectId(9, 1), ObjectId(9, 2)}));
}

TEST_F(BattlePlayersTest, AStateOfAUserTheRoomDoesNotKnowIsLoggedAndReturned) {
    // Read before a record is taken. If none had been created, taking one creates the first and 1
    // is expected; otherwise the count should not grow.
    const std::size_t free = NetworkManager::ProtocolPool().CreatedCount<PlayerStateData>();
    Players().SetPlayersStateData(State(ObjectId(3, 3), {0, 0}, BattlePlayerBodyState::Idle));
    EXPECT_TRUE(Players().Players().empty());
    EXPECT_EQ(LogLines("PlayersManager: Can't get the network player"), 1);
    EXPECT_EQ(NetworkManager::ProtocolPool().CreatedCount<PlayerStateData>(), std::max<std::size_t>(free, 1));
}

TEST_F(BattlePlayersTest, ThisClientsUsersArePlayersAtOnceBeforeTheyHaveABody) {
    Players().RegisterBattlePlayer(NetworkUser(ObjectId(5, 1), "me", BugControlType::LocalPlayer));
    Players().RegisterBattlePlayer(NetworkUser(ObjectId(5, 2), "bot", BugControlType::AI));
    ASSERT_EQ(Players().Players().size(), 2U);
    EXPECT_FALSE(Players().LocalBattlePlayer()->HasBody());
    EXPECT_TRUE(controls.scheme.HasOutputs()); // bound at once
    ASSERT_EQ(extension.bots.size(), 1U);
    EXPECT_EQ(extension.evolutionRegistered.size(), 2U);
    Players().UnregisterBattlePlayer(ObjectId(5, 2));
    // The evolution side is told at once, while the list of players is checked after the next
    // frame.
    EXPECT_EQ(extension.evolutionUnregistered, std::vector<ObjectId>{ObjectId(5, 2)});
    Frame(0.0);
    EXPECT_EQ(Players().Players().size(), 1U);
}

TEST_F(BattlePlayersTest, LockedTypesCountRemotePlayersButNotPlayersWithoutABody) {
    Players().RegisterBattlePlayer(NetworkUser(ObjectId(5, 1), "me", BugControlType::LocalPlayer));
    AddRemoteUser(1);
    Players().SetPlayersStateData(State(ObjectId(9, 1), {0, 0}, BattlePlayerBodyState::Idle, BodyType::Reaper));
    // The local player is registered but has no body yet, so it locks no type. Once it is given
    // Infected, both types are listed, and the comparison also fixes their order.
    EXPECT_EQ(Players().GetLockedTypes(), std::vector<BodyType>{BodyType::Reaper});
    Players().PresetLocalPlayerBody(static_cast<int>(BodyType::Infected));
    EXPECT_EQ(Players().GetLockedTypes(), (std::vector<BodyType>{BodyType::Infected, BodyType::Reaper}));
}

// When the outgoing pack must be rebuilt: this client's registrations and type changes and any
// removal; never a new remote player.
TEST_F(BattlePlayersTest, TheChangesFlagFollowsThisClientsPlayers) {
    std::vector<PoolObject<PlayerStateData>*> list;
    // The return value reads backwards: false means that something had changed and the list was
    // rebuilt, true means that the old pack still holds. The call also clears the flag, so the
    // next one returns true.
    EXPECT_FALSE(Players().TryRefreshPlayersStateData(list)); // set at creation
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(Players().TryRefreshPlayersStateData(list));

    // One change and its expected effect. The number of records is compared just for steps that
    // rebuild the list, as it has no meaning for the others.
    struct Step {
        const char* name;
        std::function<void()> change;
        bool rebuild;
        std::size_t records;
    };
    AddRemoteUser(1);
    // The order matters, since each step builds on the state left by those before it. The local
    // player has no record until it takes a body, and the remote player is not counted because
    // this client sends its own players' states.
    const Step steps[] = {
        {"the local player registers",
         [this] { Players().RegisterBattlePlayer(NetworkUser(ObjectId(5, 1), "me", BugControlType::LocalPlayer)); },
         true, 0},
        {"it takes a body", [this] { Players().PresetLocalPlayerBody(1); }, true, 1},
        {"a new remote player",
         [this] {
             Players().SetPlayersStateData(State(ObjectId(9, 1), {0, 0}, BattlePlayerBodyState::Idle));
         },
         false, 0},
        {"a state of the remote player",
         [this] {
             Players().SetPlayersStateData(State(ObjectId(9, 1), {1, 0}, BattlePlayerBodyState::Idle));
         },
         false, 0},
        {"a respawn", [this] { Players().RespawnLocalPlayer(); }, false, 0},
        {"the local type changes", [this] { Players().PresetLocalPlayerBody(2); }, true, 1},
        {"the remote player leaves", [this] { Players().UnregisterBattlePlayer(ObjectId(9, 1)); }, true, 1},
    };
    for (const Step& step : steps) {
        step.change();
        list.clear();
        // Asking also clears the flag, so each step is judged by its own change alone.
        const bool unchanged = Players().TryRefreshPlayersStateData(list);
        EXPECT_EQ(!unchanged, step.rebuild) << step.name;
        if (step.rebuild) {
            EXPECT_EQ(list.size(), step.records) << step.name;
        }
    }
}

TEST_F(BattlePlayersTest, ARespawnHereIsBroadcastWithThePlayersNewPlace) {
    LocalPlayer* me = Local();
    // The Local helper has already respawned the player once, which is the broadcast examined
    // here.
    ASSERT_EQ(extension.respawns.size(), 1U);
    EXPECT_EQ(extension.respawns[0].first, ObjectId(5, 1));
    EXPECT_FLOAT_EQ(extension.respawns[0].second.x, me->Position().x);
    EXPECT_TRUE(me->IsBodyActive());
    EXPECT_FALSE(me->IsInvisible());
    Players().RespawnLocalPlayer(ObjectId(4, 4)); // unknown: ignored
    EXPECT_EQ(extension.respawns.size(), 1U);
}

// One broken record and the text its log line must contain. State and type are plain integers so
// that a case can hold values outside the enums, such as state 17 or type 42.
struct BadRecordCase {
    const char* name;
    Vector2 position;
    float rotation;
    std::int32_t state;
    int type;
    const char* reason;
};

// Records from peers that would break the physics or the player are dropped, logged once per sender.
TEST_F(BattlePlayersTest, BadStateRecordsFromPeersAreDroppedWithOneLogLinePerSender) {
    const BadRecordCase cases[] = {
        {"a position that is not a number", {Nan, 0.0F}, 0.0F, 2, 1, "not a number"},
        {"an infinite position", {0.0F, Inf}, 0.0F, 2, 1, "not a number"},
        {"a rotation that is not a number", {0.0F, 0.0F}, Nan, 2, 1, "not a number"},
        {"an unknown body state", {0.0F, 0.0F}, 0.0F, 17, 1, "unknown body state"},
        {"an unknown body type", {0.0F, 0.0F}, 0.0F, 2, 42, "unknown body type"},
    };
    std::int32_t local = 1;
    for (const BadRecordCase& c : cases) {
        // Each case gets a fresh player id, 9:1 to 9:5, so no earlier case affects it, while the
        // sending client stays the same.
        const ObjectId id(9, local++);
        AddRemoteUser(id.LocalId());
        // Once as a new player, then for a known one.
        for (int round = 0; round < 2; ++round) {
            auto* record = NetworkManager::ProtocolPool().Get<PlayerStateData>();
            record->Original.SetId(id);
            record->Original.SetBodyType(static_cast<BodyType>(c.type));
            record->Original.SetBodyState(c.state);
            record->Original.SetTransformData(c.position, c.rotation, 0.0F);
            Players().SetPlayersStateData(record);
            // The room knows the user, so the null shows that the record was refused for its
            // content and did not create a player.
            EXPECT_EQ(Remote(id), nullptr) << c.name;
        }
        // A good record after the dropped ones must still be accepted, so refusing bad data does
        // not shut the sender out. It also sets the type and place that the next bad record must
        // leave alone.
        Players().SetPlayersStateData(State(id, {1, 1}, BattlePlayerBodyState::Idle, BodyType::Armored));
        RemotePlayer* remote = Remote(id);
        ASSERT_NE(remote, nullptr) << c.name;
        auto* record = NetworkManager::ProtocolPool().Get<PlayerStateData>();
        record->Original.SetId(id);
        record->Original.SetBodyType(static_cast<BodyType>(c.type));
        record->Original.SetBodyState(c.state);
        record->Original.SetTransformData(c.position, c.rotation, 0.0F);
        Players().SetPlayersStateData(record);
        EXPECT_EQ(remote->GetBodyType(), BodyType::Armored) << c.name;
        // The record is dropped whole: the cases with a bad type or state carry the position (0,
        // 0), and even that must not move the player from x = 1.
        EXPECT_FLOAT_EQ(remote->Position().x, 1.0F) << c.name;
        EXPECT_TRUE(std::isfinite(remote->Position().y)) << c.name;
    }
    for (const BadRecordCase& c : cases) {
        EXPECT_GE(LogLines(c.reason), 1) << c.name;
    }
    // One line per kind of fault and sending client (all five players are user 9's).
    EXPECT_EQ(LogLines("PlayersManager: dropped"), 3);
}

TEST_F(BattlePlayersTest, ARespawnRecordThatIsNotFiniteIsDropped) {
    AddRemoteUser(1);
    Players().SetPlayersStateData(State(ObjectId(9, 1), {1, 1}, BattlePlayerBodyState::Idle));
    // Sent twice to show that the second drop stays silent. One infinite coordinate is enough to
    // refuse the record, so the player remains at x = 1.
    for (int i = 0; i < 2; ++i) {
        PoolObject<PlayerRespawnData>* respawn = NetworkManager::ProtocolPool().Get<PlayerRespawnData>();
        respawn->Original.SetId(ObjectId(9, 1));
        respawn->Original.SetTransformData({Inf, 0.0F}, 0.0F, 0.0F);
        Players().RespawnRemotePlayer(respawn);
    }
    EXPECT_FLOAT_EQ(Remote(ObjectId(9, 1))->Position().x, 1.0F);
    EXPECT_EQ(LogLines("PlayersManager: dropped"), 1);
}

// The type-upgrade effect plays only for a bug in play: a remote copy that changes its type while
// Pending or Dead, and a local player whose type changes while it waits, show none.
TEST_F(BattlePlayersTest, NoUpgradeEffectWhilePendingOrDead) {
    // Set so that effects have a pool to come from. The pointer is static and the pool belongs to
    // the scene, so it is cleared again before the scene is emptied.
    KestuPoolManager::SetMain(engine::Scene::Current().CreateObject("Pool")->AddComponent<KestuPoolManager>());
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bugarena-upgrade-effects.jsonl";
    engine::Trace::Open(file);
    AddRemoteUser(1);
    Players().SetPlayersStateData(State(ObjectId(9, 1), {1, 1}, BattlePlayerBodyState::Idle, BodyType::Turbo));
    // This record and the next change the type while the copy is Pending and then Dead, so neither
    // may show the effect.
    Players().SetPlayersStateData(State(ObjectId(9, 1), {1, 1}, BattlePlayerBodyState::Pending, BodyType::Reaper));
    Players().SetPlayersStateData(State(ObjectId(9, 1), {1, 1}, BattlePlayerBodyState::Dead, BodyType::Stalker));
    Players().RegisterBattlePlayer(NetworkUser(ObjectId(5, 1), "me", BugControlType::LocalPlayer));
    BattlePlayer* me = Players().LocalBattlePlayer();
    ASSERT_NE(me, nullptr);
    me->ChangeType(BodyType::Armored); // Pending: not yet spawned
    // In play, each kind shows it once.
    Players().SetPlayersStateData(State(ObjectId(9, 1), {1, 1}, BattlePlayerBodyState::Idle, BodyType::Stalker));
    // The record before this one brings the copy back to Idle as Stalker, the type it already had,
    // so it counts as no change. The switch to Infected is the first one made in play.
    Players().SetPlayersStateData(State(ObjectId(9, 1), {1, 1}, BattlePlayerBodyState::Idle, BodyType::Infected));
    Players().RespawnLocalPlayer();
    me->ChangeType(BodyType::Turbo);
    // Closed before the file is read, so that the lines written so far are there to be counted.
    engine::Trace::Close();
    KestuPoolManager::SetMain(nullptr);

    std::ifstream lines(file);
    std::vector<std::string> upgrades;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("PlayerTypeUpgrade") != std::string::npos) {
            upgrades.push_back(line);
        }
    }
    std::filesystem::remove(file);
    EXPECT_EQ(upgrades.size(), 2U); // the remote Idle change to Infected, the local one to Turbo
}

// ---- the bot shell ----

TEST_F(BattlePlayersTest, ABotIsAdoptedWithItsBodyRespawnsAtOnceAndAgainAfterItsPendingTime) {
    AiManager& bots = *AiManager::Instance();
    // The settings come before the registration, because the bot takes its body type from them
    // when it is adopted.
    bots.AddAiSettings(ObjectId(5, 2), {BodyType::Infected, AiDifficultType{}});
    Players().RegisterBattlePlayer(NetworkUser(ObjectId(5, 2), "bot", BugControlType::AI));
    ASSERT_EQ(extension.bots.size(), 1U);
    AiPlayer& bot = *extension.bots[0];
    bots.RegisterAiPlayer(bot);
    EXPECT_EQ(bot.GetBodyType(), BodyType::Infected);
    Frame(0.1);
    // The test calls the bot manager's update itself; this is the step that brings the newly
    // adopted bot into play.
    bots.Update();
    EXPECT_TRUE(bot.IsPlay());
    EXPECT_EQ(extension.respawns.size(), 1U);
    bot.ApplyDamage(nullptr, 100000.0F, false);
    bots.Update();
    EXPECT_TRUE(bots.IsPending(bot));
    // PendingTime is a moment on the realtime clock, not a duration, so the current time is
    // subtracted to get the wait. The small tolerance covers float rounding.
    const float wait = bot.PendingTime - static_cast<float>(engine::Time::RealtimeSinceStartup());
    EXPECT_GE(wait, bot.Settings().MinRespawnPendingTime - 1e-3F);
    EXPECT_LE(wait, bot.Settings().MaxRespawnPendingTime + 1e-3F);
    // Passes the deadline by 0.1 s, so rounding cannot leave the bot still pending at the next
    // update.
    Frame(wait + 0.1);
    bots.Update();
    EXPECT_TRUE(bot.IsPlay());
    EXPECT_EQ(extension.respawns.size(), 2U);
    EXPECT_EQ(bots.GetAiIdList(), std::vector<ObjectId>{ObjectId(5, 2)});
}

} // namespace

namespace {

// Each skin brings its own look-ahead point at its built-in distance; the camera keeps leading by
// the scheme's distance across a body change in play.
TEST_F(BattlePlayersTest, ABodyChangeInPlayKeepsTheSchemesLookAhead) {
    LocalPlayer* me = Local(BodyType::Armored);
    ASSERT_NE(me, nullptr);
    ASSERT_NE(me->Camera(), nullptr);
    // Two changes in a row, so the distance has to survive more than the first new skin.
    for (BodyType next : {BodyType::Turbo, BodyType::Stalker}) {
        me->ChangeType(next);
        ASSERT_TRUE(me->IsPlay());
        // Fetched again after each change, because the point of the previous skin may no longer be
        // the one the camera follows.
        const engine::SceneObject* point = me->Camera()->TidePoint();
        ASSERT_NE(point, nullptr);
        EXPECT_FLOAT_EQ(point->GetTransform().LocalPosition().y, controls.CameraTideDistance())
            << static_cast<int>(next);
    }
}

} // namespace
