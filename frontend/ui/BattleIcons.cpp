/*
 * Paints the battle's icons in code and registers them as sprites under the path that
 * ResourcesManager::IconPath gives for each name. Register is the entry point and the painters
 * above it are its helpers, each drawing on the painter it is handed and sharing no state. The bug
 * badges and the kill mark are registered without a check; the upgrade and ability icons follow
 * and are painted only for names that have no sprite yet.
 */
#include "frontend/ui/BattleIcons.h"

#include "core/ResourcesManager.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tables/ModifiersDataConfig.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteRegistry.h"

#include <array>
#include <cmath>

namespace {

using engine::Color;

struct Badge {
    const char* name;
    Color body;
    Color rim;
};

// Register paints one icon per row, so a further body icon needs only a row here and a larger
// array count.
constexpr std::array<Badge, 7> Badges{{
    {"icnBrown", Color::Rgb(168, 118, 72), Color::Rgb(96, 66, 40)},
    {"icnArmored", Color::Rgb(110, 168, 240), Color::Rgb(50, 84, 140)},
    {"icnInfected", Color::Rgb(138, 226, 84), Color::Rgb(60, 120, 36)},
    {"icnTurbo", Color::Rgb(255, 176, 58), Color::Rgb(150, 90, 20)},
    {"icnStalker", Color::Rgb(180, 124, 246), Color::Rgb(90, 56, 140)},
    {"icnReaper", Color::Rgb(240, 86, 96), Color::Rgb(130, 36, 44)},
    {"icnTerminator", Color::Rgb(220, 224, 232), Color::Rgb(200, 40, 40)},
}};

// A round badge with a top-down bug: six legs, body, head and feelers.
void PaintBug(engine::SpritePainter& p, const Badge& badge) {
    // The centre follows the painter's size, but the limbs use fixed offsets, such as 38 up to the
    // feelers' tips, that fit the 96-pixel surface used by Register.
    const float s = static_cast<float>(p.Width());
    const float c = s / 2.0F;
    p.FillCircle(c, c, c - 1.0F, Color::Rgb(16, 22, 38, 235));
    p.StrokeCircle(c, c, c - 4.0F, 5.0F, badge.rim);
    const Color leg = Color{badge.body.r * 0.7F, badge.body.g * 0.7F, badge.body.b * 0.7F, 1.0F};
    // Three pairs of legs, 12 apart, that fan out. With c = 48 they start at y = 40, 52 and 64 and
    // end at 36, 56 and 76. They are drawn before the body, which covers their inner ends.
    for (int i = -1; i <= 1; ++i) {
        const float y = c + 4.0F + static_cast<float>(i) * 12.0F;
        p.StrokeLine(c - 8.0F, y, c - 30.0F, y + static_cast<float>(i) * 8.0F + 4.0F, 4.0F, leg);
        p.StrokeLine(c + 8.0F, y, c + 30.0F, y + static_cast<float>(i) * 8.0F + 4.0F, 4.0F, leg);
    }
    p.StrokeLine(c - 4.0F, c - 24.0F, c - 14.0F, c - 38.0F, 3.0F, leg);
    p.StrokeLine(c + 4.0F, c - 24.0F, c + 14.0F, c - 38.0F, 3.0F, leg);
    p.FillEllipse(c, c + 8.0F, 15.0F, 22.0F, badge.body);
    p.FillCircle(c, c - 20.0F, 9.0F, badge.body);
    p.StrokeLine(c, c - 8.0F, c, c + 28.0F, 2.0F, badge.rim);
}

// Two crossed pincers: the kill between killer and victim.
void PaintKill(engine::SpritePainter& p) {
    // Everything here is a fraction of the width, so this mark scales to any square size, unlike
    // the badges.
    const float s = static_cast<float>(p.Width());
    const Color blade = Color::Rgb(236, 242, 250);
    const Color red = Color::Rgb(232, 96, 92);
    p.StrokeLine(s * 0.18F, s * 0.18F, s * 0.82F, s * 0.82F, s * 0.12F, blade);
    p.StrokeLine(s * 0.82F, s * 0.18F, s * 0.18F, s * 0.82F, s * 0.12F, blade);
    p.FillCircle(s * 0.5F, s * 0.5F, s * 0.14F, red);
}

// An upgrade badge: the ring in the colour of what it improves, an arrow up (down for a debuff)
// and as many pips as the family's rank, so neighbouring icons differ.
void PaintModifier(engine::SpritePainter& p, Color tint, bool debuff, int pips) {
    const float s = static_cast<float>(p.Width());
    const float c = s / 2.0F;
    p.FillCircle(c, c, c - 1.0F, Color::Rgb(16, 22, 38, 235));
    p.StrokeCircle(c, c, c - 4.0F, 5.0F, tint);
    // y grows downwards, so -1 points up. With c = 48 an upgrade has its tip at y = 22, its shaft
    // down to 72 and its pips at 82; a debuff mirrors this about the centre.
    const float dir = debuff ? 1.0F : -1.0F;
    const engine::Vector2 arrow[3] = {{c, c + dir * 26.0F}, {c - 20.0F, c - dir * 4.0F}, {c + 20.0F, c - dir * 4.0F}};
    p.FillPolygon(arrow, 3, tint);
    p.StrokeLine(c, c - dir * 4.0F, c, c - dir * 24.0F, 9.0F, tint);
    for (int i = 0; i < pips; ++i) {
        // Centres the row of pips on c: three sit at -12, 0 and 12, two at -6 and 6.
        const float x = c + (static_cast<float>(i) - static_cast<float>(pips - 1) / 2.0F) * 12.0F;
        p.FillCircle(x, c - dir * 34.0F, 4.0F, Color::Rgb(236, 242, 250));
    }
}

Color TintOf(const StatsModifier& modifier) {
    // Only the first characteristic decides the colour, and a modifier with none counts as 0. The
    // tests below rely on the order of the CharacteristicType values, so moving or inserting
    // values there can change the tint.
    const int first = modifier.modifiers.empty() ? 0 : static_cast<int>(modifier.modifiers.begin()->first);
    if (first <= static_cast<int>(CharacteristicType::PLAYER_MovementSpeed)) {
        return Color::Rgb(120, 214, 96);
    }
    if (first <= static_cast<int>(CharacteristicType::ARMORY_EmittersCount)) {
        return Color::Rgb(255, 176, 58);
    }
    return Color::Rgb(92, 206, 240);
}

// An ability: a four-pointed spark on the badge.
void PaintAbility(engine::SpritePainter& p, int seed) {
    const float s = static_cast<float>(p.Width());
    const float c = s / 2.0F;
    // Spreads neighbouring ids over the red channel: seed 1 gives 92 + 37 = 129, seed 4 gives 92 +
    // 148 % 120 = 120. For seeds from 0 up it stays within 92 to 211.
    const Color tint = Color::Rgb(92 + (seed * 37) % 120, 170, 240);
    p.FillCircle(c, c, c - 1.0F, Color::Rgb(16, 22, 38, 235));
    p.StrokeCircle(c, c, c - 4.0F, 5.0F, tint);
    // Outer points 32 from the centre alternate with inner corners at 8 by 8, listed in order
    // around the outline; another order would make the polygon cross itself.
    const engine::Vector2 spark[8] = {{c, c - 32.0F}, {c + 8.0F, c - 8.0F}, {c + 32.0F, c}, {c + 8.0F, c + 8.0F},
                                      {c, c + 32.0F}, {c - 8.0F, c + 8.0F}, {c - 32.0F, c}, {c - 8.0F, c - 8.0F}};
    p.FillPolygon(spark, 8, tint);
}

} // namespace

void BattleIcons::Register() {
    engine::SpriteRegistry& registry = engine::SpriteRegistry::Shared();
    for (const Badge& badge : Badges) {
        engine::SpritePainter painter(96, 96);
        PaintBug(painter, badge);
        registry.Register(ResourcesManager::IconPath(badge.name), painter.ToSurface());
    }
    engine::SpritePainter kill(64, 64);
    PaintKill(kill);
    registry.Register(ResourcesManager::IconPath(KillIcon), kill.ToSurface());
    // The option icons of the evolution bar; art registered by others under a name is kept.
    int pips = 0;
    const auto modifiers = ModifiersDataConfig::CreateBuiltIn();
    for (const auto& [id, modifier] : *modifiers) {
        if (modifier && !modifier->iconName.empty() && ResourcesManager::GetSprite(modifier->iconName) == nullptr) {
            engine::SpritePainter painter(96, 96);
            // The pips cycle through 1, 2 and 3 along the table, so the fourth row has one again.
            PaintModifier(painter, TintOf(*modifier), modifier->isDebuff, pips % 3 + 1);
            registry.Register(ResourcesManager::IconPath(modifier->iconName), painter.ToSurface());
        }
        // Counted for skipped rows too, so a row's pips depend on its place in the table and not
        // on which other icons already exist.
        ++pips;
    }
    const auto armories = ArmoryDataConfig::CreateBuiltIn();
    for (const auto& [id, armory] : *armories) {
        if (armory && !armory->IconName.empty() && ResourcesManager::GetSprite(armory->IconName) == nullptr) {
            engine::SpritePainter painter(96, 96);
            // The table id is the seed, so an ability keeps its colour wherever it stands in the
            // table.
            PaintAbility(painter, id);
            registry.Register(ResourcesManager::IconPath(armory->IconName), painter.ToSurface());
        }
    }
}
