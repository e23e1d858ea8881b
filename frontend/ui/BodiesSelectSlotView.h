#pragma once

#include "core/tables/BodyType.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

// One body slot: the body's name, three fill bars and the press.
class BodiesSelectSlotView : public engine::Component {
public:
    BodyType Type = BodyType::Armored;
    engine::Handle<engine::Text> Capture;
    engine::Handle<engine::Image> Health;
    engine::Handle<engine::Image> Power;
    engine::Handle<engine::Image> Speed;
    std::function<void(int)> onClicked;

    void Initialize(const std::string& typeName, float health, float damage, float speed,
                    std::function<void(int)> clicked);
    // The slot's button.
    void Click();
};
