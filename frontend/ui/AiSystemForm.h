#pragma once

#include "core/tables/AiDifficultType.h"
#include "core/tables/BodyType.h"
#include "engine/Component.h"

#include <utility>
#include <vector>

class AiSystemBarItem;

namespace engine {
class SceneObject;
class Template;
} // namespace engine

// The bot developer panel: a palette of (body, difficulty) entries from which a list of bots is
// built, spawned into the battle or cleared, and switches that stop every bot moving or attacking.
class AiSystemForm : public engine::Component {
public:
    using Pair = std::pair<BodyType, AiDifficultType>;

    // Parent of the list's entries.
    engine::SceneObject* ContentBox = nullptr;
    // The template of one entry, of the palette and of the list.
    const engine::Template* PrefAiSystemBarItem = nullptr;
    std::vector<AiSystemBarItem*> ItemsToSpawn;

    // The panel's own entry template: the body's icon as a button.
    static const engine::Template& EntryTemplate();
    // The pairs that have a tuning row, in table order.
    static std::vector<Pair> Palette();

    // Appends an entry made from the entry template for the pair under the content box; none
    // without a template.
    AiSystemBarItem* AddItem(BodyType type, AiDifficultType difficulty);
    void RemoveItem(AiSystemBarItem& item);
    // Hands the listed pairs, in order, to the battle's bot spawn and empties the list.
    void SpawnAis();
    void Clear();
    void RemoveAllAis();
    void SetNoMove(bool value);
    void SetNoAttack(bool value);
    // Kept for the panel's switch; it changes nothing.
    void SetNoRetreat(bool value);

    // Builds the panel with its palette, list and buttons under `parent` (hidden until shown).
    static AiSystemForm* Build(engine::SceneObject& parent);
};
