/*
 * Holds the body and difficulty of one panel entry and passes clicks on to the panel: adding hands
 * over the pair, removing hands over the entry itself.
 */
#include "frontend/ui/AiSystemBarItem.h"

#include "core/ResourcesManager.h"
#include "core/tables/BodiesDataConfig.h"
#include "engine/ui/Image.h"
#include "frontend/ui/AiSystemForm.h"

void AiSystemBarItem::Initialize(::BodyType type, AiDifficultType difficulty) {
    BodyType = type;
    aiDifficultType = difficulty;
    const std::shared_ptr<const BodyData> row = BodiesDataConfig::GetStats(type);
    // The pair is stored regardless; without an image or stats row only the icon stays as it was.
    if (Image != nullptr && row != nullptr) {
        Image->SetSprite(ResourcesManager::GetIcon(row->iconName));
    }
}

void AiSystemBarItem::AddItem() {
    if (AiSystemForm != nullptr) {
        AiSystemForm->AddItem(BodyType, aiDifficultType);
    }
}

void AiSystemBarItem::RemoveItem() {
    if (AiSystemForm != nullptr) {
        AiSystemForm->RemoveItem(*this);
    }
}
