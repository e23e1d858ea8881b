#pragma once

#include "engine/Component.h"

namespace engine {

// Where the player hears from (the main camera). The last one enabled is the current one.
class AudioListener final : public Component {
public:
    // The current listener, or null.
    static AudioListener* Current();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
