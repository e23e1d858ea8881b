/*
 * Fills the body slots from the bodies table and turns a press into a chosen body and a move to
 * the battle screen. Activate may run again on each showing, as it overwrites the slots' contents
 * and callbacks.
 */
#include "frontend/ui/BodiesSelectView.h"

#include "battle/GameManager.h"
#include "core/tables/BodiesDataConfig.h"
#include "engine/Log.h"
#include "frontend/ui/BattleForm.h"
#include "frontend/ui/MenuManager.h"

void BodiesSelectView::Activate() {
    for (const auto& handle : Slots) {
        BodiesSelectSlotView* slot = handle.Get();
        if (slot == nullptr) {
            continue;
        }
        auto row = BodiesDataConfig::GetStats(slot->Type);
        if (!row) {
            engine::Log::Error("The bodies table has no row for the body slot " +
                               std::to_string(static_cast<int>(slot->Type)));
            continue;
        }
        // Slots keep this callback after activation, so it reaches the view through a checked
        // handle.
        engine::Handle<BodiesSelectView> self(this);
        slot->Initialize(row->bodyName, row->viewHealth, row->viewPower, row->viewSpeed, [self](int idx) {
            if (BodiesSelectView* view = self.Get()) {
                view->PlayGame(idx);
            }
        });
    }
    isActivated = true;
}

void BodiesSelectView::PlayGame(int idx) {
    // Deactivate leaves the slots' callbacks in place; this flag is what makes their presses
    // ineffective.
    if (!isActivated) {
        return;
    }
    if (::GameManager* battle = ::GameManager::Instance()) {
        // The body is handed over before the battle screen is requested.
        battle->InitiatePlayer(idx);
    }
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<BattleForm>(false, false, false);
    }
}
