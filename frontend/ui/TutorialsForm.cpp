/*
 * Runs one tutorial at a time from arming to cleanup. SetActiveTutorial stores the tutorial and
 * its elements, TryShowTutorial shows the form, and OnWillAppear replaces the elements with copies
 * on the overlay. Completion records the id in the user data and hides the form; OnHided then
 * restores the elements and clears the armed state, so a tutorial counts as active until the
 * overlay is fully hidden.
 */
#include "frontend/ui/TutorialsForm.h"

#include "core/UserDataStorage.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSubtreeCopy.h"

#include <algorithm>

namespace {

// Any fixed size works: both frames are read in canvas units.
constexpr float ReferenceWidth = 1920.0F;
constexpr float ReferenceHeight = 1080.0F;

// Adds the id only if it is not in the list yet, so completing a tutorial twice leaves one entry.
void AddCompleted(const std::string& id) {
    UserDataStorage::Change([&id](UserDataImp& data) {
        if (std::find(data.CompleteTutorialsRaw.begin(), data.CompleteTutorialsRaw.end(), id) ==
            data.CompleteTutorialsRaw.end()) {
            data.CompleteTutorialsRaw.push_back(id);
        }
    });
}

} // namespace

// While the user data is not active, no tutorial counts as completed.
bool TutorialsForm::IsCompleted(const std::string& tutorialId) {
    if (!UserDataStorage::IsActive()) {
        return false;
    }
    const auto done = UserDataStorage::Instance().CompleteTutorials();
    return std::find(done.begin(), done.end(), tutorialId) != done.end();
}

bool TutorialsForm::SetActiveTutorial(const Tutorial& tutorial, const std::vector<engine::SceneObject*>& objects) {
    engine::SceneObject* page = nullptr;
    // Live pages are all switched off during the search, even when none matches, so at most the
    // armed tutorial's page is on afterwards.
    for (const auto& candidate : Tutorials) {
        if (candidate) {
            candidate->SetActive(false);
            if (candidate->Name() == tutorial.Id) {
                page = candidate.Get();
            }
        }
    }
    if (page == nullptr) {
        return false;
    }
    activeTutorial = tutorial;
    // The elements are kept as handles because they may be destroyed before the form appears or
    // hides; both places check them again.
    activeTutorialObjects.clear();
    for (engine::SceneObject* object : objects) {
        activeTutorialObjects.emplace_back(object);
    }
    page->SetActive(true);
    if (SkipByClickFrame) {
        SkipByClickFrame->SetActive(tutorial.SkipByClick);
    }
    return true;
}

void TutorialsForm::TryShowTutorial() {
    if (activeTutorial) {
        Show();
    }
}

void TutorialsForm::OnWillAppear() {
    Form::OnWillAppear();
    for (const auto& element : activeTutorialObjects) {
        if (element) {
            PlaceCopy(*element);
        }
    }
    if (activeTutorial) {
        engine::Trace::Write("tutorial_shown", {{"id", activeTutorial->Id}, {"copies", temporaryObjects.size()}});
    }
}

// Needs an armed tutorial, as it reads activeTutorial. That holds because the element list is
// filled and cleared together with it.
void TutorialsForm::PlaceCopy(engine::SceneObject& element) {
    engine::SceneObject& overlay = GetSceneObject();
    engine::SceneObject* copy = engine::UiSubtreeCopy::Copy(element, overlay, CopySuffix);
    temporaryObjects.emplace_back(copy);
    // The element's rectangle in the overlay's own units, whatever its anchors and parents.
    engine::UiFrame from;
    engine::UiFrame to;
    auto* rect = copy->GetComponent<engine::RectTransform>();
    // If a frame cannot be read or an overlay scale is zero, the placement is skipped, which also
    // avoids dividing by zero.
    if (rect != nullptr && engine::UiLayout::FrameOf(element, ReferenceWidth, ReferenceHeight, from) &&
        engine::UiLayout::FrameOf(overlay, ReferenceWidth, ReferenceHeight, to) && to.scaleX != 0.0F &&
        to.scaleY != 0.0F) {
        const float x = from.offsetX + from.scaleX * from.rect.x;
        const float y = from.offsetY + from.scaleY * from.rect.y;
        rect->SetAnchors({0.0F, 0.0F}, {0.0F, 0.0F});
        rect->SetPivot({0.0F, 0.0F});
        // Converts the shared canvas point to overlay units. With from offset 100, scale 2 and
        // rect.x 10, x is 120; with to offset 20, scale 0.5 and rect.x -960, the result is (120 -
        // 20) / 0.5 + 960 = 1160. A width of 50 becomes 50 * 2 / 0.5 = 200.
        rect->SetAnchoredPosition({(x - to.offsetX) / to.scaleX - to.rect.x, (y - to.offsetY) / to.scaleY - to.rect.y});
        rect->SetSizeDelta({from.scaleX * from.rect.width / to.scaleX, from.scaleY * from.rect.height / to.scaleY});
        // The size above already contains the element's scale, so a scale kept on the copy would
        // count twice.
        copy->GetTransform().SetLocalScale({1.0F, 1.0F, 1.0F});
    }
    auto* group = copy->GetComponent<engine::CanvasGroup>();
    if (group == nullptr) {
        group = copy->AddComponent<engine::CanvasGroup>();
    }
    // The copy stays opaque and pressable whatever the canvas groups above it say.
    group->SetIgnoreParentGroups(true);
    group->SetAlpha(1.0F);
    group->SetInteractable(true);
    group->SetBlocksRaycasts(true);
    if (!activeTutorial->SkipByClick) {
        if (auto* button = copy->GetComponent<engine::Button>()) {
            // The listener holds a handle instead of a bare pointer, so a press after the form is
            // gone does nothing.
            engine::Handle<TutorialsForm> self(this);
            button->OnClick().AddListener([self] {
                if (TutorialsForm* form = self.Get()) {
                    form->TryCompleteTutorial();
                }
            });
        }
    }
    // Done last, after the copy and the frame were taken from the active element; OnHided switches
    // it on again.
    element.SetActive(false);
}

void TutorialsForm::TryCompleteTutorial() {
    if (!activeTutorial) {
        return;
    }
    AddCompleted(activeTutorial->Id);
    engine::Trace::Write("tutorial_completed", {{"id", activeTutorial->Id}});
    // A further press during the fade-out must not start hiding again.
    if (IsShowed() && !IsFadingOut()) {
        Hide();
    }
}

// Records the completion alone: an armed tutorial and a visible overlay stay as they are.
void TutorialsForm::TryForceCompleteTutorial(const std::string& tutorialId) {
    if (!IsCompleted(tutorialId)) {
        AddCompleted(tutorialId);
    }
}

void TutorialsForm::OnHided() {
    Form::OnHided();
    for (const auto& element : activeTutorialObjects) {
        if (element) {
            element->SetActive(true);
        }
    }
    for (const auto& copy : temporaryObjects) {
        if (copy) {
            engine::Scene::Current().Destroy(copy.Get());
        }
    }
    // Clearing the armed state last lets the next tutorial be armed with empty lists.
    temporaryObjects.clear();
    activeTutorialObjects.clear();
    activeTutorial.reset();
}
