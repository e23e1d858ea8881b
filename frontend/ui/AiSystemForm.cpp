/*
 * Builds a developer panel in code and turns the bots picked on it into a spawn request for the
 * battle. Build lays out the palette, the list box and the buttons; a click on a palette entry
 * reaches AddItem through that entry, and a click on a list entry reaches RemoveItem the same way.
 * ItemsToSpawn is the shared state: AddItem, RemoveItem and Clear keep it in step with the list's
 * objects, and SpawnAis reads it and then empties it. The battle and bot managers are looked up at
 * each click, so the panel can exist without them.
 */
#include "frontend/ui/AiSystemForm.h"

#include "battle/GameManager.h"
#include "bots/AiManager.h"
#include "core/tables/AiBehaviorDataConfig.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/AiSystemBarItem.h"
#include "frontend/ui/LayoutKit.h"

#include <algorithm>
#include <string>

using namespace LayoutKit;

namespace {

constexpr float EntrySize = 72.0F;

// The entry template: the body's icon as a button.
void BuildEntry(engine::SceneObject& root) {
    root.AddComponent<engine::RectTransform>()->Place({0.0F, 1.0F}, {}, {EntrySize, EntrySize});
    // MakeEntry looks this component up on each copy, so a template without it yields no entries.
    auto* item = root.AddComponent<AiSystemBarItem>();
    item->Image = Fill(root, ButtonMuted, {}, true);
}

// An entry made from the panel's template, placed at `at` under `parent`.
AiSystemBarItem* MakeEntry(engine::SceneObject& parent, AiSystemForm& form, const std::string& name,
                           engine::Vector2 at) {
    if (form.PrefAiSystemBarItem == nullptr) {
        return nullptr;
    }
    engine::SceneObject* object = form.PrefAiSystemBarItem->Instantiate(&parent);
    object->SetName(name);
    auto* item = object->GetComponent<AiSystemBarItem>();
    if (item == nullptr) {
        // The copy is already in the scene at this point, so it is destroyed rather than left
        // behind as an entry nothing refers to.
        object->GetScene().Destroy(object);
        return nullptr;
    }
    if (auto* rect = object->GetComponent<engine::RectTransform>()) {
        rect->Place({0.0F, 1.0F}, at, {EntrySize, EntrySize});
    }
    // The back pointer is what lets the entry's AddItem and RemoveItem reach the panel; while it
    // is null both do nothing.
    item->AiSystemForm = &form;
    return item;
}

} // namespace

const engine::Template& AiSystemForm::EntryTemplate() {
    // Built on the first call and kept for the whole run, so the pointer that Build stores in
    // PrefAiSystemBarItem stays valid.
    static const engine::Template entry("System", "AiSystemBarItem", BuildEntry);
    return entry;
}

std::vector<AiSystemForm::Pair> AiSystemForm::Palette() {
    std::vector<Pair> pairs;
    // The table is nested, body first and then difficulty, so a body with three difficulties gives
    // three pairs in a row.
    for (const auto& [body, difficulties] : *AiBehaviorDataConfig::GetData()) {
        for (const auto& entry : difficulties) {
            pairs.emplace_back(static_cast<BodyType>(body), static_cast<AiDifficultType>(entry.first));
        }
    }
    return pairs;
}

AiSystemBarItem* AiSystemForm::AddItem(BodyType type, AiDifficultType difficulty) {
    engine::SceneObject& parent = ContentBox != nullptr ? *ContentBox : GetSceneObject();
    // Six entries to a row, 80 units apart, placed by their centres. With 7 entries listed the
    // next one goes to column 1 of row 1: x = 8 + 80 + 36 = 124 and y = -8 - 80 - 36 = -124.
    const float x = 8.0F + static_cast<float>(ItemsToSpawn.size() % 6) * (EntrySize + 8.0F) + EntrySize / 2.0F;
    const float y = -8.0F - static_cast<float>(ItemsToSpawn.size() / 6) * (EntrySize + 8.0F) - EntrySize / 2.0F;
    AiSystemBarItem* item = MakeEntry(parent, *this, "AiListItem" + std::to_string(ItemsToSpawn.size()), {x, y});
    if (item == nullptr) {
        return nullptr;
    }
    OnClick(item->GetSceneObject(), [item] { item->RemoveItem(); });
    item->GetSceneObject().SetActive(true);
    item->Initialize(type, difficulty);
    ItemsToSpawn.push_back(item);
    return item;
}

void AiSystemForm::RemoveItem(AiSystemBarItem& item) {
    // Compared by address, so two entries with the same pair stay distinct. An entry that is not
    // on the list, such as one of the palette, is left alone.
    auto found = std::find(ItemsToSpawn.begin(), ItemsToSpawn.end(), &item);
    if (found == ItemsToSpawn.end()) {
        return;
    }
    // The pointer leaves the list before its object is destroyed, so a later SpawnAis or Clear
    // does not touch a destroyed entry.
    ItemsToSpawn.erase(found);
    item.GetSceneObject().GetScene().Destroy(&item.GetSceneObject());
}

void AiSystemForm::SpawnAis() {
    // The pairs are copied out of the entries, so the request does not depend on the objects that
    // Clear destroys below.
    std::vector<GameManager::BotRequest> pairs;
    pairs.reserve(ItemsToSpawn.size());
    for (const AiSystemBarItem* item : ItemsToSpawn) {
        pairs.emplace_back(item->BodyType, item->aiDifficultType);
    }
    engine::Trace::Write("ai_panel_spawn", {{"count", pairs.size()}});
    if (!pairs.empty()) {
        if (GameManager* battle = GameManager::Instance()) {
            battle->SpawnAiPlayers(pairs);
        }
    }
    // The list is emptied even when no battle was there to take the request.
    Clear();
}

void AiSystemForm::Clear() {
    for (AiSystemBarItem* item : ItemsToSpawn) {
        item->GetSceneObject().GetScene().Destroy(&item->GetSceneObject());
    }
    // The list does not own the entries; the loop destroys their objects through the scene, and
    // this drops the pointers that are left.
    ItemsToSpawn.clear();
}

void AiSystemForm::RemoveAllAis() {
    engine::Trace::Write("ai_panel_remove_all");
    if (GameManager* battle = GameManager::Instance()) {
        battle->RemoveAiPlayers();
    }
}

void AiSystemForm::SetNoMove(bool value) {
    // The trace records the click itself, so it is written even when there is no bot manager to
    // take the switch.
    engine::Trace::Write("ai_panel_no_move", {{"value", value}});
    if (AiManager* bots = AiManager::Instance()) {
        bots->SetNoMove(value);
    }
}

void AiSystemForm::SetNoAttack(bool value) {
    engine::Trace::Write("ai_panel_no_attack", {{"value", value}});
    if (AiManager* bots = AiManager::Instance()) {
        bots->SetNoAttack(value);
    }
}

void AiSystemForm::SetNoRetreat(bool) {}

AiSystemForm* AiSystemForm::Build(engine::SceneObject& parent) {
    engine::SceneObject* root = Element(parent, "AiSystemForm", {1.0F, 0.5F}, {-330.0F, 0.0F}, {620.0F, 1040.0F});
    Fill(*root, engine::Color::Rgb(10, 15, 27, 235), {}, true);
    auto* form = root->AddComponent<AiSystemForm>();
    // Must be set before the palette loop, because MakeEntry returns null for a form without a
    // template.
    form->PrefAiSystemBarItem = &EntryTemplate();
    Label(*Element(*root, "Title", {0.5F, 1.0F}, {0.0F, -40.0F}, {600.0F, 60.0F}), "BOTS", 36.0F, Danger, true);
    const std::vector<Pair> palette = Palette();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Seven entries to a row with the same 80-unit step. Entry 8 lands in column 1 of row 1: x
        // = 24 + 80 + 36 = 140 and y = -100 - 80 - 36 = -216.
        const float x = 24.0F + static_cast<float>(i % 7) * (EntrySize + 8.0F) + EntrySize / 2.0F;
        const float y = -100.0F - static_cast<float>(i / 7) * (EntrySize + 8.0F) - EntrySize / 2.0F;
        AiSystemBarItem* item = MakeEntry(*root, *form, "AiPaletteItem" + std::to_string(i), {x, y});
        if (item == nullptr) {
            continue;
        }
        item->Initialize(palette[i].first, palette[i].second);
        // A palette entry differs from a list entry only in its click action and parent; it is not
        // put in ItemsToSpawn, so Clear leaves it standing.
        OnClick(item->GetSceneObject(), [item] { item->AddItem(); });
    }
    engine::SceneObject* content = Element(*root, "ContentBox", {0.5F, 1.0F}, {0.0F, -420.0F}, {580.0F, 340.0F});
    Fill(*content, engine::Color::Rgb(24, 33, 54, 240));
    form->ContentBox = content;
    float y = -640.0F;
    // The lambda captures y by reference, so each `y -= 76.0F` below moves the following buttons
    // down a row: -640, -716, -792, -868. At 64 high that leaves 12 units between rows, and x of
    // -142 and 142 leaves 8 between the two 276-wide columns.
    auto button = [&](const std::string& name, const std::string& caption, float x, std::function<void()> action) {
        engine::SceneObject* object = Element(*root, name, {0.5F, 1.0F}, {x, y}, {276.0F, 64.0F});
        Fill(*object, ButtonMuted, {}, true);
        Label(*Stretched(*object, "Caption", 6.0F), caption, 28.0F, TextMain, true);
        OnClick(*object, std::move(action));
    };
    button("AiSpawnButton", "Spawn", -142.0F, [form] { form->SpawnAis(); });
    button("AiRemoveAllButton", "Remove all", 142.0F, [form] { form->RemoveAllAis(); });
    y -= 76.0F;
    button("AiNoMoveOnButton", "No move on", -142.0F, [form] { form->SetNoMove(true); });
    button("AiNoMoveOffButton", "No move off", 142.0F, [form] { form->SetNoMove(false); });
    y -= 76.0F;
    button("AiNoAttackOnButton", "No attack on", -142.0F, [form] { form->SetNoAttack(true); });
    button("AiNoAttackOffButton", "No attack off", 142.0F, [form] { form->SetNoAttack(false); });
    y -= 76.0F;
    button("AiNoRetreatOnButton", "No retreat on", -142.0F, [form] { form->SetNoRetreat(true); });
    button("AiNoRetreatOffButton", "No retreat off", 142.0F, [form] { form->SetNoRetreat(false); });
    return form;
}
