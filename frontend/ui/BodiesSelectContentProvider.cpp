/*
 * Serves the offered bodies to slot views by reading the bodies table on each call, with no copy
 * kept here. ObjectAt turns a list position into a body type number, and Image and Caption take
 * that number.
 */
#include "frontend/ui/BodiesSelectContentProvider.h"

#include "core/ResourcesManager.h"
#include "core/tables/BodiesDataConfig.h"
#include "engine/render/SpriteRegistry.h"
#include "frontend/ui/LanguageManager.h"

std::vector<int> BodiesSelectContentProvider::AvailableBodies() const { return BodiesDataConfig::GetAvailableBodies(); }

int BodiesSelectContentProvider::Length() const { return static_cast<int>(AvailableBodies().size()); }

int BodiesSelectContentProvider::ObjectAt(int index) const {
    // The checked access throws for a position outside the list; a negative index becomes a huge
    // unsigned one and throws too.
    return AvailableBodies().at(static_cast<std::size_t>(index));
}

const engine::Sprite* BodiesSelectContentProvider::Image(int idx) const {
    auto row = BodiesDataConfig::GetStats(static_cast<BodyType>(idx));
    if (!row) {
        return nullptr;
    }
    return ResourcesManager::GetSprite(row->iconName);
}

std::string BodiesSelectContentProvider::Caption(int idx) const {
    auto row = BodiesDataConfig::GetStats(static_cast<BodyType>(idx));
    const LanguageManager* language = LanguageManager::Instance();
    // An unknown body or an absent language manager gives an empty caption.
    return row && language != nullptr ? language->GetTranslation(row->bodyName) : std::string();
}
