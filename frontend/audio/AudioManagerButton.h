#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Toggle;
}

// A mute switch on a toggle: "on" means muted. It shows the stored flag while enabled and
// writes a click through the user store, whose change re-mutes the players.
class AudioManagerButton final : public engine::Component {
public:
    // The toggle drives IsMusicMute, else IsSoundMute.
    bool isMusic = false;
    engine::Handle<engine::Toggle> toggle;

    // Shows the stored flag.
    void Init();
    // The toggle's value listener.
    void OnClick(bool value);
    static void SetMusic(bool value);
    static void SetSound(bool value);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
