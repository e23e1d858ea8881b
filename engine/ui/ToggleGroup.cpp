/*
 * Keeps handles to its member toggles and turns the rest off when one goes on. Toggles register
 * themselves and call NotifyToggleOn from Set; the group calls back into Set on the others. Those
 * calls can run listeners, so loops that change toggles work on a copy of the list.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine {

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

// Returns the first one on in registration order, skipping handles whose toggle is gone.
Toggle* ToggleGroup::ActiveToggle() const {
    for (const auto& handle : toggles_) {
        if (Toggle* toggle = handle.Get(); toggle != nullptr && toggle->IsOn()) {
            return toggle;
        }
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    bool allowed = allowSwitchOff_;
    // Lifts the rule for the loop, since Toggle::Set would otherwise refuse to turn off the last
    // one on. The previous setting is put back afterwards.
    allowSwitchOff_ = true;
    // A listener may join or leave the group, which would invalidate iterators into toggles_.
    auto toggles = toggles_;
    for (const auto& handle : toggles) {
        if (Toggle* toggle = handle.Get()) {
            toggle->SetIsOn(false);
        }
    }
    allowSwitchOff_ = allowed;
}

void ToggleGroup::Register(Toggle* toggle) {
    // Dead handles are dropped here and in Unregister; registering the same toggle twice keeps one
    // entry.
    std::erase_if(toggles_, [](const Handle<Toggle>& h) { return !h.IsValid(); });
    if (std::none_of(toggles_.begin(), toggles_.end(), [toggle](const Handle<Toggle>& h) { return h == toggle; })) {
        toggles_.emplace_back(toggle);
    }
}

void ToggleGroup::Unregister(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const Handle<Toggle>& h) { return !h.IsValid() || h == toggle; });
}

// Expects `toggle` to be on already; otherwise the last of the others would refuse to switch off.
void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    auto toggles = toggles_;
    for (const auto& handle : toggles) {
        Toggle* other = handle.Get();
        if (other != nullptr && other != toggle && other->IsOn()) {
            other->Set(false, notify);
        }
    }
}

bool ToggleGroup::AnyOtherOn(const Toggle* toggle) const {
    return std::any_of(toggles_.begin(), toggles_.end(), [toggle](const Handle<Toggle>& h) {
        const Toggle* other = h.Get();
        return other != nullptr && other != toggle && other->IsOn();
    });
}

} // namespace engine
