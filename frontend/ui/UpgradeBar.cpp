/*
 * Shows evolution progress as a filling bar and offers the available upgrades as a row of items.
 * RefreshProgress drives both: it restarts the fill routine on each call and redraws the items
 * when the upgrade set changes. A press on an item comes back through itemSelected to
 * OnButtonClick, which starts hiding the items and applies the choice. ClickedItem marks that a
 * choice is in progress and holds back redrawing until HideItems clears it.
 */
#include "frontend/ui/UpgradeBar.h"

#include "battle/evolution/EvolutionUpgrade.h"
#include "core/tools/Fader.h"
#include "core/tools/Timeline.h"
#include "engine/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace {

constexpr float ShowSpeed = 2.0F;
constexpr float ClickedHideSpeed = 0.6F;
constexpr float OthersHideSpeed = 2.0F;

} // namespace

void UpgradeBar::Awake() {
    // Set before the first offer can arrive: the battle screen feeds the bar as it appears.
    engine::Handle<UpgradeBar> self(this);
    itemSelected = [self](UpgradeBarItem& item) {
        if (UpgradeBar* bar = self.Get()) {
            bar->OnButtonClick(item);
        }
    };
}

void UpgradeBar::RefreshProgress(const EvolutionProgress& progress) {
    // No target to reach: the level reads as complete.
    const float value = progress.TargetPoints > 0
                            ? static_cast<float>(progress.CurrentPoints) / static_cast<float>(progress.TargetPoints)
                            : 1.0F;
    FillProgressBar(value);
    if (progress.EvolutionUpgrade != currentEvolutionUpgrade) {
        currentEvolutionUpgrade = progress.EvolutionUpgrade;
        // The new set is stored either way, but during a choice the items are still fading out and
        // must not be set up again.
        if (!ClickedItem) {
            ShowEvolutionTree();
        }
    }
}

void UpgradeBar::FillProgressBar(float value) {
    // Two fills at once would both write the bar; the new one starts from the value last written,
    // so the bar moves on without a jump.
    StopRoutine(fillProgressWork);
    fillProgressWork = StartRoutine(FillProgress(currentProgress, value));
}

engine::Routine UpgradeBar::FillProgress(float from, float to) {
    Timeline timeline;
    timeline.StartAnimation(barFillTime);
    for (float t = timeline.GetProgress(); t < 1.0F; t = timeline.GetProgress()) {
        WriteProgress(from + (to - from) * t);
        co_await engine::NextFrame{};
    }
    // The loop ends before t = 1 is written, so the exact target is set here.
    WriteProgress(to);
}

void UpgradeBar::WriteProgress(float value) {
    // Kept even without a filler image, as the next fill starts from it.
    currentProgress = value;
    if (imgProgressFiller) {
        imgProgressFiller->SetFillAmount(value);
    }
}

// Items are pooled: missing ones are created, all are set inactive, and then as many as there are
// options are placed and shown. Without an upgrade set the whole row is just switched off.
void UpgradeBar::ShowEvolutionTree() {
    if (!currentEvolutionUpgrade) {
        for (const auto& item : barItems) {
            if (item) {
                item->SetInactive();
            }
        }
        return;
    }
    const auto& options = currentEvolutionUpgrade->AvailableUpgrades();
    engine::SceneObject* parent = contentBox ? &contentBox->GetSceneObject() : &GetSceneObject();
    // Going from two options to three creates one item; a smaller set leaves the surplus items
    // inactive in the pool.
    while (prefUpragedBarItem && barItems.size() < options.size()) {
        engine::SceneObject* object = prefUpragedBarItem->Instantiate(parent);
        auto* item = object->GetComponent<UpgradeBarItem>();
        if (item == nullptr) {
            object->SetActive(false);
            // The pool would not grow without the component, so going on would loop forever.
            break;
        }
        // Input scripts press the options by these names.
        object->SetName("UpgradeOption" + std::to_string(barItems.size()));
        item->SetInactive();
        barItems.emplace_back(item);
    }
    for (const auto& item : barItems) {
        if (item) {
            item->SetInactive();
        }
    }
    for (std::size_t i = 0; i < options.size() && i < barItems.size(); ++i) {
        UpgradeBarItem* item = barItems[i].Get();
        if (item == nullptr) {
            continue;
        }
        if (auto* rect = item->GetComponent<engine::RectTransform>()) {
            // Centers the row on x = 0: three options have middle 1 and sit at -1, 0 and 1 times
            // ItemSpacing, four have middle 1.5 and start at -1.5.
            const float middle = (static_cast<float>(options.size()) - 1.0F) / 2.0F;
            rect->SetAnchoredPosition({(static_cast<float>(i) - middle) * ItemSpacing, 0.0F});
        }
        item->Init(options[i], itemSelected);
        if (item->canvasGroup) {
            Fader::Show(*item->canvasGroup, nullptr, ShowSpeed, FadeType::Spread);
        } else {
            item->GetSceneObject().SetActive(true);
        }
    }
}

void UpgradeBar::OnButtonClick(UpgradeBarItem& item) {
    // Set before the choice is applied, so that a RefreshProgress call caused by it finds the
    // choice in progress.
    ClickedItem = &item;
    StartRoutine(HideItems(engine::Handle<UpgradeBarItem>(&item)));
    // The set may be released while the choice applies: keep it and the option.
    const std::shared_ptr<const EvolutionUpgrade> upgrade = currentEvolutionUpgrade;
    const EvolutionNode::EvolutionNodeStruct option = item.node;
    if (upgrade) {
        upgrade->Evaluate(option);
    }
}

// Fades the pressed item slowly and, from the end of the frame, the others faster. It takes a
// handle because the item may be gone after the wait.
engine::Routine UpgradeBar::HideItems(engine::Handle<UpgradeBarItem> clicked) {
    if (UpgradeBarItem* item = clicked.Get(); item != nullptr && item->canvasGroup) {
        Fader::Hide(*item->canvasGroup, nullptr, ClickedHideSpeed, FadeType::Spread, false);
    }
    co_await engine::WaitForEndOfFrame{};
    for (const auto& other : barItems) {
        UpgradeBarItem* item = other.Get();
        // Items that take no touches are passed over, such as the pooled ones not on offer.
        if (item == nullptr || item == clicked.Get() || !item->AcceptsTouches()) {
            continue;
        }
        // Touches are refused at once, so a second option cannot be pressed while it fades.
        item->SetAcceptsTouches(false);
        Fader::Hide(*item->canvasGroup, nullptr, OthersHideSpeed, FadeType::Spread, false);
    }
    ClickedItem = nullptr;
}
