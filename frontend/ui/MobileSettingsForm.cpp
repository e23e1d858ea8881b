/*
 * Edits the stored touch settings live. A widget's callback reaches one of the setters, which logs
 * the change, writes it through UserDataStorage::Change and marks the owning form dirty; the
 * storage subscription leads to OnChanged, which copies the stored values back onto the widgets.
 * Activate takes the snapshot that UndoControls restores and hooks up the callbacks, so it has to
 * run before any edit, and Deactivate unhooks them again. Positions are stored in right-hand
 * coordinates whichever side is in use.
 */
#include "frontend/ui/MobileSettingsForm.h"

#include "core/UserDataStorage.h"
#include "engine/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "frontend/controls/AbilitiesFun.h"
#include "frontend/controls/ControlsManager.h"
#include "frontend/controls/MobileControls.h"
#include "frontend/services/AnaliticsManager.h"
#include "frontend/ui/ControlsForm.h"

#include <cmath>
#include <cstdio>

namespace {

// Null when there is no manager, when it has no controls yet, or when the current controls are of
// another kind; the cast tells the last case apart.
MobileControls* ActiveTouchScheme() {
    ControlsManager* manager = ControlsManager::Instance();
    return manager != nullptr && manager->HasControls() ? dynamic_cast<MobileControls*>(&manager->CurrentControls())
                                                        : nullptr;
}

// Flips x only, so applying it twice gives the input back. That lets one function serve both
// directions: stored to left side, and left side to stored.
engine::Vector2 Mirrored(engine::Vector2 position) { return {-position.x, position.y}; }

// Replaces NaN and both infinities, which would otherwise pass straight through to the widgets.
float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

std::string MobileSettingsForm::FormatPosition(engine::Vector2 position) {
    // std::round takes halves away from zero; "+ 0.0" keeps -0 from printing as "-0".
    const double x = std::round(static_cast<double>(position.x)) + 0.0;
    const double y = std::round(static_cast<double>(position.y)) + 0.0;
    char text[64];
    // For example (-0.4, 12.5) gives "X: 0, Y: 13". Very large values are cut to fit the buffer
    // rather than written past its end.
    std::snprintf(text, sizeof text, "X: %.0f, Y: %.0f", x, y);
    return text;
}

// Measured from the right-hand widgets on the first call and cached from then on. The first call
// must come before stored settings are applied to those widgets, or the player's own sizes would
// be taken for the defaults.
const MobileSettings& MobileSettingsForm::DefaultSettings() {
    if (!defaultSettings) {
        MobileSettings defaults;
        defaults.SetCameraTideDistance(0.0F);
        defaults.IsLeftHandControl = false;
        // A missing widget leaves its field at the value MobileSettings starts with.
        if (SkillButtonDragger* dragger = RightHandAbilitiesFun.Get()) {
            if (auto* rect = dragger->GetComponent<engine::RectTransform>()) {
                defaults.AbilityButtonPosition = SVector2(rect->AnchoredPosition());
            }
        }
        if (RightHandFireJoystick) {
            defaults.FireJoystickSize = RightHandFireJoystick->CurrentSize();
        }
        if (RightHandMoveJoystick) {
            defaults.MoveJoystickSize = RightHandMoveJoystick->CurrentSize();
        }
        defaultSettings = defaults;
    }
    return *defaultSettings;
}

bool MobileSettingsForm::TouchSchemeActive() const { return ActiveTouchScheme() != nullptr; }

// Covers both hands, the hidden side too, so switching hands while the page is up needs no new
// registration. Deactivate goes through the same list, which keeps the two calls paired.
void MobileSettingsForm::SetJoysticksRegistered(bool registered) {
    MobileControls* scheme = ActiveTouchScheme();
    if (scheme == nullptr) {
        return; // a switch away from touch has already let them go
    }
    for (VirtualJoystickResizer* resizer : {RightHandMoveJoystick.Get(), RightHandFireJoystick.Get(),
                                            LeftHandMoveJoystick.Get(), LeftHandFireJoystick.Get()}) {
        if (resizer == nullptr || !resizer->joystick) {
            continue;
        }
        if (registered) {
            scheme->RegisterJoystick(*resizer->joystick);
        } else {
            scheme->UnregisterJoystick(*resizer->joystick);
        }
    }
}

void MobileSettingsForm::Activate() {
    // Comes first because it reads the defaults off widgets that OnChanged will later resize.
    DefaultSettings();
    changedSettings.clear();
    SetJoysticksRegistered(true);
    // The callbacks look the page up through this handle on each call, and do nothing when it no
    // longer yields one.
    engine::Handle<MobileSettingsForm> self(this);
    for (VirtualJoystickResizer* resizer : {RightHandMoveJoystick.Get(), RightHandFireJoystick.Get(),
                                            LeftHandMoveJoystick.Get(), LeftHandFireJoystick.Get()}) {
        if (resizer != nullptr) {
            resizer->OnResized = [self](JoystickType type, float width) {
                if (MobileSettingsForm* page = self.Get()) {
                    page->SetVirtualJoystickSize(type, width);
                }
            };
        }
    }
    // The left fan reports its place as seen on the left, so its x is flipped before storing: a
    // drop at (300, 120) is stored as (-300, 120).
    for (const auto& [dragger, mirrored] :
         {std::pair{RightHandAbilitiesFun.Get(), false}, std::pair{LeftHandAbilitiesFun.Get(), true}}) {
        if (dragger != nullptr) {
            // C++17 does not let a lambda capture a structured binding, hence the named copy.
            const bool left = mirrored;
            dragger->OnMoved = [self, left](engine::Vector2 position) {
                if (MobileSettingsForm* page = self.Get()) {
                    page->SetAbilityButtonPosition(left ? Mirrored(position) : position);
                }
            };
        }
    }
    // The snapshot for UndoControls. With nothing stored yet, the defaults serve as the snapshot
    // and are also written to storage, because the setters edit only an existing settings object
    // and would otherwise change nothing.
    if (const MobileSettings* stored = UserDataStorage::Instance().MobileSettings()) {
        initialSettings = *stored;
    } else {
        initialSettings = *defaultSettings;
        const MobileSettings defaults = *defaultSettings;
        UserDataStorage::Change(
            [&defaults](UserDataImp& data) { data.SetMobileSettings(std::make_unique<MobileSettings>(defaults)); });
    }
    // Set before subscribing, since OnChanged ignores calls while this is false.
    active = true;
    UserDataStorage::Instance().Subscribe(this, [self] {
        if (MobileSettingsForm* page = self.Get()) {
            page->OnChanged();
        }
    });
    if (engine::Slider* slider = sliderTiedCameraDistance.Get()) {
        // The id is kept so that Deactivate can remove exactly this listener.
        sliderListener = slider->OnValueChanged().AddListener([self](float distance) {
            if (MobileSettingsForm* page = self.Get()) {
                page->SwitchCameraTideDistance(distance);
            }
        });
    }
    ControlsSettingsForm::Activate();
}

// Storage is the single source here: the widgets are set from it, never from each other, so edits,
// undo and reset all show up by the same path.
void MobileSettingsForm::OnChanged() {
    if (!active) {
        return;
    }
    const MobileSettings* stored = UserDataStorage::Instance().MobileSettings();
    const MobileSettings& settings = stored != nullptr ? *stored : DefaultSettings();
    const float distance = Finite(settings.CameraTideDistance(), 0.0F);
    if (engine::Slider* slider = sliderTiedCameraDistance.Get()) {
        slider->SetValue(distance);
    }
    if (ControlsForm* owner = form.Get()) {
        owner->SetTideCameraDistance(distance);
    }
    if (TiedCameraActionButton* tied = tiedCameraButton.Get()) {
        // Zero means the camera is not tied; any distance above it selects the crosshair mode.
        tied->Refresh(distance > 0.0F ? CameraTideType::Crosshair : CameraTideType::Simple);
    }
    if (CustomButton* swap = btnSwapHands.Get()) {
        swap->SetIsOn(settings.IsLeftHandControl);
    }
    const bool left = settings.IsLeftHandControl;
    // Just the side in use is given the stored values. The other side catches up when a switch of
    // hands changes the storage and brings control back here.
    VirtualJoystickResizer* move = left ? LeftHandMoveJoystick.Get() : RightHandMoveJoystick.Get();
    VirtualJoystickResizer* fire = left ? LeftHandFireJoystick.Get() : RightHandFireJoystick.Get();
    SkillButtonDragger* fan = left ? LeftHandAbilitiesFun.Get() : RightHandAbilitiesFun.Get();
    if (move != nullptr) {
        move->Activate(settings.MoveJoystickSize);
    }
    if (fire != nullptr) {
        fire->Activate(settings.FireJoystickSize);
    }
    if (fan != nullptr) {
        const SVector2 stored2 = settings.AbilityButtonPosition;
        // One bad coordinate discards both, so the fan goes to its default place instead of a mix
        // of stored and default.
        const bool finite = std::isfinite(stored2.X) && std::isfinite(stored2.Y);
        const engine::Vector2 position =
            finite ? stored2.GetVector2() : DefaultSettings().AbilityButtonPosition.GetVector2();
        fan->Activate(left ? Mirrored(position) : position);
    }
    // The two panels get opposite states, so one hand's controls show at a time.
    if (engine::SceneObject* panel = LeftHandControlsPanel.Get()) {
        panel->SetActive(left);
    }
    if (engine::SceneObject* panel = RightHandControlsPanel.Get()) {
        panel->SetActive(!left);
    }
}

// Undoes Activate. The joysticks are released only if the touch scheme is still the current one.
void MobileSettingsForm::Deactivate() {
    SetJoysticksRegistered(false);
    // All four, so that a hidden side never keeps a knob off centre for the next visit.
    for (VirtualJoystickResizer* resizer : {RightHandMoveJoystick.Get(), RightHandFireJoystick.Get(),
                                            LeftHandMoveJoystick.Get(), LeftHandFireJoystick.Get()}) {
        if (resizer != nullptr) {
            resizer->Deactivate();
            resizer->OnResized = nullptr;
        }
    }
    for (SkillButtonDragger* dragger : {RightHandAbilitiesFun.Get(), LeftHandAbilitiesFun.Get()}) {
        if (dragger != nullptr) {
            dragger->OnMoved = nullptr;
        }
    }
    active = false;
    // Checked first so that closing the page does not ask an inactive storage for its instance.
    if (UserDataStorage::IsActive()) {
        UserDataStorage::Instance().Unsubscribe(this);
    }
    if (engine::Slider* slider = sliderTiedCameraDistance.Get(); slider != nullptr && sliderListener >= 0) {
        slider->OnValueChanged().RemoveListener(sliderListener);
    }
    // Back to "no listener", so a repeated Deactivate does not remove an id twice.
    sliderListener = -1;
    ControlsSettingsForm::Deactivate();
}

// Keeps one entry per key, at the place of its first edit and with its latest value. Dragging a
// joystick through sizes 200, 220 and 240 leaves a single entry of 240.
void MobileSettingsForm::Log(const std::string& key, nlohmann::ordered_json value) {
    for (ChangedSetting& entry : changedSettings) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    changedSettings.emplace_back(key, std::move(value));
}

void MobileSettingsForm::MarkDirty() {
    if (ControlsForm* owner = form.Get()) {
        owner->SetSettingsDirty();
    }
}

void MobileSettingsForm::SwitchCameraTideDistance(float distance) {
    Log("CameraTideDistance", distance);
    UserDataStorage::Change([distance](UserDataImp& data) {
        if (MobileSettings* settings = data.MobileSettings()) {
            settings->SetCameraTideDistance(distance);
        }
    });
    MarkDirty();
}

// Flips only the flag. Sizes are shared by both hands and the fan's position is kept in right-hand
// coordinates, so neither needs converting.
void MobileSettingsForm::SwitchHands() {
    const MobileSettings* stored = UserDataStorage::Instance().MobileSettings();
    const bool wasLeft = stored != nullptr && stored->IsLeftHandControl;
    // The side in force before the switch.
    Log("HandType", wasLeft ? "Left" : "Right");
    UserDataStorage::Change([](UserDataImp& data) {
        if (MobileSettings* settings = data.MobileSettings()) {
            settings->IsLeftHandControl = !settings->IsLeftHandControl;
        }
    });
    MarkDirty();
}

// The resizers of both hands report here, so a size set on one side also holds for the other.
void MobileSettingsForm::SetVirtualJoystickSize(JoystickType joystickType, float value) {
    if (joystickType == JoystickType::Move) {
        Log("MoveJoystickSize", value);
        UserDataStorage::Change([value](UserDataImp& data) {
            if (MobileSettings* settings = data.MobileSettings()) {
                settings->MoveJoystickSize = value;
            }
        });
    } else if (joystickType == JoystickType::Fire) {
        Log("FireJoystickSize", value);
        UserDataStorage::Change([value](UserDataImp& data) {
            if (MobileSettings* settings = data.MobileSettings()) {
                settings->FireJoystickSize = value;
            }
        });
    }
    MarkDirty();
}

// Expects right-hand coordinates; the left fan's callback has already mirrored them. The log gets
// whole numbers while the storage keeps the full precision.
void MobileSettingsForm::SetAbilityButtonPosition(engine::Vector2 position) {
    Log("AbilityButtonPosition", FormatPosition(position));
    UserDataStorage::Change([position](UserDataImp& data) {
        if (MobileSettings* settings = data.MobileSettings()) {
            settings->AbilityButtonPosition = SVector2(position);
        }
    });
    MarkDirty();
}

// Every edit is already in storage, so saving only has to report the collected changes.
void MobileSettingsForm::ApplyControls() {
    AnaliticsManager::TelvioEventControlsSettingsChanged(ControlsForm::IsInBattle(), changedSettings);
}

// Stores a new copy of the snapshot and leaves the snapshot itself as it was, so it can be
// restored again.
void MobileSettingsForm::UndoControls() {
    const MobileSettings entry = initialSettings;
    UserDataStorage::Change(
        [&entry](UserDataImp& data) { data.SetMobileSettings(std::make_unique<MobileSettings>(entry)); });
}

// Replaces the whole settings object, hand side included. The snapshot is untouched, so an undo
// after a reset still returns to the values the page opened with.
void MobileSettingsForm::ResetControls() {
    const MobileSettings defaults = DefaultSettings();
    UserDataStorage::Change(
        [&defaults](UserDataImp& data) { data.SetMobileSettings(std::make_unique<MobileSettings>(defaults)); });
}
