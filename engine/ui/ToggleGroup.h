#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

#include <vector>

namespace engine {

class Toggle;

// Toggles of which at most one is on (exactly one unless AllowSwitchOff).
class ToggleGroup : public Component {
public:
    bool AllowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool value) { allowSwitchOff_ = value; }

    bool AnyTogglesOn() const;
    // The toggle that is on, or null.
    Toggle* ActiveToggle() const;
    // Turns every toggle off, whatever AllowSwitchOff says.
    void SetAllTogglesOff();

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    // Turns the others off after `toggle` went on.
    void NotifyToggleOn(Toggle* toggle, bool notify);
    bool AnyOtherOn(const Toggle* toggle) const;

    std::vector<Handle<Toggle>> toggles_;
    bool allowSwitchOff_ = false;
};

} // namespace engine
