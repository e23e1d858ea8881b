/*
 * Picks the tutorial to offer next and hands it to the overlay form found through the menu
 * manager. Picking walks the list in order, checks completion and requirements, collects the
 * elements on screen and arms the overlay; showing is a separate call that must come after it. The
 * overlay holds the armed state, while the agent itself remembers just which missing pages it has
 * reported.
 */
#include "frontend/ui/TutorialAgent.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/TutorialsForm.h"

#include <algorithm>
#include <functional>

namespace {

TutorialsForm* Overlay() {
    MenuManager* menu = MenuManager::Instance();
    return menu != nullptr ? menu->TutorialsForm.Get() : nullptr;
}

} // namespace

// Walks the current scene depth first from its roots. An inactive object ends its branch, so
// nothing below it is found; several objects of the same name are all returned, parents before
// their children.
std::vector<engine::SceneObject*> TutorialAgent::FindElements(const std::string& name) {
    std::vector<engine::SceneObject*> found;
    const TutorialsForm* overlay = Overlay();
    const engine::SceneObject* skipped = overlay != nullptr ? &overlay->GetSceneObject() : nullptr;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(engine::SceneObject&)> visit = [&](engine::SceneObject& object) {
        // The overlay's copies stand over the elements: they are never the elements themselves.
        if (!object.ActiveInHierarchy() || &object == skipped) {
            return;
        }
        if (object.Name() == name) {
            found.push_back(&object);
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            visit(*object.GetChild(i));
        }
    };
    const engine::Scene& scene = engine::Scene::Current();
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        visit(*scene.GetRoot(i));
    }
    return found;
}

bool TutorialAgent::TryActivateTutorial() {
    TutorialsForm* overlay = Overlay();
    if (overlay == nullptr) {
        return false;
    }
    // The press that reaches the login while a tutorial is up only completes it: arming another
    // one would show the overlay over itself.
    if (overlay->HasActiveTutorial()) {
        return true;
    }
    for (const Tutorial& tutorial : Tutorials) {
        if (TutorialsForm::IsCompleted(tutorial.Id)) {
            continue;
        }
        // An empty requirement list counts as met. With A completed, B requiring A and C requiring
        // B, B is eligible and C has to wait for it.
        const bool eligible = std::all_of(tutorial.RequiredTutorialsIds.begin(), tutorial.RequiredTutorialsIds.end(),
                                          [](const std::string& id) { return TutorialsForm::IsCompleted(id); });
        if (!eligible) {
            continue;
        }
        std::vector<engine::SceneObject*> elements;
        for (const std::string& name : tutorial.TutorialsElementsIds) {
            for (engine::SceneObject* element : FindElements(name)) {
                elements.push_back(element);
            }
        }
        // One element found under any of the names is enough; with none the tutorial stays pending
        // and the next one is tried.
        if (elements.empty()) {
            continue;
        }
        if (overlay->SetActiveTutorial(tutorial, elements)) {
            return true;
        }
        // Without a page nothing was armed: passing it over keeps the login open.
        if (reportedWithoutPage_.insert(tutorial.Id).second) {
            engine::Log::Warning("TutorialAgent: no page for tutorial " + tutorial.Id);
        }
    }
    return false;
}

void TutorialAgent::TryShowTutorial() {
    if (TutorialsForm* overlay = Overlay()) {
        overlay->TryShowTutorial();
    }
}
