/*
 * Puts the stored touch settings onto two mirrored sets of joysticks and ability fans, shows the
 * set for the chosen hand and connects both sets to the active touch scheme. Settings come from
 * the scheme when it has them, else from values read off the right-hand layout. Activate lays out,
 * registers, then lets the base store the player, because Refill reads the player from there.
 * Deactivate undoes the registration under the same active flag, which the base clears last.
 */
#include "frontend/controls/BattleMobileControlsUI.h"

#include "engine/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "frontend/controls/ControlsManager.h"
#include "frontend/controls/MobileControls.h"

#include <cmath>

namespace {

// A stored position that is not a number takes the layout's.
engine::Vector2 UsablePosition(SVector2 stored, SVector2 fallback) {
    // Both coordinates must be finite; one bad value, such as (NaN, 40), discards the pair and
    // takes the fallback whole.
    const bool finite = std::isfinite(stored.X) && std::isfinite(stored.Y);
    return finite ? stored.GetVector2() : fallback.GetVector2();
}

} // namespace

void BattleMobileControlsUI::Awake() {
    // Captures the layout up front, before an activation can move the fan or resize a joystick.
    DefaultSettings();
    BattleControlsUI::Awake();
}

const MobileSettings& BattleMobileControlsUI::DefaultSettings() {
    // Measured once and kept: after an activation the controls may carry the player's values, and
    // measuring again would take those for defaults. The optional is never reset, so the returned
    // reference lives as long as this overlay.
    if (!defaultSettings) {
        MobileSettings defaults;
        defaults.SetCameraTideDistance(0.0F);
        defaults.IsLeftHandControl = false;
        if (AbilitiesFun* fun = RightHandAbilitiesFun.Get()) {
            if (auto* rect = fun->GetComponent<engine::RectTransform>()) {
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

MobileControls* BattleMobileControlsUI::ActiveTouchScheme() {
    ControlsManager* manager = ControlsManager::Instance();
    // Null without a manager, before the first scheme exists, and under a scheme other than touch;
    // HasControls is asked first because CurrentControls throws when there is none.
    return manager != nullptr && manager->HasControls() ? dynamic_cast<MobileControls*>(&manager->CurrentControls())
                                                        : nullptr;
}

void BattleMobileControlsUI::Activate(IPlayerEnvironmentProvider& player) {
    MobileControls* scheme = ActiveTouchScheme();
    const auto* stored = scheme != nullptr ? dynamic_cast<const MobileSettings*>(scheme->Settings()) : nullptr;
    const MobileSettings& settings = stored != nullptr ? *stored : DefaultSettings();
    const engine::Vector2 fanPosition =
        UsablePosition(settings.AbilityButtonPosition, DefaultSettings().AbilityButtonPosition);
    const struct {
        VirtualJoystickResizer* move;
        VirtualJoystickResizer* fire;
        AbilitiesFun* fun;
    } sides[] = {{RightHandMoveJoystick.Get(), RightHandFireJoystick.Get(), RightHandAbilitiesFun.Get()},
                 {LeftHandMoveJoystick.Get(), LeftHandFireJoystick.Get(), LeftHandAbilitiesFun.Get()}};
    // Set after the first pass, so only the second entry, the left side, is mirrored: a fan at
    // (-120, 80) on the right goes to (120, 80) on the left.
    bool mirrored = false;
    for (const auto& side : sides) {
        if (side.move != nullptr) {
            side.move->Activate(settings.MoveJoystickSize);
        }
        if (side.fire != nullptr) {
            side.fire->Activate(settings.FireJoystickSize);
        }
        if (side.fun != nullptr) {
            // The left side is the right one mirrored: its fan is anchored on the left edge.
            side.fun->Activate(mirrored ? engine::Vector2{-fanPosition.x, fanPosition.y} : fanPosition);
        }
        mirrored = true;
    }
    if (engine::SceneObject* left = LeftHandControlsPanel.Get()) {
        left->SetActive(settings.IsLeftHandControl);
    }
    if (engine::SceneObject* right = RightHandControlsPanel.Get()) {
        right->SetActive(!settings.IsLeftHandControl);
    }
    // Registers on the first activation only: a repeated Activate without Deactivate would hand
    // the scheme a joystick it already has, and that throws. The check must stay ahead of the base
    // call, which sets the flag.
    if (!isUnVirgin && scheme != nullptr) {
        for (const auto& side : sides) {
            if (side.fire != nullptr && side.fire->joystick) {
                scheme->RegisterJoystick(*side.fire->joystick);
            }
            if (side.move != nullptr && side.move->joystick) {
                scheme->RegisterJoystick(*side.move->joystick);
            }
            if (side.fun != nullptr && side.fun->MainButton() != nullptr) {
                scheme->RegisterAbilityButton(*side.fun->MainButton());
            }
        }
    }
    BattleControlsUI::Activate(player);
    Refill();
}

void BattleMobileControlsUI::Refill() {
    IPlayerEnvironmentProvider* player = Environment();
    // The weak handle is empty when the player is gone or was never a handle target; the controls
    // then keep what they show.
    if (player == nullptr) {
        return;
    }
    const std::vector<IArmoryProvider*> abilities = player->AvailableAbilities();
    for (AbilitiesFun* fun : {RightHandAbilitiesFun.Get(), LeftHandAbilitiesFun.Get()}) {
        if (fun != nullptr) {
            fun->FillState(abilities);
        }
    }
    IArmoryProvider* weapon = player->AvailableArmory();
    for (VirtualJoystickResizer* fire : {RightHandFireJoystick.Get(), LeftHandFireJoystick.Get()}) {
        if (fire != nullptr && fire->joystick) {
            fire->joystick->FillState(weapon);
        }
    }
}

void BattleMobileControlsUI::Deactivate() {
    if (isUnVirgin) {
        for (VirtualJoystickResizer* resizer : {RightHandMoveJoystick.Get(), RightHandFireJoystick.Get(),
                                                LeftHandMoveJoystick.Get(), LeftHandFireJoystick.Get()}) {
            if (resizer != nullptr) {
                resizer->Deactivate();
            }
        }
        // During a scheme switch the manager already holds the new scheme, so this is null when
        // leaving touch; the old scheme has dropped its links in its own Deactivate.
        if (MobileControls* scheme = ActiveTouchScheme()) {
            const struct {
                VirtualJoystickResizer* move;
                VirtualJoystickResizer* fire;
                AbilitiesFun* fun;
            } sides[] = {{RightHandMoveJoystick.Get(), RightHandFireJoystick.Get(), RightHandAbilitiesFun.Get()},
                         {LeftHandMoveJoystick.Get(), LeftHandFireJoystick.Get(), LeftHandAbilitiesFun.Get()}};
            for (const auto& side : sides) {
                if (side.fire != nullptr && side.fire->joystick) {
                    scheme->UnregisterJoystick(*side.fire->joystick);
                }
                if (side.move != nullptr && side.move->joystick) {
                    scheme->UnregisterJoystick(*side.move->joystick);
                }
                if (side.fun != nullptr && side.fun->MainButton() != nullptr) {
                    scheme->UnregisterAbilityButton(*side.fun->MainButton());
                }
            }
        }
    }
    BattleControlsUI::Deactivate();
}
