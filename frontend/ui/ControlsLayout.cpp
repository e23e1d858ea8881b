/*
 * Builds the control settings screen in code: a root with the form, and under it one page per
 * control scheme. Each page builder creates its objects, adds the page component, fills in that
 * component's references and finally stores it in the form's matching handle, from which
 * ControlsForm later picks the page to show. Click listeners hold handles to their targets, so a
 * click after a target's destruction does nothing. The form joins the menu's list last, when its
 * pages are complete.
 */
#include "frontend/ui/ControlsLayout.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "frontend/controls/AbilitiesFun.h"
#include "frontend/controls/AbilitiesFunButton.h"
#include "frontend/controls/BattleControlsLayout.h"
#include "frontend/controls/TiedCameraActionButton.h"
#include "frontend/controls/VirtualJoystickResizer.h"
#include "frontend/ui/ConfigurationScene.h"
#include "frontend/ui/ControlsForm.h"
#include "frontend/ui/CustomButton.h"
#include "frontend/ui/GamepadSettingsForm.h"
#include "frontend/ui/KeyboardAndMouseSettingsForm.h"
#include "frontend/ui/LayoutKit.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/MobileSettingsForm.h"
#include "frontend/ui/SkillButtonDragger.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using namespace LayoutKit;

// The camera's look-ahead in world units: up to about three bug lengths ahead.
constexpr float MaxCameraTideDistance = 4.0F;
// Side of the square grab control in canvas units; its plus icon is 48, which leaves an 18-unit
// rim around it.
constexpr float GrabSize = 84.0F;

// The top bar every page has: the close control (the back key's step), the title.
SceneObject* TopBar(SceneObject& page, ControlsForm& form, const char* title, float width, float titleWidth) {
    SceneObject* bar = Element(page, "TopBar", {0.5F, 1.0F}, {0.0F, -90.0F}, {width, 140.0F});
    Fill(*bar, PanelColor, engine::SpriteRegistry::RoundedPanel, true);
    SceneObject* close = Element(*bar, "CloseButton", {0.0F, 0.5F}, {80.0F, 0.0F}, {110.0F, 110.0F});
    Fill(*close, ButtonMuted, engine::SpriteRegistry::RoundedPanel, true);
    Fill(*Element(*close, "Icon", {0.5F, 0.5F}, {}, {64.0F, 64.0F}), TextMain, engine::SpriteRegistry::IconBack);
    // The listener goes through EscapeHandler and not Close, so that the button also raises the
    // save question when an edit has armed it.
    engine::Handle<ControlsForm> owner(&form);
    OnClick(*close, [owner] {
        if (ControlsForm* f = owner.Get()) {
            f->EscapeHandler();
        }
    });
    // Half the title's width is added to the offset so that the text starts 160 from the bar's
    // left edge whatever its width: 500 gives a centre at 410, 800 one at 560.
    Localised(*Element(*bar, "Title", {0.0F, 0.5F}, {160.0F + titleWidth / 2.0F, 0.0F}, {titleWidth, 100.0F}), title,
              42.0F, TextMain, true, engine::TextAnchor::MiddleLeft);
    return bar;
}

// The grab corner of a page joystick: top-left on the right hand, top-right on the left.
void GrabCorner(VirtualJoystickResizer& resizer, bool leftHand) {
    // Without a resize target there is nothing to hang the corner on, and the joystick goes
    // without one.
    engine::RectTransform* target = resizer.resizeTarget.Get();
    if (target == nullptr) {
        return;
    }
    // The corner is a child of the resize target and anchored to its top edge, so it stays on that
    // corner as the target changes size.
    SceneObject* grab =
        Element(target->GetSceneObject(), "Grab", {leftHand ? 1.0F : 0.0F, 1.0F}, {}, {GrabSize, GrabSize});
    Fill(*grab, Accent, engine::SpriteRegistry::Circle, true);
    Fill(*Element(*grab, "Icon", {0.5F, 0.5F}, {}, {48.0F, 48.0F}), AccentDark, engine::SpriteRegistry::IconPlus);
}

// Builds an abilities fan like the battle's and makes it movable. The dragger sits on the fan's
// own object, so dragging moves the fan as a whole, and it is the dragger that the page keeps as
// its reference.
SkillButtonDragger* DraggableFan(SceneObject& panel, Vector2 anchor, Vector2 position) {
    AbilitiesFun* fun = BuildAbilitiesFun(panel, anchor, position);
    // The page's fan holds no ability: its main button shows a bug to say what it stands for.
    if (AbilitiesFunButton* main = fun->MainButton(); main != nullptr && main->Icon) {
        main->Icon->SetSprite(engine::SpriteRegistry::Bug);
        main->Icon->SetColor(Gold);
    }
    return fun->GetSceneObject().AddComponent<SkillButtonDragger>();
}

// Builds the touch page: camera controls and hand switch in the top bar, and below it two
// full-size panels, one per hand, each with its own pair of joysticks and its own fan. Both sets
// exist from the start, so switching hands needs no rebuilding.
void BuildTouchPage(SceneObject& root, ControlsForm& form) {
    SceneObject* page = Stretched(root, "MobileSettingsForm");
    SceneObject* bar = TopBar(*page, form, "controls_title_touch", 1800.0F, 500.0F);

    // The camera's tie distance, with the sign of what the camera follows beside it.
    Localised(*Element(*bar, "CameraCaption", {0.5F, 0.5F}, {-60.0F, 28.0F}, {460.0F, 50.0F}),
              "controls_camera_distance", 32.0F, TextDim, false);
    SceneObject* sliderObject = Element(*bar, "CameraSlider", {0.5F, 0.5F}, {-60.0F, -26.0F}, {420.0F, 26.0F});
    Fill(*sliderObject, Track, engine::SpriteRegistry::RoundedPanel, true);
    // The slider's value is the camera distance itself, not a fraction: with the range 0 to 4, the
    // middle of the track stands for 2 world units.
    auto* slider = sliderObject->AddComponent<engine::Slider>();
    SceneObject* fill = Element(*sliderObject, "Fill", {0.0F, 0.5F}, {}, {0.0F, 26.0F});
    fill->GetComponent<engine::RectTransform>()->Stretch();
    Fill(*fill, Accent, engine::SpriteRegistry::RoundedPanel);
    SceneObject* handle = Element(*sliderObject, "Handle", {0.0F, 0.5F}, {}, {52.0F, 52.0F});
    Fill(*handle, TextMain, engine::SpriteRegistry::Circle);
    // The slider moves these two rects itself, so both objects have to exist before it is given
    // them.
    slider->SetFillRect(fill->GetComponent<engine::RectTransform>());
    slider->SetHandleRect(handle->GetComponent<engine::RectTransform>());
    slider->SetMinValue(0.0F);
    slider->SetMaxValue(MaxCameraTideDistance);

    SceneObject* tied = Element(*bar, "TiedCamera", {0.5F, 0.5F}, {250.0F, 0.0F}, {180.0F, 90.0F});
    // The two icons sit side by side, 45 units to either side of the button's centre. They start
    // in the active and the muted colour, which marks the bug as the followed target.
    auto* tiedButton = tied->AddComponent<TiedCameraActionButton>();
    tiedButton->ActiveColor = Accent;
    tiedButton->DisabledColor = ButtonMuted;
    tiedButton->TiedToBug = Fill(*Element(*tied, "TiedToBug", {0.5F, 0.5F}, {-45.0F, 0.0F}, {80.0F, 80.0F}), Accent,
                                 engine::SpriteRegistry::Bug);
    tiedButton->TiedToCrosshair = Fill(*Element(*tied, "TiedToCrosshair", {0.5F, 0.5F}, {45.0F, 0.0F}, {70.0F, 70.0F}),
                                       ButtonMuted, engine::SpriteRegistry::Ring);

    // Swap hands: an on/off button whose "on" is the left hand.
    SceneObject* swap = Element(*bar, "SwapHandsButton", {1.0F, 0.5F}, {-260.0F, 0.0F}, {440.0F, 110.0F});
    engine::Image* swapFace = Fill(*swap, ButtonMuted, engine::SpriteRegistry::RoundedPanel, true);
    // CustomButton does not flip its own state on a click; that is left to the owner, reached here
    // through SwitchHands. Until the state is set it is off, which shows the right-hand label.
    auto* swapButton = swap->AddComponent<CustomButton>();
    swapButton->fadeColor = Accent;
    swapButton->targetGraphics.emplace_back(swapFace);
    SceneObject* onGroup = Stretched(*swap, "LeftHand", 8.0F);
    // The two labels overlap on purpose: the button gives one group alpha 1 and the other 0, so
    // just one of them can be seen.
    swapButton->toggleOnTarget = onGroup->AddComponent<engine::CanvasGroup>();
    Localised(*onGroup, "controls_hand_left", 38.0F, TextMain, true);
    SceneObject* offGroup = Stretched(*swap, "RightHand", 8.0F);
    swapButton->toggleOffTarget = offGroup->AddComponent<engine::CanvasGroup>();
    Localised(*offGroup, "controls_hand_right", 38.0F, TextMain, true);

    Localised(*Element(*page, "Hint", {0.5F, 1.0F}, {0.0F, -200.0F}, {1800.0F, 60.0F}), "controls_touch_hint", 28.0F,
              TextDim, false);

    SceneObject* right = Stretched(*page, "RightHandControlsPanel");
    SceneObject* left = Stretched(*page, "LeftHandControlsPanel");
    // The component is added once both panels exist, and its references are filled in before
    // DefaultSettings is called at the end.
    auto* mobile = page->AddComponent<MobileSettingsForm>();
    mobile->form = &form;
    mobile->sliderTiedCameraDistance = slider;
    mobile->btnSwapHands = swapButton;
    mobile->tiedCameraButton = tiedButton;
    mobile->RightHandControlsPanel = right;
    mobile->LeftHandControlsPanel = left;
    // The same places as the battle overlay, so that the page shows what the battle will.
    VirtualJoystickResizer* rightMove =
        BuildControlsJoystick(*right, "MoveJoystick", {0.0F, 0.0F}, {260.0F, 250.0F}, JoystickType::Move, false);
    VirtualJoystickResizer* rightFire =
        BuildControlsJoystick(*right, "FireJoystick", {1.0F, 0.0F}, {-260.0F, 250.0F}, JoystickType::Fire, false);
    // The left hand mirrors the right: the anchor's x goes from 0 to 1 or back and the x offset
    // changes sign, while the height of 250 stays. Move thus sits bottom left for the right hand
    // and bottom right for the left.
    VirtualJoystickResizer* leftMove =
        BuildControlsJoystick(*left, "MoveJoystick", {1.0F, 0.0F}, {-260.0F, 250.0F}, JoystickType::Move, true);
    VirtualJoystickResizer* leftFire =
        BuildControlsJoystick(*left, "FireJoystick", {0.0F, 0.0F}, {260.0F, 250.0F}, JoystickType::Fire, true);
    // The corner's side is read from each resizer's own flag, so it cannot disagree with the hand
    // the joystick was built for.
    for (VirtualJoystickResizer* resizer : {rightMove, rightFire, leftMove, leftFire}) {
        GrabCorner(*resizer, resizer->isLeftHandSide);
    }
    mobile->RightHandMoveJoystick = rightMove;
    mobile->RightHandFireJoystick = rightFire;
    mobile->LeftHandMoveJoystick = leftMove;
    mobile->LeftHandFireJoystick = leftFire;
    // The fans are mirrored in the same way, 626 units in from the panel's right or left edge and
    // 240 below its middle.
    mobile->RightHandAbilitiesFun = DraggableFan(*right, {1.0F, 0.5F}, {-626.0F, -240.0F});
    mobile->LeftHandAbilitiesFun = DraggableFan(*left, {0.0F, 0.5F}, {626.0F, -240.0F});
    engine::Handle<MobileSettingsForm> owner(mobile);
    swapButton->OnClick.AddListener([owner] {
        if (MobileSettingsForm* p = owner.Get()) {
            p->SwitchHands();
        }
    });
    // This has to follow the assignments above, so that the page has its slider, button, joysticks
    // and fans when the defaults are set.
    mobile->DefaultSettings();
    form.mobileSettingsForm = mobile;
}

// Builds the keyboard page, a legend with one row per binding. The texts come from default
// settings here; activating the page later replaces them with those of the live controls.
void BuildKeyboardPage(SceneObject& root, ControlsForm& form) {
    SceneObject* page = Stretched(root, "KeyboardAndMouseSettingsForm");
    TopBar(*page, form, "controls_title_keyboard", 1000.0F, 800.0F);
    const std::vector<KeyboardAndMouseSettingsForm::LegendRow> rows =
        KeyboardAndMouseSettingsForm::Legend(KeyboardAndMouseSettings{});
    const float rowHeight = 64.0F;
    // The panel grows with the row count. Seven rows take 7 * 64 = 448 units plus a margin of 20
    // above and below, so 488; the centre at -200 - 224 = -424 puts the top edge at -180.
    SceneObject* legend =
        Element(*page, "Legend", {0.0F, 1.0F}, {330.0F, -200.0F - rowHeight * static_cast<float>(rows.size()) / 2.0F},
                {560.0F, rowHeight * static_cast<float>(rows.size()) + 40.0F});
    Fill(*legend, PanelColor, engine::SpriteRegistry::RoundedPanel);
    auto* keyboard = page->AddComponent<KeyboardAndMouseSettingsForm>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Measured from the panel's top edge to the row's middle: -20 - 32 = -52 for the first
        // row, -436 for the seventh, whose lower edge at -468 leaves the bottom margin.
        const float y = -20.0F - rowHeight * (static_cast<float>(i) + 0.5F);
        SceneObject* row = Element(*legend, "Row_" + rows[i].key, {0.5F, 1.0F}, {0.0F, y}, {520.0F, rowHeight});
        Localised(*Element(*row, "Caption", {0.0F, 0.5F}, {170.0F, 0.0F}, {340.0F, rowHeight}), rows[i].key, 34.0F,
                  TextMain, false, engine::TextAnchor::MiddleLeft);
        SceneObject* keyFrame = Element(*row, "Key", {1.0F, 0.5F}, {-80.0F, 0.0F}, {150.0F, rowHeight - 10.0F});
        Fill(*keyFrame, ButtonMuted, engine::SpriteRegistry::RoundedPanel);
        // The texts are stored in row order, because Activate pairs them with the rows of a new
        // legend by index alone.
        keyboard->legendValues.emplace_back(
            Label(*Stretched(*keyFrame, "Value", 4.0F), rows[i].input, 32.0F, Gold, true));
    }
    form.keyboardAndMouseSettingsForm = keyboard;
}

// Builds the gamepad page, which has a title and one fixed line of text. Its component needs no
// references, so it is added and stored in one step.
void BuildGamepadPage(SceneObject& root, ControlsForm& form) {
    SceneObject* page = Stretched(root, "GamepadSettingsForm");
    TopBar(*page, form, "controls_title_gamepad", 1000.0F, 800.0F);
    SceneObject* panel = Element(*page, "Panel", {0.5F, 1.0F}, {0.0F, -260.0F}, {1000.0F, 120.0F});
    Fill(*panel, PanelColor, engine::SpriteRegistry::RoundedPanel);
    Localised(*Stretched(*panel, "Text", 16.0F), "controls_gamepad_none", 36.0F, TextMain, false);
    form.gamepadSettingsForm = page->AddComponent<GamepadSettingsForm>();
}

} // namespace

// Creates the form under the canvas and registers it with the menu. The canvas group is added
// first, so that Form::Group finds it when fading.
void ControlsLayout::Build(SceneObject& canvas, MenuManager& menu) {
    SceneObject* root = Stretched(canvas, "ControlsForm");
    root->AddComponent<engine::CanvasGroup>();
    // No backdrop: the preview scene shows through wherever the pages draw nothing.
    auto* form = root->AddComponent<ControlsForm>();
    form->IsEscapeHandler = true;
    // The form keeps just the template's address, so the template must outlive it.
    form->prefScene = &ConfigurationScene::RegisterTemplate();
    BuildTouchPage(*root, *form);
    BuildKeyboardPage(*root, *form);
    BuildGamepadPage(*root, *form);
    menu.Forms.emplace_back(form);
}
