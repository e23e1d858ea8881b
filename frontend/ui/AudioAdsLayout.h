#pragma once

namespace engine {
class SceneObject;
}

class AdOverlay;
class ButtonSettings;
class MenuManager;

// The menu's sound and ad pieces: the ad overlay over every screen, the sound fan with the two
// mute toggles on the login, death and final-results screens, the menu and battle music on their
// screens, and the ad each time the final-results screen has appeared.
namespace AudioAdsLayout {

// Builds them all on the menu canvas once its screens exist.
void Build(engine::SceneObject& canvas, MenuManager& menu);
// The fan button ("AudioSettingsButton") and its groups of toggles ("MusicToggle",
// "SoundToggle") at the top right of `screen`.
ButtonSettings* BuildAudioFan(engine::SceneObject& screen);
// The stand-in ad, inactive until the service presents an ad; installs itself as its presenter.
AdOverlay* BuildAdOverlay(engine::SceneObject& canvas);

} // namespace AudioAdsLayout
