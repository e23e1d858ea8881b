#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Image.h"

#include <vector>

namespace engine {
class Sprite;
}

// The language button: steps to the next language and shows the current language's flag.
class ButtonLanguage : public engine::Component {
public:
    engine::Handle<engine::Image> image;
    // Flag sprites whose names hold the lower-case language code ("flag_ru").
    std::vector<const engine::Sprite*> flags;

    void SwitchLanguage();
    void FillState();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
