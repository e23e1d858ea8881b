#pragma once

#include "core/tables/StatsModifier.h"
#include "core/tables/StatsModifierType.h"
#include "engine/Component.h"

// A speed zone (a trigger): a bug inside holds a permanent movement-speed modifier.
class MovementEffector : public engine::Component {
public:
    static constexpr float DefaultPower = 2.0F;

    float Power = DefaultPower;
    StatsModifierType modifierType = StatsModifierType::PASSIVE_IncreaseMovementSpeed;

protected:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

private:
    // Refilled for every entry; kept so that an entry does not build a new table.
    StatsModifier modifier_;
};
