/*
 * Assembles sound controls, music and the ad overlay out of scene objects and hooks them to the
 * menu's screens. Build looks up each screen and skips those that are absent, so the screens must
 * exist before it runs. ScreenMusic ties a music source to a screen's show and hide events, while
 * the battle track is also handed to the final results screen, which stops it. The small helpers
 * above create the rectangles, images, captions and buttons that the fan and the overlay are made
 * of. Most listeners reach their component through a handle and do nothing once it yields null.
 */
#include "frontend/ui/AudioAdsLayout.h"

#include "core/Exceptions.h"
#include "engine/Scene.h"
#include "engine/audio/AudioClipRegistry.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frontend/audio/AudioManagerButton.h"
#include "frontend/audio/GameClips.h"
#include "frontend/audio/MusicSource.h"
#include "frontend/audio/SoundSource.h"
#include "frontend/services/AdsManager.h"
#include "frontend/ui/AdOverlay.h"
#include "frontend/ui/BattleForm.h"
#include "frontend/ui/BattleOverForm.h"
#include "frontend/ui/BattleResultForm.h"
#include "frontend/ui/ButtonSettings.h"
#include "frontend/ui/LanguageManagerAgent.h"
#include "frontend/ui/LiveBackground.h"
#include "frontend/ui/LoginForm.h"
#include "frontend/ui/MenuManager.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace {

using engine::Color;
using engine::SceneObject;
using engine::TextAnchor;
using engine::Vector2;

constexpr Color PanelColor = Color::Rgb(24, 33, 54, 240);
constexpr Color PanelEdge = Color::Rgb(62, 84, 124);
constexpr Color Accent = Color::Rgb(120, 214, 96);
constexpr Color AccentDark = Color::Rgb(16, 44, 20);
constexpr Color TextMain = Color::Rgb(236, 242, 250);
constexpr Color TextDim = Color::Rgb(152, 168, 196);
constexpr Color ButtonMuted = Color::Rgb(54, 70, 104);
constexpr Color Danger = Color::Rgb(232, 96, 92);
constexpr Color Amber = Color::Rgb(255, 190, 70);

// Offsets from the screen's top right corner. The fan button sits at FanTop and group i at FanTop
// - FanStep * (i + 1), which gives -230 for music (index 0) and -360 for sound (index 1).
constexpr float FanX = -150.0F;
constexpr float FanTop = -100.0F;
constexpr float FanStep = 130.0F;

SceneObject* Element(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    SceneObject* object = parent.GetScene().CreateObject(name, &parent);
    object->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    return object;
}

SceneObject* Stretched(SceneObject& parent, const std::string& name, float margin = 0.0F) {
    SceneObject* object = parent.GetScene().CreateObject(name, &parent);
    object->AddComponent<engine::RectTransform>()->Stretch(margin);
    return object;
}

engine::Image* Fill(SceneObject& object, Color color, std::string_view sprite = {}, bool raycast = false) {
    auto* image = object.AddComponent<engine::Image>();
    image->SetColor(color);
    // With no sprite name the image keeps only its colour, as the ad's veil does.
    if (!sprite.empty()) {
        image->SetSprite(sprite);
    }
    // Off unless asked for, so decorations such as the glow and the badge do not catch presses
    // meant for what lies under them.
    image->SetRaycastTarget(raycast);
    return image;
}

void Localised(SceneObject& object, const std::string& key, float size, Color color, bool bold,
               TextAnchor anchor = TextAnchor::MiddleCenter) {
    // No text is set here: the label gets its style only, and the word key goes to the
    // LanguageManagerAgent on the same object. Raycasts are off so that a caption lying over a
    // button does not take the button's presses.
    auto* label = object.AddComponent<engine::Text>();
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetBold(bold);
    label->SetAlignment(anchor);
    label->SetRaycastTarget(false);
    object.AddComponent<LanguageManagerAgent>()->wordId = key;
}

// An interface sound of `object` played by `play`'s caller.
SoundSource* UiSound(SceneObject& object, std::string_view clip) {
    // A clip missing from the registry gives null and no SoundSource is added. Callers test for
    // that and leave out the sound listener, so the control still works, only silently.
    const engine::AudioClip* found = engine::AudioClipRegistry::Shared().Find(clip);
    if (found == nullptr) {
        return nullptr;
    }
    auto* sound = object.AddComponent<SoundSource>();
    sound->Clip = found;
    sound->UISound = true;
    return sound;
}

SceneObject* Button(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                    const std::string& key, Color color, Color textColor, float fontSize,
                    std::function<void()> action) {
    // The face image takes the raycasts and is also the button's target graphic, while the caption
    // is a stretched child with an 8 unit margin.
    SceneObject* object = Element(parent, name, anchor, position, size);
    engine::Image* face = Fill(*object, color, engine::SpriteRegistry::RoundedPanel, true);
    Localised(*Stretched(*object, "Caption", 8.0F), key, fontSize, textColor, true);
    auto* button = object->AddComponent<engine::Button>();
    button->SetTargetGraphic(face);
    // The click sound is added ahead of the action, as a listener of its own, so the caller's
    // action need not deal with sound.
    if (SoundSource* click = UiSound(*object, GameClips::ButtonClick)) {
        button->OnClick().AddListener([click] { click->PlayOnce(); });
    }
    button->OnClick().AddListener(std::move(action));
    return object;
}

// One group of the fan: a mute toggle whose cross shows while that sound is muted.
engine::CanvasGroup* MuteToggle(SceneObject& fan, const std::string& name, int index, const std::string& key,
                                bool isMusic) {
    // The CanvasGroup sits on an outer object and the toggle on a stretched child, so
    // ButtonSettings can be given the group as a whole while the toggle's object is switched off
    // and on below.
    SceneObject* group = Element(fan, name + "Group", {1.0F, 1.0F},
                                 {FanX, FanTop - FanStep * static_cast<float>(index + 1)}, {260.0F, 110.0F});
    auto* canvasGroup = group->AddComponent<engine::CanvasGroup>();
    SceneObject* object = Stretched(*group, name);
    engine::Image* face = Fill(*object, ButtonMuted, engine::SpriteRegistry::RoundedPanel, true);
    SceneObject* mark = Element(*object, "Muted", {0.0F, 0.5F}, {46.0F, 0.0F}, {52.0F, 52.0F});
    engine::Image* cross = Fill(*mark, Danger, engine::SpriteRegistry::IconCross);
    Localised(*Element(*object, "Caption", {0.0F, 0.5F}, {156.0F, 0.0F}, {190.0F, 80.0F}), key, 30.0F, TextMain, true);
    auto* toggle = object->AddComponent<engine::Toggle>();
    toggle->SetTargetGraphic(face);
    // The cross is the toggle's check graphic, so the toggle being on stands for muted, not for
    // audible.
    toggle->SetCheckGraphic(cross);
    if (SoundSource* click = UiSound(*object, GameClips::ToggleClick)) {
        toggle->OnValueChanged().AddListener([click](bool) { click->PlayOnce(); });
    }
    // Wired before the button's Awake, which listens to the toggle.
    object->SetActive(false);
    auto* mute = object->AddComponent<AudioManagerButton>();
    mute->isMusic = isMusic;
    mute->toggle = toggle;
    object->SetActive(true);
    return canvasGroup;
}

// A screen's music: it comes in with the screen and stops (or pauses) with it.
MusicSource* ScreenMusic(Form& form, std::string_view clip, bool pauseOnHide) {
    // A source already on the form is reused with its own clips, loop and fades, and then the
    // named clip need not exist. Only when both the source and the clip are missing is there
    // nothing to play, and null is returned without any listeners.
    MusicSource* music = form.GetComponent<MusicSource>();
    const engine::AudioClip* found = engine::AudioClipRegistry::Shared().Find(clip);
    if (music == nullptr && found == nullptr) {
        return nullptr;
    }
    if (music == nullptr) {
        music = form.GetSceneObject().AddComponent<MusicSource>();
        music->Clips = {found};
        music->Loop = true;
        music->FadeInTime = 1.0F;
        music->FadeOutTime = 1.0F;
    }
    // The screen's own show and hide drive it, also when a hide is overtaken by a show.
    music->PlayOnEnable = false;
    // The listeners belong to the form but act on the music source, so they hold a handle and
    // check it on each call in place of keeping a raw pointer.
    engine::Handle<MusicSource> handle(music);
    form.OnWillAppearAction.AddListener([handle] {
        if (MusicSource* m = handle.Get()) {
            m->Play();
        }
    });
    form.OnWillHideAction.AddListener([handle, pauseOnHide] {
        if (MusicSource* m = handle.Get()) {
            // The battle screen passes true and is paused, so its track can go on from where it
            // was; the menu background passes false and is stopped.
            pauseOnHide ? m->Pause() : m->Stop();
        }
    });
    return music;
}

template <class T>
T* FindForm(const MenuManager& menu) {
    // GetForm reports a missing screen by throwing. Turning that into null lets Build skip one
    // screen and still set up the rest.
    try {
        return menu.GetForm<T>();
    } catch (const InvalidOperationException&) {
        return nullptr;
    }
}

} // namespace

ButtonSettings* AudioAdsLayout::BuildAudioFan(SceneObject& screen) {
    SceneObject* fan = Stretched(screen, "AudioSettings");
    auto* settings = fan->AddComponent<ButtonSettings>();
    // The index sets the place in the fan and the flag tells AudioManagerButton which sound it
    // mutes. The groups are stored in the same order, music first.
    settings->buttons.emplace_back(MuteToggle(*fan, "MusicToggle", 0, "toggle_music", true));
    settings->buttons.emplace_back(MuteToggle(*fan, "SoundToggle", 1, "toggle_sound", false));
    engine::Handle<ButtonSettings> handle(settings);
    Button(*fan, "AudioSettingsButton", {1.0F, 1.0F}, {FanX, FanTop}, {260.0F, 104.0F}, "btn_audio", ButtonMuted,
           TextMain, 34.0F, [handle] {
               if (ButtonSettings* s = handle.Get()) {
                   s->Click();
               }
           });
    return settings;
}

AdOverlay* AudioAdsLayout::BuildAdOverlay(SceneObject& canvas) {
    SceneObject* root = Stretched(canvas, "AdOverlay");
    auto* overlay = root->AddComponent<AdOverlay>();
    // The veil takes every press behind the ad.
    Fill(*root, Color::Rgb(4, 6, 12, 230), {}, true);
    SceneObject* panel = Element(*root, "Panel", {0.5F, 0.5F}, {0.0F, 0.0F}, {1240.0F, 780.0F});
    Fill(*panel, PanelEdge, engine::SpriteRegistry::RoundedPanel, true);
    // The face is inset by 4 units, so the edge-coloured image beneath shows as a thin border
    // around the panel.
    Fill(*Stretched(*panel, "Face", 4.0F), PanelColor, engine::SpriteRegistry::RoundedPanel);

    SceneObject* badge = Element(*panel, "StandInBadge", {0.5F, 1.0F}, {0.0F, -56.0F}, {1100.0F, 64.0F});
    Fill(*badge, Amber, engine::SpriteRegistry::RoundedPanel);
    Localised(*Stretched(*badge, "Caption", 6.0F), "ad_standin", 28.0F, AccentDark, true);

    SceneObject* art = Element(*panel, "Art", {0.5F, 1.0F}, {0.0F, -270.0F}, {1120.0F, 300.0F});
    Fill(*art, Color::Rgb(12, 18, 32), engine::SpriteRegistry::RoundedPanel);
    Fill(*Element(*art, "Glow", {0.5F, 0.5F}, {0.0F, 0.0F}, {900.0F, 520.0F}), Color::Rgb(120, 214, 96, 60),
         engine::SpriteRegistry::Glow);
    for (int i = 0; i < 3; ++i) {
        // Three bugs in a row at x = -300, 0 and 300. The middle one has the full accent colour
        // and the outer two are paler and translucent.
        const float x = -300.0F + 300.0F * static_cast<float>(i);
        SceneObject* bug = Element(*art, "Bug" + std::to_string(i), {0.5F, 0.5F}, {x, 0.0F}, {180.0F, 180.0F});
        Fill(*bug, i == 1 ? Accent : Color::Rgb(170, 220, 150, 120), engine::SpriteRegistry::Bug);
    }
    Localised(*Element(*panel, "Title", {0.5F, 1.0F}, {0.0F, -470.0F}, {1100.0F, 70.0F}), "ad_title", 50.0F, TextMain,
              true);
    Localised(*Element(*panel, "Text", {0.5F, 1.0F}, {0.0F, -545.0F}, {1100.0F, 70.0F}), "ad_text", 30.0F, TextDim,
              false);

    engine::Handle<AdOverlay> handle(overlay);
    Button(*panel, "AdVisitButton", {0.5F, 0.0F}, {-220.0F, 90.0F}, {400.0F, 110.0F}, "ad_visit", Accent, AccentDark,
           44.0F, [handle] {
               if (AdOverlay* ad = handle.Get()) {
                   ad->Visit();
               }
           });
    Button(*panel, "AdCloseButton", {0.5F, 0.0F}, {220.0F, 90.0F}, {400.0F, 110.0F}, "ad_close", ButtonMuted, TextMain,
           44.0F, [handle] {
               if (AdOverlay* ad = handle.Get()) {
                   ad->Close();
               }
           });
    // The overlay is installed as presenter once its content is built, and hiding the root is the
    // last step, so nothing of it shows at start.
    overlay->Install();
    root->SetActive(false);
    return overlay;
}

void AudioAdsLayout::Build(SceneObject& canvas, MenuManager& menu) {
    // The background is a handle on the menu itself, so it is tested directly and not looked up
    // through FindForm.
    if (LiveBackground* background = menu.BackgroundForm.Get()) {
        ScreenMusic(*background, GameClips::MenuMusic, false);
    }
    if (auto* login = FindForm<LoginForm>(menu)) {
        BuildAudioFan(login->GetSceneObject());
    }
    if (auto* death = FindForm<BattleResultForm>(menu)) {
        BuildAudioFan(death->GetSceneObject());
    }
    // Stays null when there is no battle screen or no battle clip. The handle made from it below
    // is then empty and the stop listener does nothing.
    MusicSource* battleMusic = nullptr;
    if (auto* battle = FindForm<BattleForm>(menu)) {
        // Paused while a death or result screen is up, resumed when the battle screen is back.
        battleMusic = ScreenMusic(*battle, GameClips::BattleMusic, true);
    }
    if (auto* over = FindForm<BattleOverForm>(menu)) {
        BuildAudioFan(over->GetSceneObject());
        engine::Handle<MusicSource> music(battleMusic);
        // The battle screen's own hide only pauses its track, which suits a death screen but not
        // the end of the battle, so the track is stopped here.
        over->OnWillAppearAction.AddListener([music] {
            if (MusicSource* m = music.Get()) {
                m->Stop();
            }
        });
        // Tied to the appeared event and not to the will-appear one, so the ad is requested after
        // the results screen has come up and not during its transition.
        over->OnAppearedAction.AddListener([] {
            if (AdsManager* ads = AdsManager::Instance()) {
                ads->ShowDisplayedAds();
            }
        });
    }
    BuildAdOverlay(canvas);
}
