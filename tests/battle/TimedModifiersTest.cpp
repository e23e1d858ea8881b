#include "tests/battle/RealPlayersFixture.h"

#include "battle/view/BugBodySkin.h"
#include "battle/view/PlayerBodyPart.h"
#include "core/tables/CharacteristicType.h"
#include "engine/SceneObject.h"
#include "engine/world/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

namespace {

enum class Source {
    AcidHit,      // a bot's acid shot hits this device's player
    LocalAbility, // this device's player uses the ability of its body
    BotAbility,   // a bot of this client uses the ability of its body
    SystemCall,   // the test panel's invulnerability
};

struct TimedCase {
    const char* name;
    Source source;
    BodyType body;
    // The stat that the effect scales and by how much; none: the effect is the invisibility.
    std::optional<CharacteristicType> stat;
    float factor;
    // Seconds from the moment the effect is applied to its end.
    double duration;
    // Frame length while the effect is expected to hold (the invulnerability lasts a day).
    double frame;
};

void PrintTo(const TimedCase& row, std::ostream* out) { *out << row.name; }

class TimedModifiersTest : public RealPlayersFixture, public ::testing::WithParamInterface<TimedCase> {
protected:
    static float Actual(const BattlePlayer& player, CharacteristicType stat) {
        const float* value = player.CharacterModifiers()->ActualStats().Find(stat);
        return value != nullptr ? *value : 0.0F;
    }
    static bool InEffect(const BattlePlayer& player, const TimedCase& row, float before) {
        if (!row.stat) {
            return player.IsInvisible();
        }
        return std::abs(Actual(player, *row.stat) - before * row.factor) < 1e-3F;
    }
};

TEST_P(TimedModifiersTest, EndsItsDurationAfterItIsApplied) {
    const TimedCase& row = GetParam();
    LocalPlayer* me =
        Local(row.source == Source::LocalAbility || row.source == Source::SystemCall ? row.body : BodyType::Armored);
    ASSERT_NE(me, nullptr);
    BattlePlayer* subject = me;
    AiPlayer* shooter = nullptr;
    if (row.source == Source::AcidHit) {
        shooter = Bot(2, BodyType::Infected, {0.0F, -6.0F});
        ASSERT_NE(shooter, nullptr);
    } else if (row.source == Source::BotAbility) {
        shooter = Bot(2, row.body, {0.0F, -6.0F});
        ASSERT_NE(shooter, nullptr);
        subject = shooter;
    }
    for (int i = 0; i < 5; ++i) {
        Step(); // the mounted armories are ready 0.01 s after mounting
    }
    ASSERT_GT(Now(), 100.0);
    ASSERT_FALSE(subject->IsInvisible());
    const float before = row.stat ? Actual(*subject, *row.stat) : 0.0F;
    ASSERT_FALSE(InEffect(*subject, row, before)) << row.name;

    switch (row.source) {
    case Source::AcidHit:
        Fire(4, shooter->Id(), {0.0F, -2.5F}, {0.0F, 7.0F});
        break;
    case Source::LocalAbility:
    case Source::BotAbility:
        subject->OnFireActivate(1);
        subject->OnFireDeactivate(1);
        break;
    case Source::SystemCall:
        battle->SetLocalPlayerInvulnerable(true);
        break;
    }
    for (int i = 0; i < 50 && !InEffect(*subject, row, before); ++i) {
        Step();
    }
    ASSERT_TRUE(InEffect(*subject, row, before)) << row.name;
    const double applied = Now();

    const double lastHeld = applied + row.duration - 0.3;
    while (Now() < lastHeld - 0.001) {
        Step(std::min(row.frame, lastHeld - Now()));
    }
    EXPECT_TRUE(InEffect(*subject, row, before)) << row.name << " ended early";
    while (InEffect(*subject, row, before) && Now() < applied + row.duration + 2.0) {
        Step();
    }
    EXPECT_FALSE(InEffect(*subject, row, before)) << row.name << " did not end";
    EXPECT_NEAR(Now() - applied, row.duration, 0.06) << row.name;
    if (row.stat) {
        EXPECT_FLOAT_EQ(Actual(*subject, *row.stat), before) << row.name;
    }
}

using C = CharacteristicType;
INSTANTIATE_TEST_SUITE_P(
    EveryTimedModifier, TimedModifiersTest,
    ::testing::Values(
        TimedCase{"acid slow", Source::AcidHit, BodyType::Armored, C::PLAYER_MovementSpeed, 0.6F, 5.0, 0.05},
        TimedCase{"tough body", Source::LocalAbility, BodyType::Armored, C::PLAYER_ReceivedDamageCoef, 0.0F, 3.0, 0.05},
        TimedCase{"tough body of a bot", Source::BotAbility, BodyType::Armored, C::PLAYER_ReceivedDamageCoef, 0.0F, 3.0,
                  0.05},
        TimedCase{"turbo", Source::LocalAbility, BodyType::Turbo, C::PLAYER_MovementSpeed, 2.3F, 2.0, 0.05},
        TimedCase{"turbo of a bot", Source::BotAbility, BodyType::Turbo, C::PLAYER_MovementSpeed, 2.3F, 2.0, 0.05},
        // Hidden for its 10 s, and seen again after the 0.5 s fade back in.
        TimedCase{"invisibility", Source::LocalAbility, BodyType::Stalker, std::nullopt, 0.0F, 10.5, 0.05},
        TimedCase{"invisibility of a bot", Source::BotAbility, BodyType::Stalker, std::nullopt, 0.0F, 10.5, 0.05},
        TimedCase{"system invulnerability", Source::SystemCall, BodyType::Armored, C::PLAYER_ReceivedDamageCoef, 0.0F,
                  99999.0, 1000.0}),
    [](const ::testing::TestParamInfo<TimedCase>& param) {
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

} // namespace

namespace {

class InvisibilityAtDeathTest : public RealPlayersFixture {
protected:
    // The lowest opacity among the skin's tinted sprites.
    static float LowestOpacity(const BattlePlayer& player) {
        float lowest = 1.0F;
        if (const BugBodySkin* skin = player.BodySkin()) {
            for (const PlayerBodyPart* part : skin->playerBodyParts) {
                if (const auto* sprite = part->GetSceneObject().GetComponent<engine::SpriteRenderer>()) {
                    lowest = std::min(lowest, sprite->GetColor().a);
                }
            }
        }
        return lowest;
    }
};

// Killed while its invisibility runs, the owner is revived whole, not faded nor untargetable.
TEST_F(InvisibilityAtDeathTest, AnOwnerKilledWhileInvisibleComesBackWhole) {
    LocalPlayer* me = Local(BodyType::Stalker);
    ASSERT_NE(me, nullptr);
    for (int i = 0; i < 5; ++i) {
        Step();
    }
    const float whole = LowestOpacity(*me);
    me->OnFireActivate(1);
    me->OnFireDeactivate(1);
    for (int i = 0; i < 40; ++i) {
        Step(); // faded in 0.5 s
    }
    ASSERT_TRUE(me->IsInvisible());
    ASSERT_LT(LowestOpacity(*me), whole);
    EXPECT_TRUE(me->ApplyDamage(nullptr, 100000.0F, false));
    for (int i = 0; i < 100; ++i) {
        Step(); // 2 s dead
    }
    Players().RespawnLocalPlayer();
    Step();
    EXPECT_FALSE(me->IsInvisible());
    EXPECT_GE(LowestOpacity(*me), whole); // every part at its full opacity
}

} // namespace
