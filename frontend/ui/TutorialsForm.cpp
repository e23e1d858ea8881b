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
#include "frontend/ui/CustomButton.h"

#include <algorithm>
#include <functional>
#include <vector>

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

// The object of `copyRoot`'s tree that stands where `object` stands in `sourceRoot`'s, or null
// when `object` lies outside that tree.
engine::SceneObject* Counterpart(const engine::SceneObject& sourceRoot, engine::SceneObject& copyRoot,
                                 const engine::SceneObject* object) {
    std::vector<std::size_t> path;
    for (const engine::SceneObject* o = object; o != &sourceRoot; o = o->Parent()) {
        if (o == nullptr || o->Parent() == nullptr) {
            return nullptr;
        }
        const engine::SceneObject* parent = o->Parent();
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            if (parent->GetChild(i) == o) {
                path.push_back(i);
                break;
            }
        }
    }
    engine::SceneObject* at = &copyRoot;
    for (auto it = path.rbegin(); it != path.rend() && at != nullptr; ++it) {
        at = *it < at->ChildCount() ? at->GetChild(*it) : nullptr;
    }
    return at;
}

template <class T>
engine::Handle<T> CounterpartOf(const engine::SceneObject& sourceRoot, engine::SceneObject& copyRoot,
                                const engine::Handle<T>& component) {
    const T* from = component.Get();
    engine::SceneObject* at = from != nullptr ? Counterpart(sourceRoot, copyRoot, &from->GetSceneObject()) : nullptr;
    return engine::Handle<T>(at != nullptr ? at->GetComponent<T>() : nullptr);
}

// The engine's copy leaves out the game's own button: give every copied object the custom button
// of its original, tinting the copy's graphics and raising the original's click listeners.
void CopyCustomButtons(const engine::SceneObject& sourceRoot, const engine::SceneObject& source,
                       engine::SceneObject& copyRoot, engine::SceneObject& copy) {
    if (const auto* button = source.GetComponent<CustomButton>()) {
        auto* made = copy.AddComponent<CustomButton>();
        made->isInteractable = button->isInteractable;
        made->isToggle = button->isToggle;
        made->durationTime = button->durationTime;
        made->normalColor = button->normalColor;
        made->disabledColor = button->disabledColor;
        made->fadeColor = button->fadeColor;
        for (const auto& graphic : button->targetGraphics) {
            made->targetGraphics.push_back(CounterpartOf(sourceRoot, copyRoot, graphic));
        }
        made->toggleOnTarget = CounterpartOf(sourceRoot, copyRoot, button->toggleOnTarget);
        made->toggleOffTarget = CounterpartOf(sourceRoot, copyRoot, button->toggleOffTarget);
        made->OnClick = button->OnClick;
        made->SetIsOn(button->IsOn());
    }
    for (std::size_t i = 0; i < source.ChildCount() && i < copy.ChildCount(); ++i) {
        CopyCustomButtons(sourceRoot, *source.GetChild(i), copyRoot, *copy.GetChild(i));
    }
}

// Puts `first` ahead of the event's own listeners.
void RunFirst(engine::Event<>& event, const std::function<void()>& first) {
    engine::Event<> own = event;
    event.RemoveAllListeners();
    event.AddListener(first);
    event.AddListener([own] { own.Invoke(); });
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
    // Once up (or on its way out after a completion) the overlay is not shown over itself.
    if (activeTutorial && !GetSceneObject().ActiveSelf()) {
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

void TutorialsForm::PlaceCopy(engine::SceneObject& element) {
    engine::SceneObject& overlay = GetSceneObject();
    engine::SceneObject* copy = engine::UiSubtreeCopy::Copy(element, overlay, CopySuffix);
    temporaryObjects.emplace_back(copy);
    // Inactive while the custom buttons get their settings: they take their colours on waking.
    copy->SetActive(false);
    CopyCustomButtons(element, element, *copy, *copy);
    copy->SetActive(true);
    // The element's rectangle in the overlay's own units, whatever its anchors and parents.
    engine::UiFrame from;
    engine::UiFrame to;
    auto* rect = copy->GetComponent<engine::RectTransform>();
    if (rect != nullptr && engine::UiLayout::FrameOf(element, ReferenceWidth, ReferenceHeight, from) &&
        engine::UiLayout::FrameOf(overlay, ReferenceWidth, ReferenceHeight, to) && to.scaleX != 0.0F &&
        to.scaleY != 0.0F) {
        const float x = from.offsetX + from.scaleX * from.rect.x;
        const float y = from.offsetY + from.scaleY * from.rect.y;
        rect->SetAnchors({0.0F, 0.0F}, {0.0F, 0.0F});
        rect->SetPivot({0.0F, 0.0F});
        rect->SetAnchoredPosition({(x - to.offsetX) / to.scaleX - to.rect.x, (y - to.offsetY) / to.scaleY - to.rect.y});
        rect->SetSizeDelta({from.scaleX * from.rect.width / to.scaleX, from.scaleY * from.rect.height / to.scaleY});
        copy->GetTransform().SetLocalScale({1.0F, 1.0F, 1.0F});
    }
    auto* group = copy->GetComponent<engine::CanvasGroup>();
    if (group == nullptr) {
        group = copy->AddComponent<engine::CanvasGroup>();
    }
    group->SetIgnoreParentGroups(true);
    group->SetAlpha(1.0F);
    group->SetInteractable(true);
    group->SetBlocksRaycasts(true);
    // A press on a copy completes the tutorial and starts closing the overlay before the copy's
    // own action runs (a skip-by-click copy too), so an action that changes the screen never
    // leaves the overlay behind over the next one.
    engine::Handle<TutorialsForm> self(this);
    const std::function<void()> complete = [self] {
        if (TutorialsForm* form = self.Get()) {
            form->TryCompleteTutorial();
        }
    };
    if (auto* button = copy->GetComponent<engine::Button>()) {
        RunFirst(button->OnClick(), complete);
    }
    if (auto* button = copy->GetComponent<CustomButton>()) {
        RunFirst(button->OnClick, complete);
    }
    element.SetActive(false);
}

void TutorialsForm::TryCompleteTutorial() {
    if (!activeTutorial) {
        return;
    }
    AddCompleted(activeTutorial->Id);
    engine::Trace::Write("tutorial_completed", {{"id", activeTutorial->Id}});
    // Also during the fade-in: the press was seen, so the overlay goes.
    if (GetSceneObject().ActiveSelf() && !IsFadingOut()) {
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
