#pragma once

#include "battle/evolution/EvolutionProgress.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Template.h"
#include "frontend/ui/UpgradeBarItem.h"

#include <memory>
#include <vector>

namespace engine {
class Image;
class RectTransform;
} // namespace engine

// The evolution choice bar: the level's progress and the offered options; a press on an option
// applies it and fades the others out.
class UpgradeBar : public engine::Component {
public:
    UpgradeBarItem::Selected itemSelected;
    engine::Handle<engine::RectTransform> contentBox;
    engine::Handle<engine::Image> imgProgressFiller;
    std::shared_ptr<const engine::Template> prefUpragedBarItem;
    std::vector<engine::Handle<UpgradeBarItem>> barItems;
    engine::RoutineHandle fillProgressWork;
    std::shared_ptr<const EvolutionUpgrade> currentEvolutionUpgrade;
    engine::Handle<UpgradeBarItem> ClickedItem;
    float currentProgress = 0.0F;
    float barHideTime = 1.0F;
    float barFillTime = 0.4F;
    // Distance between the centres of neighbouring items, which sit in a row around the middle.
    float ItemSpacing = 0.0F;

    void RefreshProgress(const EvolutionProgress& progress);
    // Moves the fill from where it is to the value over barFillTime.
    void FillProgressBar(float value);
    void ShowEvolutionTree();
    void OnButtonClick(UpgradeBarItem& item);

protected:
    void Awake() override;

private:
    engine::Routine FillProgress(float from, float to);
    engine::Routine HideItems(engine::Handle<UpgradeBarItem> clicked);
    void WriteProgress(float value);
};
