/*
 * Clones a branch of UI objects into the current scene, depth first. At each level it creates the
 * new object, fills in its components through their getters and setters, recurses into the
 * children and finally sets the active flag. The order of the component blocks matters for
 * buttons, which look up the Image already added to the new object.
 */
#include "engine/ui/UiSubtreeCopy.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

void CopyGraphic(const Graphic& from, Graphic& to) {
    to.SetColor(from.GetColor());
    to.SetRaycastTarget(from.RaycastTarget());
}

void CopyComponents(const SceneObject& from, SceneObject& to) {
    Transform& transform = to.GetTransform();
    transform.SetLocalPosition(from.GetTransform().LocalPosition());
    transform.SetLocalRotation(from.GetTransform().LocalRotation());
    transform.SetLocalScale(from.GetTransform().LocalScale());
    if (const auto* rect = from.GetComponent<RectTransform>()) {
        auto* copy = to.AddComponent<RectTransform>();
        copy->SetAnchors(rect->AnchorMin(), rect->AnchorMax());
        copy->SetPivot(rect->Pivot());
        copy->SetAnchoredPosition(rect->AnchoredPosition());
        copy->SetSizeDelta(rect->SizeDelta());
    }
    if (const auto* group = from.GetComponent<CanvasGroup>()) {
        auto* copy = to.AddComponent<CanvasGroup>();
        copy->SetAlpha(group->Alpha());
        copy->SetInteractable(group->Interactable());
        copy->SetBlocksRaycasts(group->BlocksRaycasts());
        copy->SetIgnoreParentGroups(group->IgnoreParentGroups());
    }
    if (const auto* image = from.GetComponent<Image>()) {
        auto* copy = to.AddComponent<Image>();
        CopyGraphic(*image, *copy);
        copy->SetSprite(image->GetSprite());
        copy->SetType(image->Type());
        copy->SetFillMethod(image->GetFillMethod());
        copy->SetFillAmount(image->FillAmount());
        copy->SetFillOrigin(image->FillOrigin());
        copy->SetFillClockwise(image->FillClockwise());
    }
    if (const auto* text = from.GetComponent<Text>()) {
        auto* copy = to.AddComponent<Text>();
        CopyGraphic(*text, *copy);
        copy->SetText(text->GetText());
        copy->SetFontSize(text->FontSize());
        copy->SetAlignment(text->Alignment());
        copy->SetBold(text->Bold());
        copy->SetWrap(text->Wrap());
    }
    // Comes after the Image block because the lookup below searches the new object. This block
    // only takes values from the source button, although the cast gives mutable access to it.
    if (auto* button = const_cast<SceneObject&>(from).GetComponent<Button>()) {
        auto* copy = to.AddComponent<Button>();
        copy->SetColors(button->Colors());
        copy->SetInteractable(button->Interactable());
        copy->OnClick() = button->OnClick();
        // Uses the new object's own Image, whichever graphic the source button targets, so the
        // copy does not hold on to a graphic of the original branch. Without an Image here, or
        // without a target on the source, no target is set.
        if (auto* graphic = to.GetComponent<Image>(); graphic != nullptr && button->TargetGraphic() != nullptr) {
            copy->SetTargetGraphic(graphic);
        }
    }
}

// The suffix goes on at every level: "Row" with a child "Label" and the suffix "2" gives "Row2"
// and "Label2". The parent must lie outside the source branch, since child counts are read while
// new objects are being attached.
SceneObject* CopyTree(const SceneObject& source, SceneObject& parent, const std::string& nameSuffix) {
    SceneObject* copy = Scene::Current().CreateObject(source.Name() + nameSuffix, &parent);
    CopyComponents(source, *copy);
    for (std::size_t i = 0; i < source.ChildCount(); ++i) {
        CopyTree(*source.GetChild(i), *copy, nameSuffix);
    }
    // Set last, so the source's own flag is applied once the components and children are in place.
    copy->SetActive(source.ActiveSelf());
    return copy;
}

} // namespace

SceneObject* UiSubtreeCopy::Copy(const SceneObject& source, SceneObject& parent, const std::string& nameSuffix) {
    return CopyTree(source, parent, nameSuffix);
}

} // namespace engine
