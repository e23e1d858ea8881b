/*
 * Builds in code the objects the game starts with. BuildMainScene first registers sorting layers
 * and templates, then creates the tool and network hosts, audio, the game root with its pool, the
 * camera, the debug overlay and finally the splash. Small helpers create a placed element, a
 * coloured panel or a text label, and the splash is itself a template whose builder uses them.
 * Components that depend on each other are connected here by pointer, so each target is created
 * before the component that refers to it.
 */
#include "app/MainScene.h"

#include "battle/BattleSortingLayers.h"
#include "battle/arena/ArenaTemplates.h"
#include "battle/camera/CameraSettings.h"
#include "battle/players/PlayerTemplates.h"
#include "battle/view/BugArt.h"
#include "bots/AiPlayer.h"
#include "core/ResourcesManager.h"
#include "core/tools/KestuPoolManager.h"
#include "core/tools/KestuTools.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "engine/audio/AudioListener.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "frontend/audio/AudioTemplates.h"
#include "frontend/ui/LanguageManager.h"
#include "frontend/ui/LanguageManagerAgent.h"
#include "frontend/ui/NumberHolderText.h"
#include "game/DebugOverlay.h"
#include "game/Game.h"
#include "game/Preloading.h"
#include "network/NetworkManager.h"
#include "weapons/templates/WeaponTemplates.h"

namespace {

// Colours of the splash. Accent is used twice, for the subtitle and for the moving part of the
// bar.
constexpr engine::Color Backdrop = engine::Color::Rgb(18, 24, 38);
constexpr engine::Color Accent = engine::Color::Rgb(120, 214, 96);
constexpr engine::Color BarTrack = engine::Color::Rgb(44, 54, 78);
constexpr engine::Color Title = engine::Color::Rgb(236, 242, 250);

// Creates the child in its parent's scene and gives it a RectTransform at once, so callers only
// add what is drawn. Position and size are offsets from the anchor, and {0.5, 0.5} is the centre
// of the parent.
engine::SceneObject* Element(engine::SceneObject& parent, const char* name, engine::Vector2 anchor,
                             engine::Vector2 position, engine::Vector2 size) {
    engine::SceneObject* object = parent.GetScene().CreateObject(name, &parent);
    object->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    return object;
}

// Adds the image to the object it is given rather than to a new child, so the splash root can
// carry its own backdrop.
engine::Image* Panel(engine::SceneObject& object, engine::Color color) {
    auto* image = object.AddComponent<engine::Image>();
    image->SetColor(color);
    return image;
}

// Centres the text; a caller that wants another alignment sets it on the returned label, as the
// debug overlay does.
engine::Text* Label(engine::SceneObject& object, const char* text, float size, engine::Color color, bool bold) {
    auto* label = object.AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetBold(bold);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    return label;
}

// The splash: backdrop, title and the loading bar that Preloading fills.
void BuildSplash(engine::SceneObject& root) {
    root.AddComponent<engine::RectTransform>()->Stretch();
    Panel(root, Backdrop);
    root.AddComponent<engine::CanvasGroup>();

    engine::SceneObject* title = Element(root, "Title", {0.5F, 0.5F}, {0.0F, 110.0F}, {1400.0F, 220.0F});
    Label(*title, "BUG ARENA", 150.0F, Title, true);
    engine::SceneObject* subtitle = Element(root, "Subtitle", {0.5F, 0.5F}, {0.0F, -20.0F}, {1200.0F, 80.0F});
    // The stored language is read only once the game has started (half-way through the splash):
    // until then the device's default language, then the agent follows the player's.
    Label(*subtitle,
          LanguageManager::GetDefaultTranslation(ResourcesManager::GetLanguagesData(), "logo_tagline").c_str(), 44.0F,
          Accent, false);
    // Must be the same key as in the default translation above, or the subtitle would change to a
    // different phrase once the agent takes over.
    subtitle->AddComponent<LanguageManagerAgent>()->wordId = "logo_tagline";

    engine::SceneObject* track = Element(root, "BarTrack", {0.5F, 0.5F}, {0.0F, -200.0F}, {900.0F, 36.0F});
    Panel(*track, BarTrack);
    // A child of the track with the same 900 x 36 size and centre, so at full fill it covers the
    // track exactly.
    engine::SceneObject* fill = Element(*track, "BarFill", {0.5F, 0.5F}, {0.0F, 0.0F}, {900.0F, 36.0F});
    engine::Image* bar = Panel(*fill, Accent);
    // Only a Filled image is cut by its fill amount. It starts at 0, so the bar is empty until
    // Preloading moves it.
    bar->SetType(engine::ImageType::Filled);
    bar->SetFillMethod(engine::FillMethod::Horizontal);
    bar->SetFillAmount(0.0F);

    auto* preloading = root.AddComponent<Preloading>();
    // Preloading gets the bar itself, not a name to search for, so this has to follow the creation
    // of the fill image.
    preloading->LoadingProgressBar = bar;
}

} // namespace

// Works on the current scene and expects the renderer, input size and audio to be set up already,
// as RunGame does. Nothing here checks for an earlier call: a second one would add a second set of
// objects.
void BuildMainScene() {
    engine::Scene& scene = engine::Scene::Current();
    // Layers and templates are registered before any object is created, so that components can
    // find them from their first moment. A new template belongs in this block.
    BattleSortingLayers::Define();
    ArenaTemplates::Register();
    BugArt::Register();
    NumberHolderText::Register();
    WeaponTemplates::Register();
    PlayerTemplates::Register();
    RegisterAiPlayerTemplate();
    scene.CreateObject("KestuTools")->AddComponent<KestuTools>();
    scene.CreateObject("NetworkManager")->AddComponent<NetworkManager>();
    // Register has to come first, since Instantiate needs the templates it adds.
    AudioTemplates::Register();
    AudioTemplates::Instantiate();

    engine::SceneObject* gameObject = scene.CreateObject("Game");
    gameObject->AddComponent<Game>();
    // The pool is a child of the game object, so it shares that object's lifetime, and Game is
    // given the component directly.
    engine::SceneObject* pool = scene.CreateObject("Pool", gameObject);
    Game::SetKestuPoolManager(pool->AddComponent<KestuPoolManager>());

    // The camera rig looks down on the arena from a fixed depth; 9 units above and below the
    // centre show 32 x 18 units at 16:9.
    engine::SceneObject* rig = scene.CreateObject("MainCamera");
    rig->AddComponent<engine::Camera>()->SetOrthographicSize(engine::Camera::DefaultOrthographicSize);
    rig->AddComponent<engine::AudioListener>();
    auto* follow = rig->AddComponent<CameraSettings>();
    // The rig is its own follow target, and parent is set before ResetCameraPosition so that the
    // reset has an object to work with.
    follow->parent = rig;
    follow->ResetCameraPosition();
    CameraSettings::SetMain(follow);

    // The overlay sits above every other canvas, over the left half of the screen.
    engine::SceneObject* debugCanvas = scene.CreateObject("DebugCanvas");
    debugCanvas->AddComponent<engine::Canvas>()->SetSortingOrder(1000);
    engine::SceneObject* debugLabel = scene.CreateObject("DebugInfo", debugCanvas);
    auto* rect = debugLabel->AddComponent<engine::RectTransform>();
    // With zero size delta the rectangle is exactly the anchored area: on a 1280 x 720 screen, the
    // left 640 x 720.
    rect->SetAnchors({0.0F, 0.0F}, {0.5F, 1.0F});
    rect->SetSizeDelta({0.0F, 0.0F});
    engine::Text* info = Label(*debugLabel, "", 28.0F, engine::Color::Rgb(255, 236, 120), false);
    // Replaces the centred alignment from Label, so lines start in the top left corner.
    info->SetAlignment(engine::TextAnchor::UpperLeft);
    // The label spans half the screen, and as a raycast target it would catch presses meant for
    // the controls beneath it.
    info->SetRaycastTarget(false);
    // Starts hidden; DebugOverlay holds the pointer through which it can be shown.
    info->SetEnabled(false);
    debugCanvas->AddComponent<DebugOverlay>()->Label = info;

    engine::SceneObject* canvas = scene.CreateObject("SplashCanvas");
    // Below the overlay's 1000, so debug text stays readable over the splash.
    canvas->AddComponent<engine::Canvas>()->SetSortingOrder(100);
    // Registered and used at once: the returned template builds the splash under the canvas, which
    // runs BuildSplash on the new root.
    const engine::Template& splash = engine::TemplateRegistry::Register("UI", "Splash", BuildSplash);
    splash.Instantiate(canvas);
}
