/*
 * Builds the object tree of the battle controls in code and wires the components to each other
 * through their handles. Small helpers create placed, stretched and pictured objects; the joystick
 * and fan builders assemble them, and BuildBattleControls puts a mirrored set for each hand beside
 * the keyboard overlay. The result is structure alone: the fan's buttons stand for no ability
 * until AbilitiesFun::FillState is called.
 */
#include "frontend/controls/BattleControlsLayout.h"

#include "engine/Animator.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/audio/GameClips.h"
#include "frontend/audio/SoundManager.h"
#include "frontend/controls/BattleControlsUIHolder.h"

#include <cmath>
#include <string>

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;

// The smallest size the resizer allows: the layout shows its defaults as they are.
constexpr float JoystickSize = 400.0F;
// Centred on a 400 back, a knob of 130 leaves 135 free on each side.
constexpr float KnobSize = 130.0F;

// Creates a child of fixed size, offset from an anchor point of its parent. The RectTransform is
// added here, so callers fetch it with GetComponent instead of adding another.
SceneObject* Element(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    SceneObject* object = parent.GetScene().CreateObject(name, &parent);
    object->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    return object;
}

// Creates a child that fills its parent, so it follows the parent when that is resized.
SceneObject* Stretched(SceneObject& parent, const std::string& name) {
    SceneObject* object = parent.GetScene().CreateObject(name, &parent);
    object->AddComponent<engine::RectTransform>()->Stretch();
    return object;
}

// The raycast flag decides whether the image takes pointer hits. Decorative images pass false so
// that they do not catch a touch meant for the area or button they lie on.
engine::Image* Picture(SceneObject& object, std::string_view sprite, Color color, bool raycast) {
    auto* image = object.AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

} // namespace

// A joystick held by its resizer; the resizer's rectangle is the square that is sized.
VirtualJoystickResizer* BuildControlsJoystick(SceneObject& panel, const std::string& name, Vector2 anchor,
                                              Vector2 position, JoystickType type, bool leftHand) {
    // The frame keeps its place and size; the resizer works on the Target square inside it.
    SceneObject* frame = Element(panel, name, anchor, position, {JoystickSize, JoystickSize});
    auto* resizer = frame->AddComponent<VirtualJoystickResizer>();
    resizer->isLeftHandSide = leftHand;
    // The resized square keeps the corner opposite the grab corner (top-left on the right hand,
    // top-right on the left) in place: its pivot sits there, so the grab's distance from the
    // pivot is the size.
    const Vector2 fixedCorner = leftHand ? Vector2{0.0F, 0.0F} : Vector2{1.0F, 0.0F};
    SceneObject* target = Element(*frame, "Target", fixedCorner, {}, {JoystickSize, JoystickSize});
    // Anchor and pivot share one corner with no offset, so at the default size the target covers
    // the frame exactly.
    target->GetComponent<engine::RectTransform>()->SetPivot(fixedCorner);
    resizer->resizeTarget = target->GetComponent<engine::RectTransform>();
    SceneObject* area = Stretched(*target, "Joystick");
    // This image is fully transparent and exists to catch the touches; the visible parts of the
    // joystick have raycasts off.
    Picture(*area, engine::SpriteRegistry::White, Color::Clear(), true);
    auto* joystick = area->AddComponent<VirtualJoystick>();
    joystick->type = type;
    joystick->cellId = 0;
    joystick->smoothDotBack = true;
    SceneObject* wrapper = Element(*area, "Wrapper", {0.5F, 0.5F}, {}, {JoystickSize, JoystickSize});
    // The back, the ring and the dot all sit under this group, so its alpha fades them together
    // and leaves the touch area alone.
    joystick->joystickCG = wrapper->AddComponent<engine::CanvasGroup>();
    joystick->wrapper = wrapper->GetComponent<engine::RectTransform>();
    SceneObject* main = Stretched(*wrapper, "Main");
    joystick->main = main->GetComponent<engine::RectTransform>();
    joystick->joystickBackImage = Picture(*main, engine::SpriteRegistry::Circle, Color{1.0F, 1.0F, 1.0F, 0.3F}, false);
    // A move joystick gets no ring, so its indicator is never set here.
    if (type == JoystickType::Fire) {
        SceneObject* ring = Stretched(*main, "Indicator");
        auto* fill = Picture(*ring, engine::SpriteRegistry::Ring, Color::Rgb(120, 214, 96), false);
        fill->SetType(engine::ImageType::Filled);
        fill->SetFillMethod(engine::FillMethod::Radial360);
        fill->SetFillOrigin(2);
        auto* indicator = ring->AddComponent<VirtualJoystickIndicator>();
        indicator->Indicator = fill;
        // The listener captures nothing, so it does not depend on the lifetime of any object built
        // here.
        indicator->OnFillingEnded.AddListener([] { SoundManager::PlayUI(GameClips::FireRingFilled); });
        joystick->indicator = indicator;
    }
    SceneObject* dot = Element(*main, "Dot", {0.5F, 0.5F}, {}, {KnobSize, KnobSize});
    Picture(*dot, engine::SpriteRegistry::Circle, Color{1.0F, 1.0F, 1.0F, 0.7F}, false);
    joystick->dot = dot->GetComponent<engine::RectTransform>();
    resizer->joystick = joystick;
    return resizer;
}

AbilitiesFun* BuildAbilitiesFun(SceneObject& panel, Vector2 anchor, Vector2 position) {
    SceneObject* object = Element(panel, "AbilitiesFun", anchor, position, {150.0F, 150.0F});
    auto* fun = object->AddComponent<AbilitiesFun>();
    fun->Radius = 170.0F;
    // The ring is an arc in radians. Button 1 is at 1.2 + 0.42 = 1.62, about (-8, 170) at radius
    // 170; button 5 is at 1.2 + 5 * 0.42 = 3.3, about (-168, -27).
    fun->StartAngle = 1.2F;
    fun->Division = 0.42F;
    fun->ShowTime = 0.25F;
    // Five ring buttons: the largest body has five abilities.
    constexpr int RingButtons = 5;
    // Six passes: 0 makes the main button and 1 to 5 the ring. They are appended in this order
    // because AbilitiesFun takes element 0 as the main button.
    for (int i = 0; i <= RingButtons; ++i) {
        const float size = i == 0 ? 150.0F : 110.0F;
        SceneObject* buttonObject = Element(*object, i == 0 ? "MainButton" : "AbilityButton" + std::to_string(i),
                                            {0.5F, 0.5F}, {}, {size, size});
        Picture(*buttonObject, engine::SpriteRegistry::Circle, Color::Rgb(24, 33, 54, 220), true);
        // Ring buttons start invisible, and AbilitiesFun::Update drives their alpha through this
        // group. The main button gets no group because it does not fade.
        if (i > 0) {
            buttonObject->AddComponent<engine::CanvasGroup>()->SetAlpha(0.0F);
        }
        // The icon takes 70% of its button: 105 on the main button, 77 on a ring button.
        SceneObject* icon = Element(*buttonObject, "Icon", {0.5F, 0.5F}, {}, {size * 0.7F, size * 0.7F});
        Picture(*icon, engine::SpriteRegistry::White, Color::White(), false);
        auto* button = buttonObject->AddComponent<AbilitiesFunButton>();
        button->Icon = icon->GetComponent<engine::Image>();
        fun->Buttons.emplace_back(button);
        if (i == 0) {
            SceneObject* filler = Stretched(*buttonObject, "CooldownFiller");
            auto* fill = Picture(*filler, engine::SpriteRegistry::Ring, Color::Rgb(120, 214, 96), false);
            fill->SetType(engine::ImageType::Filled);
            fill->SetFillMethod(engine::FillMethod::Radial360);
            fill->SetFillOrigin(2);
            fun->CooldownFiller = fill;
            SceneObject* hint = Element(*buttonObject, "Hint", {0.5F, 0.5F}, {}, {60.0F, 60.0F});
            Picture(*hint, engine::SpriteRegistry::Glow, Color::White(), false);
            // The hint swells while the fan is held.
            auto* pulse = hint->AddComponent<engine::Animator>();
            // The animator callbacks run long after this function returns, so they hold a weak
            // handle and do nothing once the hint is gone.
            engine::Handle<engine::SceneObject> hintHandle(hint);
            // Idle sets the scale back to 1; otherwise the hint would keep whatever size the pulse
            // had reached on release.
            pulse->AddState("Idle", 0.0F, false, [hintHandle](float) {
                if (engine::SceneObject* h = hintHandle.Get()) {
                    h->GetTransform().SetLocalScale({1.0F, 1.0F, 1.0F});
                }
            });
            pulse->AddState("Pushed", 0.6F, true, [hintHandle](float t) {
                if (engine::SceneObject* h = hintHandle.Get()) {
                    // One sine wave for each whole step of t: scale 1.25 at t = 0.25, 0.75 at t =
                    // 0.75, and t = 1.25 gives 1.25 again.
                    const float phase = t - std::floor(t);
                    const float scale = 1.0F + 0.25F * std::sin(phase * 6.2831853F);
                    h->GetTransform().SetLocalScale({scale, scale, 1.0F});
                }
            });
            // Both transitions read the bool that AbilitiesFun::SetPush writes, so press and
            // release switch the hint between the two states.
            pulse->AddTransition("Idle", "Pushed",
                                 {engine::AnimatorConditionKind::BoolIs, AbilitiesFun::PushParameter, 1});
            pulse->AddTransition("Pushed", "Idle",
                                 {engine::AnimatorConditionKind::BoolIs, AbilitiesFun::PushParameter, 0});
            fun->hint = hint;
        }
    }
    // Must come after the loop, as it places the buttons already in the list. It skips the main
    // button, which stays at the centre.
    fun->SetButtonsPositions(fun->Radius);
    return fun;
}

BattleControlsUIHolder* BuildBattleControls(SceneObject& screen) {
    SceneObject* root = Stretched(screen, "BattleControls");
    auto* holder = root->AddComponent<BattleControlsUIHolder>();

    // The touch and keyboard overlays are siblings under the holder, so one can be shown without
    // the other.
    SceneObject* touch = Stretched(*root, "BattleMobileControlsUI");
    touch->AddComponent<engine::CanvasGroup>();
    SceneObject* right = Stretched(*touch, "RightHandControlsPanel");
    SceneObject* left = Stretched(*touch, "LeftHandControlsPanel");
    auto* mobile = touch->AddComponent<BattleMobileControlsUI>();
    mobile->RightHandControlsPanel = right;
    mobile->LeftHandControlsPanel = left;
    // Right hand: the fire joystick and the fan on the right, the move joystick on the left.
    mobile->RightHandMoveJoystick =
        BuildControlsJoystick(*right, "MoveJoystick", {0.0F, 0.0F}, {260.0F, 250.0F}, JoystickType::Move, false);
    mobile->RightHandFireJoystick =
        BuildControlsJoystick(*right, "FireJoystick", {1.0F, 0.0F}, {-260.0F, 250.0F}, JoystickType::Fire, false);
    mobile->RightHandAbilitiesFun = BuildAbilitiesFun(*right, {1.0F, 0.5F}, {-626.0F, -240.0F});
    // The left-hand panel swaps the sides: the move joystick goes to the right edge and the fire
    // joystick to the left, with the horizontal offsets negated.
    mobile->LeftHandMoveJoystick =
        BuildControlsJoystick(*left, "MoveJoystick", {1.0F, 0.0F}, {-260.0F, 250.0F}, JoystickType::Move, true);
    mobile->LeftHandFireJoystick =
        BuildControlsJoystick(*left, "FireJoystick", {0.0F, 0.0F}, {260.0F, 250.0F}, JoystickType::Fire, true);
    // The left fan mirrors the stored position.
    mobile->LeftHandAbilitiesFun = BuildAbilitiesFun(*left, {0.0F, 0.5F}, {626.0F, -240.0F});

    // The keyboard overlay gets no pictures, just a stretched object to carry its component.
    SceneObject* keyboard = Stretched(*root, "BattleKeyboardAndMouseControlsUI");
    holder->battleMobileControlsUi = mobile;
    holder->battleKeyboardAndMouseControlsUi = keyboard->AddComponent<BattleKeyboardAndMouseControlsUI>();
    return holder;
}
