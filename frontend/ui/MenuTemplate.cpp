/*
 * Builds the menu's object tree in code and registers it as a template, together with the small
 * mote template its background uses. Build puts the canvas and the manager on the root, then runs
 * one builder per screen. Each builder makes a form object, fills it through the shared helpers
 * for elements, pictures, labels and buttons, and hands the parts that change at run time to the
 * form's fields. Screens that can become current go into the manager's Forms list, while the fixed
 * ones get handles of their own. The order of the calls matters, because objects made later lie
 * over those made earlier.
 */
#include "frontend/ui/MenuTemplate.h"

#include "core/tables/BodyType.h"
#include "engine/Animator.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "engine/audio/AudioClipRegistry.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/audio/GameClips.h"
#include "frontend/audio/MusicSource.h"
#include "frontend/audio/SoundSource.h"
#include "frontend/ui/AudioAdsLayout.h"
#include "frontend/ui/BattleLayout.h"
#include "frontend/ui/BattleTimer.h"
#include "frontend/ui/BlankForm.h"
#include "frontend/ui/BodiesSelectContentProvider.h"
#include "frontend/ui/BodiesSelectSlotView.h"
#include "frontend/ui/BodiesSelectView.h"
#include "frontend/ui/ButtonLanguage.h"
#include "frontend/ui/ControlsLayout.h"
#include "frontend/ui/LanguageManagerAgent.h"
#include "frontend/ui/LiveBackground.h"
#include "frontend/ui/LiveBackgroundStrip.h"
#include "frontend/ui/LiveBackgroundStrips.h"
#include "frontend/ui/LoadingForm.h"
#include "frontend/ui/LoginForm.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/MessageWindow.h"
#include "frontend/ui/Particles.h"
#include "frontend/ui/RandomAnimation.h"
#include "frontend/ui/SelectBodyForm.h"
#include "frontend/ui/TutorialAgent.h"
#include "frontend/ui/TutorialsForm.h"
#include "frontend/ui/UiAnimator.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace {

using engine::Color;
using engine::SceneObject;
using engine::TextAnchor;
using engine::Vector2;

// The menu palette: a deep night blue with the arena's leaf green as the accent.
constexpr Color Night = Color::Rgb(13, 18, 32);
// Rgb takes its channels from 0 to 255, with alpha as the optional fourth; at 150 this colour is a
// little over half opaque and lets the night blue show through.
constexpr Color NightTop = Color::Rgb(34, 56, 92, 150);
constexpr Color PanelColor = Color::Rgb(24, 33, 54, 240);
constexpr Color PanelEdge = Color::Rgb(62, 84, 124);
constexpr Color EntryColor = Color::Rgb(10, 15, 27);
constexpr Color Accent = Color::Rgb(120, 214, 96);
constexpr Color AccentDark = Color::Rgb(16, 44, 20);
constexpr Color TextMain = Color::Rgb(236, 242, 250);
constexpr Color TextDim = Color::Rgb(152, 168, 196);
constexpr Color Track = Color::Rgb(38, 48, 72);
constexpr Color ButtonMuted = Color::Rgb(54, 70, 104);
constexpr Color Danger = Color::Rgb(232, 96, 92);

// Prefix of the names under which the painted flags are registered, as in "Flags/flag_en".
constexpr const char* FlagFolder = "Flags";

// Gives the object no RectTransform. Callers that need their own anchors, such as the loading
// bar's filler, add one themselves; the others go through Element or Stretched.
SceneObject* Child(SceneObject& parent, const std::string& name) {
    return parent.GetScene().CreateObject(name, &parent);
}

// The anchor is a point of the parent from 0 to 1 on each axis and the position is an offset from
// it. With anchor {0.5, 1} and position {0, -70} an element sits centred, 70 units below the
// parent's top edge.
SceneObject* Element(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    SceneObject* object = Child(parent, name);
    object->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    return object;
}

// Fills the parent, less the margin on each side. A negative margin reaches past the parent: -3
// around the login panel gives the 3-unit rim that shows behind its face.
SceneObject* Stretched(SceneObject& parent, const std::string& name, float margin = 0.0F) {
    SceneObject* object = Child(parent, name);
    object->AddComponent<engine::RectTransform>()->Stretch(margin);
    return object;
}

// Pictures ignore presses unless raycast is passed as true, so decoration laid over a button does
// not swallow its presses. Button faces, veils and the input field have to ask for it. With an
// empty sprite name no sprite is set and just the colour applies.
engine::Image* Fill(SceneObject& object, Color color, std::string_view sprite = {}, bool raycast = false) {
    auto* image = object.AddComponent<engine::Image>();
    image->SetColor(color);
    if (!sprite.empty()) {
        image->SetSprite(sprite);
    }
    image->SetRaycastTarget(raycast);
    return image;
}

// Raycasts are turned off, so a press on a caption goes through to the button picture behind it.
engine::Text* Label(SceneObject& object, const std::string& text, float size, Color color, bool bold,
                    TextAnchor anchor = TextAnchor::MiddleCenter) {
    auto* label = object.AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetBold(bold);
    label->SetAlignment(anchor);
    label->SetRaycastTarget(false);
    return label;
}

// A text element that follows its key's translation.
LanguageManagerAgent* Localised(SceneObject& object, const std::string& key, float size, Color color, bool bold,
                                TextAnchor anchor = TextAnchor::MiddleCenter) {
    // The label starts empty because its words come from the agent through the key, not from this
    // function.
    Label(object, "", size, color, bold, anchor);
    auto* agent = object.AddComponent<LanguageManagerAgent>();
    agent->wordId = key;
    return agent;
}

// Binds a layout button to its operation; its picture is the press target and shows the tint.
void OnClick(SceneObject& object, std::function<void()> action) {
    // Call this after Fill, since the button takes the image already on the object as its target
    // graphic, and that image needs raycast on to receive presses. An object that already has a
    // button keeps it and its target, and gains further listeners.
    auto* button = object.GetComponent<engine::Button>();
    if (button == nullptr) {
        button = object.AddComponent<engine::Button>();
        button->SetTargetGraphic(object.GetComponent<engine::Image>());
    }
    // The clip is looked up once, while the menu is built. When it is not registered the button
    // still works but has no sound source. The sound's listener is added ahead of the action's.
    if (const engine::AudioClip* click = engine::AudioClipRegistry::Shared().Find(GameClips::ButtonClick)) {
        auto* sound = object.AddComponent<SoundSource>();
        sound->Clip = click;
        sound->UISound = true;
        // The source sits on the same object as the button, so the captured pointer belongs to the
        // same object as the listener that uses it.
        button->OnClick().AddListener([sound] { sound->PlayOnce(); });
    }
    button->OnClick().AddListener(std::move(action));
}

// A rounded button with a translated caption.
SceneObject* ButtonObject(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                          const std::string& key, Color color, Color textColor, float fontSize) {
    // The result has a picture and a caption but no Button component yet; the caller binds it with
    // OnClick.
    SceneObject* button = Element(parent, name, anchor, position, size);
    Fill(*button, color, engine::SpriteRegistry::RoundedPanel, true);
    // The margin keeps the caption 8 units clear of the button's edges.
    SceneObject* caption = Stretched(*button, "Caption", 8.0F);
    Localised(*caption, key, fontSize, textColor, true);
    return button;
}

// Makes the object of a full-screen form. The canvas group is added before the form component, so
// it is already there when T is added. The form's object is reached afterwards through
// GetSceneObject.
template <class T>
T* FormObject(SceneObject& parent, const std::string& name) {
    SceneObject* object = Stretched(parent, name);
    object->AddComponent<engine::CanvasGroup>();
    return object->AddComponent<T>();
}

// Flags for the language button; their names carry the lower-case language code.
std::vector<const engine::Sprite*> PaintFlags() {
    engine::SpriteRegistry& registry = engine::SpriteRegistry::Shared();
    // Being constexpr, these can be read inside the painting lambdas below although those capture
    // nothing.
    constexpr int W = 96;
    constexpr int H = 64;
    std::vector<const engine::Sprite*> flags;
    // Paints one flag on a fresh 96 by 64 surface, registers it and appends the registered sprite.
    // The order of the calls is therefore the order of the returned list.
    auto add = [&](const char* name, const std::function<void(engine::SpritePainter&)>& paint) {
        engine::SpritePainter painter(W, H);
        paint(painter);
        flags.push_back(registry.Register(std::string(FlagFolder) + "/" + name, painter.ToSurface()));
    };
    add("flag_en", [](engine::SpritePainter& p) {
        const Color blue = Color::Rgb(1, 33, 105);
        const Color red = Color::Rgb(200, 16, 46);
        // Layers go from back to front: field, white diagonals, red diagonals, white cross, red
        // cross. The widths leave 4 units of white on each side of the red, (13 - 5) / 2 on the
        // diagonals and (20 - 12) / 2 on the cross.
        p.FillRoundedRect(0, 0, W, H, 6, blue);
        p.StrokeLine(0, 0, W, H, 13, Color::White());
        p.StrokeLine(W, 0, 0, H, 13, Color::White());
        p.StrokeLine(0, 0, W, H, 5, red);
        p.StrokeLine(W, 0, 0, H, 5, red);
        p.FillRoundedRect(W / 2.0F - 10, 0, 20, H, 0, Color::White());
        p.FillRoundedRect(0, H / 2.0F - 10, W, 20, 0, Color::White());
        p.FillRoundedRect(W / 2.0F - 6, 0, 12, H, 0, red);
        p.FillRoundedRect(0, H / 2.0F - 6, W, 12, 0, red);
    });
    add("flag_ru", [](engine::SpritePainter& p) {
        // Three rounded rectangles of shrinking height are stacked from the top, so the flag's
        // outer corners stay round: full height, then two thirds, then one third.
        p.FillRoundedRect(0, 0, W, H, 6, Color::Rgb(213, 43, 30));
        p.FillRoundedRect(0, 0, W, H * 2.0F / 3.0F, 6, Color::Rgb(0, 57, 166));
        p.FillRoundedRect(0, 0, W, H / 3.0F, 6, Color::White());
        // The upper two rectangles also have round lower corners, which would let the colour
        // beneath show at the sides. These 6-unit strips, as high as the corner radius, square
        // them off: the white one covers about 15.3 to 21.3.
        p.FillRoundedRect(0, H / 3.0F - 6, W, 6, 0, Color::White());
        p.FillRoundedRect(0, H * 2.0F / 3.0F - 6, W, 6, 0, Color::Rgb(0, 57, 166));
    });
    add("flag_zh", [](engine::SpritePainter& p) {
        const Color yellow = Color::Rgb(255, 222, 0);
        p.FillRoundedRect(0, 0, W, H, 6, Color::Rgb(222, 41, 16));
        // One large disc with four small ones in an arc to its right; the painter's y runs
        // downward, so this is the upper left corner.
        p.FillCircle(20, 18, 9, yellow);
        p.FillCircle(38, 7, 3, yellow);
        p.FillCircle(45, 15, 3, yellow);
        p.FillCircle(45, 26, 3, yellow);
        p.FillCircle(38, 33, 3, yellow);
    });
    add("flag_es", [](engine::SpritePainter& p) {
        p.FillRoundedRect(0, 0, W, H, 6, Color::Rgb(198, 11, 30));
        // The band covers 16 to 48 of the 64 rows. It can have square corners because it stays
        // clear of the 6-unit rounding at the top and bottom.
        p.FillRoundedRect(0, H / 4.0F, W, H / 2.0F, 0, Color::Rgb(255, 196, 0));
    });
    return flags;
}

// Takes no manager, unlike most of the builders. Build finds the result by the name
// "BackgroundForm", so that name has to stay the same in both places.
void BuildBackground(SceneObject& canvas) {
    LiveBackground* background = FormObject<LiveBackground>(canvas, "BackgroundForm");
    SceneObject& root = background->GetSceneObject();
    Fill(root, Night);
    // Without a registered music clip the background gets no music source and is otherwise
    // complete.
    if (const engine::AudioClip* music = engine::AudioClipRegistry::Shared().Find(GameClips::MenuMusic)) {
        auto* source = root.AddComponent<MusicSource>();
        source->Clips = {music};
        source->Loop = true;
        source->FadeInTime = 1.0F;
        source->FadeOutTime = 1.0F;
    }
    // Reaches 60 units past the screen on each side, so that shifting the picture by up to that
    // much bares no edge. Its transform is handed to the background form below.
    SceneObject* picture = Stretched(root, "Picture", -60.0F);
    Fill(*Stretched(*picture, "Sky"), NightTop, engine::SpriteRegistry::Gradient);
    Fill(*Element(*picture, "GlowGreen", {0.0F, 0.0F}, {260.0F, 240.0F}, {1300.0F, 1300.0F}),
         Color::Rgb(120, 214, 96, 46), engine::SpriteRegistry::Glow);
    Fill(*Element(*picture, "GlowViolet", {1.0F, 1.0F}, {-240.0F, -200.0F}, {1400.0F, 1400.0F}),
         Color::Rgb(150, 96, 230, 50), engine::SpriteRegistry::Glow);
    Fill(*Element(*picture, "GlowAmber", {1.0F, 0.0F}, {-300.0F, 120.0F}, {800.0F, 800.0F}),
         Color::Rgb(255, 170, 60, 28), engine::SpriteRegistry::Glow);
    // A few bugs crawling in the dark.
    struct Crawler {
        // The position is an offset from the anchor, the angle is in degrees, and the alpha is out
        // of 255.
        Vector2 anchor;
        Vector2 position;
        float size;
        float angle;
        int alpha;
    };
    // The first row is 150 units across, 170 right of and 230 below the top left corner, turned by
    // 35 degrees, at alpha 34 of 255, about 13 percent. Anchoring to corners and edges keeps the
    // bugs near them at other screen shapes.
    constexpr std::array<Crawler, 9> crawlers{{
        {{0.0F, 1.0F}, {170.0F, -230.0F}, 150.0F, 35.0F, 34},
        {{0.0F, 0.0F}, {330.0F, 190.0F}, 210.0F, -20.0F, 30},
        {{0.0F, 0.5F}, {120.0F, -40.0F}, 90.0F, 110.0F, 26},
        {{1.0F, 1.0F}, {-190.0F, -250.0F}, 120.0F, -140.0F, 30},
        {{1.0F, 0.0F}, {-260.0F, 230.0F}, 230.0F, 160.0F, 32},
        {{1.0F, 0.5F}, {-110.0F, 60.0F}, 100.0F, 70.0F, 24},
        {{0.5F, 0.0F}, {-520.0F, 90.0F}, 80.0F, -75.0F, 22},
        {{0.5F, 0.0F}, {560.0F, 70.0F}, 110.0F, 200.0F, 24},
        {{0.5F, 1.0F}, {640.0F, -90.0F}, 70.0F, 15.0F, 20},
    }};
    int index = 0;
    for (const Crawler& c : crawlers) {
        // The running index makes the names unique, Crawler0 to Crawler8.
        SceneObject* bug =
            Element(*picture, "Crawler" + std::to_string(index++), c.anchor, c.position, {c.size, c.size});
        Fill(*bug, Color::Rgb(170, 220, 150, c.alpha), engine::SpriteRegistry::Bug);
        bug->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0F, 0.0F, c.angle));
    }
    background->background = &picture->GetTransform();
    // Motes of light drifting in toward the middle, swaying as they come.
    if (const engine::Template* mote = engine::TemplateRegistry::Find(MenuTemplate::Folder, MenuTemplate::MoteName)) {
        // The field is an element of zero size in the middle of the picture, so it serves as a
        // centre point for the two radii rather than as an area. It is made when the mote template
        // can be found, which is why Register enters that template before the menu's own.
        auto* field = Element(*picture, "Motes", {0.5F, 0.5F}, {0.0F, 0.0F}, {0.0F, 0.0F})->AddComponent<Particles>();
        field->particlesCount = 16;
        field->outerRadius = 760.0F;
        field->innerRadius = 120.0F;
        field->minSpeed = 0.15F;
        field->maxSpeed = 0.4F;
        field->minScale = 0.3F;
        field->maxScale = 1.2F;
        field->curvedScale = 60.0F;
        field->curvedTimeScaleMin = 0.6F;
        field->curvedTimeScaleMax = 1.6F;
        field->prefParticle = mote;
    }
    // Bugs and leaves crossing the screen now and then, each at its own pace.
    struct Pass {
        // One row of the table below. The y is measured from the lane's middle line and the delay
        // is in seconds. startX is the strip's place in the layout, and fromLayout tells the strip
        // to run from there.
        const char* name;
        float y;
        float size;
        float speed;
        float delay;
        bool fromLayout;
        float startX;
        float angle;
        Color color;
        std::string_view sprite;
    };
    // StripBug, for example, is 96 units across, 300 above the middle line and 380 from the left
    // edge; it has speed 150 and starts from that place after a delay of 1 second. The rows with
    // fromLayout false leave startX at 0.
    const std::array<Pass, 4> passes{{
        {"StripBug", 300.0F, 96.0F, 150.0F, 1.0F, true, 380.0F, -90.0F, Color::Rgb(150, 214, 120, 70),
         engine::SpriteRegistry::Bug},
        {"StripFirefly", -90.0F, 70.0F, 95.0F, 4.0F, false, 0.0F, -60.0F, Color::Rgb(110, 170, 80, 60),
         engine::SpriteRegistry::Glow},
        {"StripBugSmall", -330.0F, 60.0F, 230.0F, 7.0F, true, 1500.0F, -90.0F, Color::Rgb(190, 170, 110, 60),
         engine::SpriteRegistry::Bug},
        {"StripBugSlow", 140.0F, 120.0F, 60.0F, 11.0F, false, 0.0F, -90.0F, Color::Rgb(140, 120, 210, 55),
         engine::SpriteRegistry::Bug},
    }};
    SceneObject* lane = Stretched(root, "Strips");
    auto* strips = lane->AddComponent<LiveBackgroundStrips>();
    for (const Pass& pass : passes) {
        SceneObject* strip = Element(*lane, pass.name, {0.0F, 0.5F}, {pass.startX, pass.y}, {pass.size, pass.size});
        // With the pivot at the middle of the left side, x places that side rather than the
        // centre, so startX 0 puts it right on the lane's left edge.
        strip->GetComponent<engine::RectTransform>()->SetPivot({0.0F, 0.5F});
        Fill(*strip, pass.color, pass.sprite);
        strip->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0F, 0.0F, pass.angle));
        auto* runner = strip->AddComponent<LiveBackgroundStrip>();
        runner->Speed = pass.speed;
        runner->StartDelaySeconds = pass.delay;
        runner->RunFromStartPosition = pass.fromLayout;
        // The group receives each runner in table order; a strip left out here would not be in its
        // list.
        strips->strips.push_back(runner);
    }
    background->ShowAnimationType = FadeType::Simple;
}

// The logo's bug idles in one of three ways, a new one picked at the end of each.
void AnimateLogoBug(SceneObject& bug) {
    // The animator plays the states and RandomAnimation picks the next one. AnimationsCount, the
    // idles array and the loop bound below must agree when a variant is added.
    auto* animator = bug.AddComponent<engine::Animator>();
    auto* random = bug.AddComponent<RandomAnimation>();
    random->AnimationsCount = 3;
    // Made here so that picking a variant in an idle menu frame allocates nothing.
    animator->SetInteger("Random", 0);
    // The states capture the transform of the very object that carries the animator, so no lookup
    // is needed while they play.
    engine::Transform* t = &bug.GetTransform();
    constexpr float Pi2 = 6.2831853F;
    // Here n is the state's progress from 0 to 1. The bug swings twice around -28 degrees, between
    // -37 and -19: at n = 0.125 the sine is 1 and the angle -19. It ends at -28, the angle
    // BuildLogo sets, so the next idle starts without a jump.
    animator->AddState("Sway", 2.4F, false, [t](float n) {
        t->SetLocalRotation(engine::Quaternion::Euler(0.0F, 0.0F, -28.0F + 9.0F * std::sin(n * Pi2 * 2.0F)));
    });
    // Taking the absolute value turns one sine wave into two hops: the height is 18 at n = 0.25
    // and 0.75, and 0 at the start, the middle and the end.
    animator->AddState("Hop", 1.6F, false, [t](float n) {
        t->SetLocalPosition({0.0F, 18.0F * std::abs(std::sin(n * Pi2)), 0.0F});
    });
    animator->AddState("Pulse", 2.0F, false, [t](float n) {
        // One wave between 0.92 and 1.08 of the normal size, back at 1 when the state ends, so no
        // leftover scale carries into the next idle.
        float s = 1.0F + 0.08F * std::sin(n * Pi2);
        t->SetLocalScale({s, s, 1.0F});
    });
    // A junction of zero length: it has the next variant picked and is left again through the
    // transition that matches the result.
    animator->AddState("Twist", 0.0F, false, [random](float) { random->TwistAnimation(); });
    // The position in this array is the value of Random that selects the state: 0 is Sway, 1 is
    // Hop, 2 is Pulse.
    const std::array<const char*, 3> idles{"Sway", "Hop", "Pulse"};
    for (int i = 0; i < 3; ++i) {
        // There is no condition here, so the final true makes the idle play to its end before it
        // moves on to Twist. The way back depends on Random: with the value 1 just the transition
        // to Hop matches.
        animator->AddTransition(idles[i], "Twist", {}, true);
        animator->AddTransition("Twist", idles[i], {engine::AnimatorConditionKind::IntEquals, "Random", i});
    }
}

// The logo is kept in its own handle and not added to Forms, so the search behind TransitForm does
// not find it and it cannot become the current screen that way.
void BuildLogo(SceneObject& canvas, MenuManager& menu) {
    Form* logo = FormObject<Form>(canvas, "LogoForm");
    SceneObject* block = Element(logo->GetSceneObject(), "Logo", {0.5F, 1.0F}, {0.0F, -150.0F}, {1100.0F, 220.0F});
    Fill(*Element(*block, "Glow", {0.5F, 0.5F}, {0.0F, 0.0F}, {1100.0F, 420.0F}), Color::Rgb(120, 214, 96, 40),
         engine::SpriteRegistry::Glow);
    SceneObject* bug = Element(*block, "Bug", {0.5F, 0.5F}, {-420.0F, 10.0F}, {150.0F, 150.0F});
    Fill(*bug, Accent, engine::SpriteRegistry::Bug);
    // The same angle as the centre of the Sway state; change the two together.
    bug->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0F, 0.0F, -28.0F));
    AnimateLogoBug(*bug);
    // A plain label, not a translated one: the title stays the same in every language, while the
    // tagline follows its key.
    Label(*Element(*block, "Title", {0.5F, 0.5F}, {70.0F, 22.0F}, {820.0F, 150.0F}), "BUG ARENA", 124.0F, TextMain,
          true);
    Fill(*Element(*block, "Underline", {0.5F, 0.5F}, {70.0F, -62.0F}, {700.0F, 8.0F}), Accent,
         engine::SpriteRegistry::White);
    Localised(*Element(*block, "Tagline", {0.5F, 0.5F}, {70.0F, -100.0F}, {900.0F, 56.0F}), "logo_tagline", 34.0F,
              TextDim, false);
    menu.LogoForm = logo;
}

// The form's buttons and its field call back into it through the captured pointer; they are all
// descendants of the form's own object.
void BuildLogin(SceneObject& canvas, MenuManager& menu) {
    LoginForm* login = FormObject<LoginForm>(canvas, "LoginForm");
    login->IsEscapeHandler = true;
    SceneObject& root = login->GetSceneObject();

    SceneObject* panel = Element(root, "Panel", {0.5F, 0.5F}, {0.0F, -120.0F}, {1000.0F, 540.0F});
    // Made before the face and 3 units larger on each side, so what stays visible of it is a thin
    // border.
    Fill(*Stretched(*panel, "Edge", -3.0F), PanelEdge, engine::SpriteRegistry::RoundedPanel);
    Fill(*Stretched(*panel, "Face"), PanelColor, engine::SpriteRegistry::RoundedPanel);
    Localised(*Element(*panel, "Title", {0.5F, 1.0F}, {0.0F, -70.0F}, {920.0F, 70.0F}), "login_title", 50.0F, TextMain,
              true);

    // The entry groups the accent frame and the field. The animator passed to the form sits on
    // this parent, so moving it takes both along.
    SceneObject* entry = Element(*panel, "NicknameEntry", {0.5F, 1.0F}, {0.0F, -195.0F}, {780.0F, 116.0F});
    Fill(*Stretched(*entry, "Frame", -4.0F), Accent, engine::SpriteRegistry::RoundedPanel);
    SceneObject* face = Stretched(*entry, "NicknameField");
    // This picture is the field's press target and therefore needs raycast on; the two texts over
    // it let presses through.
    engine::Image* faceImage = Fill(*face, EntryColor, engine::SpriteRegistry::RoundedPanel, true);
    Localised(*Stretched(*face, "Placeholder", 18.0F), "login_placeholder", 46.0F, Color::Rgb(96, 110, 140), false);
    engine::Text* nickname = Label(*Stretched(*face, "Text", 18.0F), "", 54.0F, TextMain, true);
    auto* field = face->AddComponent<engine::InputField>();
    field->SetTargetGraphic(faceImage);
    field->SetTextComponent(nickname);
    // Found by the name given to it a few lines above; the two strings must match.
    field->SetPlaceholder(face->Find("Placeholder")->GetComponent<engine::Text>());
    field->SetCaretColor(Accent);
    field->SetCaretWidth(4.0F);
    auto* shake = entry->AddComponent<UiAnimator>();

    SceneObject* hint = Element(*panel, "NicknameHint", {0.5F, 1.0F}, {0.0F, -296.0F}, {920.0F, 56.0F});
    // The form receives the agent rather than the text, so the hint can be switched by word key
    // and still be translated.
    LanguageManagerAgent* hintAgent = Localised(*hint, "login_hint", 32.0F, TextDim, false);

    SceneObject* play = ButtonObject(*panel, "LoginButton", {0.5F, 0.0F}, {0.0F, 100.0F}, {540.0F, 124.0F}, "btn_play",
                                     Accent, AccentDark, 60.0F);
    OnClick(*play, [login] { login->Login(); });

    SceneObject* settings = ButtonObject(root, "SettingsButton", {0.0F, 0.0F}, {220.0F, 100.0F}, {360.0F, 104.0F},
                                         "btn_settings", ButtonMuted, TextMain, 38.0F);
    OnClick(*settings, [login] { login->ShowSettingsForm(); });

    SceneObject* language = Element(root, "LanguageButton", {1.0F, 0.0F}, {-150.0F, 100.0F}, {200.0F, 104.0F});
    Fill(*language, ButtonMuted, engine::SpriteRegistry::RoundedPanel, true);
    SceneObject* flag = Element(*language, "Flag", {0.5F, 0.5F}, {0.0F, 0.0F}, {120.0F, 80.0F});
    auto* languageButton = language->AddComponent<ButtonLanguage>();
    // White leaves the flag's own colours untinted. The flag takes no presses, so a press on it
    // reaches the button's panel behind.
    languageButton->image = Fill(*flag, Color::White());
    languageButton->flags = PaintFlags();
    OnClick(*language, [languageButton] { languageButton->SwitchLanguage(); });

    // Runs when editing ends; the text passed along is ignored and the form saves the nickname
    // itself.
    field->OnEndEdit().AddListener([login](const std::string&) { login->SaveNickname(); });
    // A first press shows the play button; the next one, the settings (a tap anywhere goes on).
    auto* tutorials = root.AddComponent<TutorialAgent>();
    // These are names that must match elsewhere: the tutorial ids are the page names in
    // BuildTutorials, and LoginButton and SettingsButton are the objects made above. The second
    // entry names the first as its predecessor.
    tutorials->Tutorials = {{"TutorialPlay", {}, {"LoginButton"}, false},
                            {"TutorialSettings", {"TutorialPlay"}, {"SettingsButton"}, true}};
    login->inputNickName = field;
    login->AnimatorName = shake;
    login->TextNickName = hintAgent;
    menu.Forms.emplace_back(login);
}

// The id becomes the page object's name, which ties it to the tutorial entry of the same id in
// BuildLogin.
void BuildTutorialPage(SceneObject& overlay, TutorialsForm& form, const std::string& id, Vector2 position,
                       const char* key) {
    SceneObject* page = Element(overlay, id, {0.5F, 0.5F}, position, {1200.0F, 200.0F});
    Fill(*page, PanelColor, engine::SpriteRegistry::RoundedPanel);
    Fill(*Element(*page, "Stripe", {0.5F, 1.0F}, {0.0F, -8.0F}, {1160.0F, 8.0F}), Accent,
         engine::SpriteRegistry::White);
    SceneObject* text = Stretched(*page, "Text", 30.0F);
    Localised(*text, key, 40.0F, TextMain, true);
    text->GetComponent<engine::Text>()->SetWrap(true);
    // Pages start hidden, so that the overlay does not come up with both at once.
    page->SetActive(false);
    form.Tutorials.emplace_back(page);
}

// The overlay has its own handle and stays out of Forms, because it is shown over a screen and
// does not replace it.
void BuildTutorials(SceneObject& canvas, MenuManager& menu) {
    auto* form = FormObject<TutorialsForm>(canvas, "TutorialsForm");
    SceneObject& root = form->GetSceneObject();
    // The veil darkens the screen behind it and takes the presses that would otherwise reach that
    // screen.
    Fill(root, Color::Rgb(4, 6, 12, 200), engine::SpriteRegistry::White, true);
    // Under the pages and the copies: a tap anywhere completes a skip-by-click tutorial.
    SceneObject* skip = Stretched(root, "SkipByClickFrame");
    // Fully transparent, yet still a press target because raycast is on.
    Fill(*skip, Color::Clear(), engine::SpriteRegistry::White, true);
    OnClick(*skip, [form] { form->TryCompleteTutorial(); });
    // Off until a tutorial that may be skipped by a tap needs it; while it is off, a tap does not
    // complete anything through it.
    skip->SetActive(false);
    form->SkipByClickFrame = skip;
    BuildTutorialPage(root, *form, "TutorialPlay", {0.0F, 250.0F}, "tutorial_play_text");
    BuildTutorialPage(root, *form, "TutorialSettings", {0.0F, 0.0F}, "tutorial_settings_text");
    menu.TutorialsForm = form;
}

void BuildLoading(SceneObject& canvas, MenuManager& menu) {
    LoadingForm* loading = FormObject<LoadingForm>(canvas, "LoadingForm");
    SceneObject& root = loading->GetSceneObject();
    Localised(*Element(root, "Title", {0.5F, 0.5F}, {0.0F, -40.0F}, {1500.0F, 90.0F}), "loading_title", 58.0F, TextMain,
              true);

    SceneObject* bar = Element(root, "Bar", {0.5F, 0.5F}, {0.0F, -170.0F}, {1100.0F, 44.0F});
    Fill(*Stretched(*bar, "Edge", -4.0F), PanelEdge, engine::SpriteRegistry::White);
    Fill(*bar, Track, engine::SpriteRegistry::White);
    SceneObject* filler = Child(*bar, "Filler");
    auto* fillRect = filler->AddComponent<engine::RectTransform>();
    // Both anchors lie on the left edge in x, so the width comes from the size delta alone; in y
    // they span the bar, so the height follows it.
    fillRect->SetAnchors({0.0F, 0.0F}, {0.0F, 1.0F});
    // With the pivot on the left side, a growing width extends the filler to the right.
    fillRect->SetPivot({0.0F, 0.5F});
    // Starts empty. The form gets both this rect and the bar's, so the full width can be read from
    // the bar.
    fillRect->SetSizeDelta({0.0F, 0.0F});
    Fill(*filler, Accent, engine::SpriteRegistry::White);
    SceneObject* shine = Child(*filler, "Shine");
    auto* shineRect = shine->AddComponent<engine::RectTransform>();
    // Covers the upper half of the filler and stretches across its width, so it grows along with
    // the progress.
    shineRect->SetAnchors({0.0F, 0.5F}, {1.0F, 1.0F});
    shineRect->SetSizeDelta({0.0F, 0.0F});
    Fill(*shine, Color::Rgb(255, 255, 255, 50), engine::SpriteRegistry::White);

    engine::Text* percent =
        Label(*Element(root, "Percent", {0.5F, 0.5F}, {0.0F, -260.0F}, {500.0F, 80.0F}), "0%", 54.0F, Accent, true);
    Localised(*Element(root, "Hint", {0.5F, 0.5F}, {0.0F, -350.0F}, {1500.0F, 60.0F}), "loading_hint", 34.0F, TextDim,
              false);

    // The form needs the moving filler, the bar that gives its full length, and the percent text.
    loading->trFillerWhite = fillRect;
    loading->trFillerBlack = bar->GetComponent<engine::RectTransform>();
    loading->txProgress = percent;
    menu.Forms.emplace_back(loading);
}

// The name here goes into the card's object name, as in BodySlot_Turbo; the visible caption is a
// separate label that starts empty. The tint colours the bug and its glow.
struct BodyLook {
    BodyType type;
    const char* name;
    Color tint;
};

// The order of the rows is the order of the cards from left to right and of the view's Slots. The
// centring in BuildSelectBody counts on five rows.
constexpr std::array<BodyLook, 5> SelectableBodies{{
    {BodyType::Armored, "Armored", Color::Rgb(110, 168, 240)},
    {BodyType::Infected, "Infected", Color::Rgb(138, 226, 84)},
    {BodyType::Turbo, "Turbo", Color::Rgb(255, 176, 58)},
    {BodyType::Stalker, "Stalker", Color::Rgb(180, 124, 246)},
    {BodyType::Reaper, "Reaper", Color::Rgb(240, 86, 96)},
}};

// Builds a caption above a track and returns the coloured fill, whose owner sets how much of it
// shows. The y is measured from the card's bottom edge to the row.
engine::Image* StatBar(SceneObject& card, const std::string& name, float y, const std::string& key, Color color) {
    SceneObject* row = Element(card, name, {0.5F, 0.0F}, {0.0F, y}, {270.0F, 60.0F});
    Localised(*Element(*row, "Label", {0.0F, 1.0F}, {135.0F, -12.0F}, {270.0F, 30.0F}), key, 24.0F, TextDim, false,
              TextAnchor::MiddleLeft);
    SceneObject* track = Element(*row, "Track", {0.5F, 0.0F}, {0.0F, 12.0F}, {270.0F, 16.0F});
    Fill(*track, Track, engine::SpriteRegistry::White);
    SceneObject* fill = Stretched(*track, "Fill");
    engine::Image* bar = Fill(*fill, color, engine::SpriteRegistry::White);
    // A filled image is cut off by its fill amount, so the bar changes length without its rect
    // being resized.
    bar->SetType(engine::ImageType::Filled);
    bar->SetFillMethod(engine::FillMethod::Horizontal);
    return bar;
}

void BuildSelectBody(SceneObject& canvas, MenuManager& menu) {
    SelectBodyForm* select = FormObject<SelectBodyForm>(canvas, "SelectBodyForm");
    SceneObject& root = select->GetSceneObject();
    // The arena lies behind this screen: a veil keeps the cards readable over it.
    Fill(root, Color::Rgb(9, 13, 24, 228));
    Fill(*Stretched(root, "Sky"), Color::Rgb(34, 56, 92, 110), engine::SpriteRegistry::Gradient);
    Localised(*Element(root, "Title", {0.5F, 1.0F}, {0.0F, -110.0F}, {1300.0F, 100.0F}), "select_body_title", 66.0F,
              TextMain, true);

    SceneObject* clock = Element(root, "Timer", {1.0F, 1.0F}, {-190.0F, -110.0F}, {250.0F, 96.0F});
    Fill(*clock, PanelColor, engine::SpriteRegistry::RoundedPanel);
    // The group covers the clock alone and is passed to the timer, so the clock can be faded
    // separately from the rest of the screen.
    auto* timerGroup = clock->AddComponent<engine::CanvasGroup>();
    auto* timer = clock->AddComponent<BattleTimer>();
    // The phase's time left, so that a player joining during the round sees the round's time.
    timer->TimerType = BattleTimer::TimeType::Battle;
    // The zeros are starting text for the timer to replace; minutes, colon and seconds are
    // separate labels, so the colon keeps its place while the digits change.
    timer->Minutes =
        Label(*Element(*clock, "Minutes", {0.5F, 0.5F}, {-50.0F, 0.0F}, {90.0F, 80.0F}), "00", 52.0F, TextMain, true);
    timer->Devider =
        Label(*Element(*clock, "Devider", {0.5F, 0.5F}, {0.0F, 4.0F}, {20.0F, 80.0F}), ":", 52.0F, Accent, true);
    timer->Seconds =
        Label(*Element(*clock, "Seconds", {0.5F, 0.5F}, {50.0F, 0.0F}, {90.0F, 80.0F}), "00", 52.0F, TextMain, true);
    timer->cGroup = timerGroup;

    SceneObject* content = Element(root, "Content", {0.5F, 0.5F}, {0.0F, -30.0F}, {1800.0F, 620.0F});
    auto* view = content->AddComponent<BodiesSelectView>();
    // The provider shares the object with the view and is handed to it directly.
    view->contentProvider = content->AddComponent<BodiesSelectContentProvider>();
    view->Content = content->GetComponent<engine::RectTransform>();
    for (std::size_t i = 0; i < SelectableBodies.size(); ++i) {
        const BodyLook& look = SelectableBodies[i];
        // Subtracting 2, the middle index of five, centres the row: the cards land at -700, -350,
        // 0, 350 and 700. At 326 wide they leave gaps of 24, and the whole row takes 1726 of the
        // content's 1800 units.
        const float x = (static_cast<float>(i) - 2.0F) * 350.0F;
        SceneObject* card =
            Element(*content, std::string("BodySlot_") + look.name, {0.5F, 0.5F}, {x, 0.0F}, {326.0F, 580.0F});
        // The card's own picture is its press target and also its border, since the face made over
        // it is 3 units smaller on each side.
        Fill(*card, PanelEdge, engine::SpriteRegistry::RoundedPanel, true);
        Fill(*Stretched(*card, "Face", 3.0F), PanelColor, engine::SpriteRegistry::RoundedPanel);
        // The colour is composed from its fields here, which run from 0 to 1, so the alpha is 0.28
        // and not a value out of 255.
        Fill(*Element(*card, "Glow", {0.5F, 1.0F}, {0.0F, -150.0F}, {330.0F, 330.0F}),
             Color{look.tint.r, look.tint.g, look.tint.b, 0.28F}, engine::SpriteRegistry::Glow);
        SceneObject* bug = Element(*card, "Icon", {0.5F, 1.0F}, {0.0F, -150.0F}, {190.0F, 190.0F});
        Fill(*bug, look.tint, engine::SpriteRegistry::Bug);
        engine::Text* name =
            Label(*Element(*card, "Name", {0.5F, 1.0F}, {0.0F, -300.0F}, {310.0F, 60.0F}), "", 40.0F, TextMain, true);
        auto* slot = card->AddComponent<BodiesSelectSlotView>();
        slot->Type = look.type;
        slot->Capture = name;
        // The bars stand 65 units apart in rows 60 high, which leaves 5 between them.
        slot->Health = StatBar(*card, "Health", 180.0F, "stat_health", Color::Rgb(236, 92, 96));
        slot->Power = StatBar(*card, "Power", 115.0F, "stat_power", Color::Rgb(255, 182, 64));
        slot->Speed = StatBar(*card, "Speed", 50.0F, "stat_speed", Color::Rgb(92, 206, 240));
        // Each card's listener captures its own slot by value, so it does not depend on the loop
        // variable.
        OnClick(*card, [slot] { slot->Click(); });
        view->Slots.emplace_back(slot);
    }
    Localised(*Element(root, "Hint", {0.5F, 0.0F}, {0.0F, 90.0F}, {1500.0F, 60.0F}), "select_body_hint", 34.0F, TextDim,
              false);

    select->BodiesSelect = view;
    select->timer = timer;
    menu.Forms.emplace_back(select);
}

void BuildControls(SceneObject& canvas, MenuManager& menu) { ControlsLayout::Build(canvas, menu); }

// One dialog layout: message, buttons (caption key and handler) and, when asked, a countdown.
struct DialogButton {
    // The handler is a pointer to a member function of MessageWindow, so a layout is described as
    // plain data and bound to a window when it is built. The primary button gets the accent
    // colours.
    const char* name;
    const char* key;
    void (MessageWindow::*press)();
    bool primary;
};

void BuildDialogLayout(SceneObject& panel, MessageWindow& window, const std::string& name,
                       const std::vector<DialogButton>& buttons, bool withTimer) {
    SceneObject* layout = Stretched(panel, name);
    auto* content = layout->AddComponent<MessageWindowContent>();
    engine::Text* message = Label(*Element(*layout, "Message", {0.5F, 1.0F}, {0.0F, -170.0F}, {900.0F, 260.0F}), "",
                                  44.0F, TextMain, false);
    content->txMessage = message;
    // Three buttons are made narrower so that they fit: 3 times 270 plus two gaps of 30 is 870,
    // within the 1040-unit panel.
    const float width = buttons.size() >= 3 ? 270.0F : 340.0F;
    const float step = width + 30.0F;
    // Centres the row around the middle. Two buttons have a step of 370 and stand at -185 and 185;
    // three have a step of 300 and stand at -300, 0 and 300; a single one stands at 0.
    const float first = -step * static_cast<float>(buttons.size() - 1) / 2.0F;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const DialogButton& b = buttons[i];
        SceneObject* button =
            ButtonObject(*layout, b.name, {0.5F, 0.0F}, {first + step * static_cast<float>(i), 100.0F}, {width, 110.0F},
                         b.key, b.primary ? Accent : ButtonMuted, b.primary ? AccentDark : TextMain, 44.0F);
        // Copied out because b refers to the caller's temporary list, which is gone by the time
        // the button is pressed. The window is captured by reference and is the form that holds
        // these buttons.
        auto press = b.press;
        OnClick(*button, [&window, press] { (window.*press)(); });
        content->buttons.emplace_back(button);
    }
    if (withTimer) {
        // Takes the same place as a lone button, so the countdown stands where the button will
        // appear when the time is up.
        content->timer = Label(*Element(*layout, "Countdown", {0.5F, 0.0F}, {0.0F, 100.0F}, {400.0F, 110.0F}), "",
                               60.0F, Accent, true);
    }
    // Layouts are appended in the order of the calls in BuildMessageWindow: OkNo, NoOk,
    // SaveCancel, SaveCancelReset, Ok. Keep that order when adding one.
    window.content.emplace_back(content);
}

void BuildMessageWindow(SceneObject& canvas, MenuManager& menu) {
    MessageWindow* window = FormObject<MessageWindow>(canvas, "MessageWindow");
    // Lets the dialog ask for the back key, as the login screen does.
    window->IsEscapeHandler = true;
    window->ShowAnimationType = FadeType::Spread;
    SceneObject& root = window->GetSceneObject();
    // The dim veil takes every press behind the dialog.
    Fill(root, Color::Rgb(0, 0, 0, 170), {}, true);
    SceneObject* panel = Element(root, "Panel", {0.5F, 0.5F}, {0.0F, 0.0F}, {1040.0F, 540.0F});
    // The panel takes presses as well, so one that misses a button stops here.
    Fill(*panel, PanelEdge, engine::SpriteRegistry::RoundedPanel, true);
    Fill(*Stretched(*panel, "Face", 4.0F), PanelColor, engine::SpriteRegistry::RoundedPanel);
    Fill(*Element(*panel, "Stripe", {0.5F, 1.0F}, {0.0F, -18.0F}, {960.0F, 8.0F}), Danger,
         engine::SpriteRegistry::White);

    MessageWindow& w = *window;
    // This layout and the next offer the same two answers with the sides swapped. The order in the
    // list is the order on screen, and the handler decides the meaning, whatever the caption says.
    BuildDialogLayout(*panel, w, "OkNo",
                      {{"OkButton", "btn_ok", &MessageWindow::OnClickYes, true},
                       {"NoButton", "btn_no", &MessageWindow::OnClickCancel, false}},
                      false);
    BuildDialogLayout(*panel, w, "NoOk",
                      {{"NoButton", "btn_no", &MessageWindow::OnClickCancel, false},
                       {"YesButton", "btn_yes", &MessageWindow::OnClickYes, true}},
                      false);
    BuildDialogLayout(*panel, w, "SaveCancel",
                      {{"CancelButton", "btn_cancel", &MessageWindow::OnClickCancel, false},
                       {"SaveButton", "btn_save", &MessageWindow::OnClickYes, true}},
                      false);
    BuildDialogLayout(*panel, w, "SaveCancelReset",
                      {{"ResetButton", "btn_reset", &MessageWindow::OnClickOther, false},
                       {"CancelButton", "btn_cancel", &MessageWindow::OnClickCancel, false},
                       {"SaveButton", "btn_save", &MessageWindow::OnClickYes, true}},
                      false);
    // The single-button layout is the one built with a countdown, for the timed message; the four
    // above pass false and leave their timer field unset.
    BuildDialogLayout(*panel, w, "Ok", {{"OkButton", "btn_ok", &MessageWindow::OnClickYes, true}}, true);
    menu.MessageWindow = window;
}

} // namespace

// Registering stores the two build functions. The objects themselves are made when a template is
// instantiated, so Register has to run before the menu is created. The reference returned is the
// menu's template, not the mote's.
const engine::Template& MenuTemplate::Register() {
    engine::TemplateRegistry::Register(Folder, MoteName, [](SceneObject& mote) {
        // Placed at its parent's centre at 26 units across; the particle field then scales it
        // between 0.3 and 1.2, roughly 8 to 31 units.
        mote.AddComponent<engine::RectTransform>()->Place({0.5F, 0.5F}, {0.0F, 0.0F}, {26.0F, 26.0F});
        Fill(mote, Color::Rgb(190, 240, 160, 90), engine::SpriteRegistry::Glow);
    });
    return engine::TemplateRegistry::Register(Folder, Name, Build);
}

void MenuTemplate::Build(SceneObject& root) {
    root.AddComponent<engine::Canvas>();
    // The menus' presses and back key come through the scene's event system.
    if (engine::EventSystem::Current() == nullptr) {
        // Added when the scene has none, so that a scene that already has an event system is not
        // given a second one.
        root.AddComponent<engine::EventSystem>();
    }
    // The manager comes before the screens because their builders write handles and forms into it.
    auto* menu = root.AddComponent<MenuManager>();

    BuildBackground(root);
    // The background is looked up by its object name and stored here, as its builder does not
    // receive the manager.
    menu->BackgroundForm = root.Find("BackgroundForm")->GetComponent<LiveBackground>();
    BuildLogo(root, *menu);

    // First in Forms. GetForm returns the first form that is a T or derives from it, so the order
    // of the calls that add forms also decides which one a base type would find.
    menu->Forms.emplace_back(FormObject<BlankForm>(root, "BlankForm"));
    BuildLogin(root, *menu);
    BuildLoading(root, *menu);
    BuildSelectBody(root, *menu);
    BattleLayout::Build(root, *menu);
    BuildControls(root, *menu);

    // The overlays come after the transit screens, so they lie over whichever is current. The
    // message window follows the tutorials and the system form, so a dialog lies above both.
    BuildTutorials(root, *menu);
    BattleLayout::BuildSystemForm(root, *menu);
    BuildMessageWindow(root, *menu);

    AudioAdsLayout::Build(root, *menu);
}
