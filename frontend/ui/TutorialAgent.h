#pragma once

#include "engine/Component.h"

// The tutorials that gate the login. Stand-in until the tutorials are built: it holds none, so
// no tutorial is ever pending.
class TutorialAgent : public engine::Component {
public:
    // Arms the first pending tutorial; true when one was armed.
    virtual bool TryActivateTutorial() { return false; }
    // Shows the overlay when a tutorial is armed.
    virtual void TryShowTutorial() {}
};
