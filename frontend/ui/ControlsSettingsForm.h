#pragma once

#include "engine/Component.h"
#include "engine/SceneObject.h"

// One page of the control settings form, per scheme. Pages start hidden; the form shows the one
// that matches the active scheme.
class ControlsSettingsForm : public engine::Component {
public:
    virtual void Activate() { GetSceneObject().SetActive(true); }
    virtual void Deactivate() { GetSceneObject().SetActive(false); }
    // The dialog's Reset, Save and Cancel; a page without settings has nothing to do.
    virtual void ResetControls() {}
    virtual void ApplyControls() {}
    virtual void UndoControls() {}

protected:
    void Awake() override { GetSceneObject().SetActive(false); }
};
