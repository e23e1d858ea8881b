#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "network/ObjectId.h"

#include <cstdint>

// A pick-up (a trigger): a collider on a layer of ObjectsMask that enters it picks it.
class PickItem : public engine::Component {
public:
    ObjectId Id;
    engine::Vector2 SpawnPosition;
    std::uint32_t ObjectsMask = 0;

    // The pick-up's effect: none yet.
    virtual void Pick() {}

protected:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
