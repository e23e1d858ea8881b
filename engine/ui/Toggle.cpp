/*
 * Holds an on/off state, shows it through a graphic and keeps it consistent with an optional
 * group. Clicks and setters go through Set, which may refuse, then stores the state, updates the
 * graphic, lets the group turn others off and finally notifies.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetIsOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    ToggleGroup* group = group_.Get();
    // Only a change from on to off can be refused, so setting off a toggle that is already off has
    // no effect either way.
    if (!value && isOn_ && group != nullptr && !group->AllowSwitchOff() && !group->AnyOtherOn(this)) {
        // The last one on stays on.
        return;
    }
    if (value == isOn_) {
        return;
    }
    // Must precede NotifyToggleOn: the others may switch off only because the group already sees
    // this one on.
    isOn_ = value;
    ShowGraphic();
    if (isOn_ && group != nullptr) {
        // The notify flag is passed on, so a silent change stays silent for the whole group. The
        // others' listeners run before this toggle's own.
        group->NotifyToggleOn(this, notify);
    }
    if (notify) {
        onValueChanged_.Invoke(isOn_);
    }
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
    graphic_ = Handle<Graphic>(graphic);
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* graphic = graphic_.Get()) {
        graphic->SetEnabled(isOn_);
    }
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) {
        // Leaves the old group first, so a toggle is not listed in two groups.
        old->Unregister(this);
    }
    group_ = Handle<ToggleGroup>(group);
    if (group != nullptr) {
        group->Register(this);
        if (isOn_) {
            group->NotifyToggleOn(this, true);
        }
    }
}

void Toggle::OnPointerClick(PointerEventData& /*eventData*/) {
    if (IsActiveAndEnabled() && IsInteractable()) {
        SetIsOn(!isOn_);
    }
}

void Toggle::OnDestroy() {
    if (ToggleGroup* group = group_.Get()) {
        group->Unregister(this);
    }
}

} // namespace engine
