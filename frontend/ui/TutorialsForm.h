#pragma once

#include "engine/Handle.h"
#include "frontend/ui/Form.h"
#include "frontend/ui/Tutorial.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

// The tutorial overlay: a page per tutorial and copies of the highlighted elements placed exactly
// over them; a press on a copy (or the skip frame) completes the tutorial.
class TutorialsForm : public Form {
public:
    // Copies carry their element's name with this suffix, so no element search finds them.
    static constexpr const char* CopySuffix = " (tutorial)";

    engine::Handle<engine::SceneObject> SkipByClickFrame;
    // The pages, named by tutorial Id.
    std::vector<engine::Handle<engine::SceneObject>> Tutorials;

    std::string TypeName() const override { return "TutorialsForm"; }

    // Arms the tutorial when the overlay has its page; false (nothing changed) when it has none.
    bool SetActiveTutorial(const Tutorial& tutorial, const std::vector<engine::SceneObject*>& objects);
    void TryShowTutorial();
    void TryCompleteTutorial();
    void TryForceCompleteTutorial(const std::string& tutorialId);
    // A tutorial is armed or shown.
    bool HasActiveTutorial() const { return activeTutorial.has_value(); }
    const std::optional<Tutorial>& ActiveTutorial() const { return activeTutorial; }
    std::size_t TemporaryObjectsCount() const { return temporaryObjects.size(); }
    // The back key does nothing on the overlay.
    void Close() override {}

    static bool IsCompleted(const std::string& tutorialId);

protected:
    void OnWillAppear() override;
    void OnHided() override;

private:
    void PlaceCopy(engine::SceneObject& element);

    std::optional<Tutorial> activeTutorial;
    std::vector<engine::Handle<engine::SceneObject>> activeTutorialObjects;
    std::vector<engine::Handle<engine::SceneObject>> temporaryObjects;
};
