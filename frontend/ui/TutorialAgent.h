#pragma once

#include "engine/Component.h"
#include "frontend/ui/Tutorial.h"

#include <set>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

// The tutorials that gate the login, in the order they are offered.
class TutorialAgent : public engine::Component {
public:
    std::vector<Tutorial> Tutorials;

    // Arms the first pending tutorial whose requirements are met and whose elements are on screen;
    // true when one was armed, or when a tutorial is already up (the press then only completes it).
    virtual bool TryActivateTutorial();
    // Shows the overlay when a tutorial is armed.
    virtual void TryShowTutorial();

    // Every active scene object of that name, the tutorial overlay's own subtree left out.
    static std::vector<engine::SceneObject*> FindElements(const std::string& name);

private:
    // Tutorials without a page, reported once.
    std::set<std::string> reportedWithoutPage_;
};
