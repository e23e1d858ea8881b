/*
 * Fills a board's child rows with lines taken from LogsManager. Each call of FillLogsBoard takes
 * at most one line, and the row that plays it calls FillLogsBoard again when it ends, so waiting
 * lines are drained one after another. Restack then gives the playing rows their slots from their
 * order among the children.
 */
#include "frontend/ui/LogsBoard.h"

#include "core/GameDataView.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "frontend/ui/LogsManager.h"

#include <algorithm>

int LogsBoard::MaxMessages() {
    const IGameData* settings = GameDataView::Current();
    return settings != nullptr ? settings->LogsBoardMaxMessages() : DefaultMaxMessages;
}

LogsBoardItem* LogsBoard::Row(std::size_t index) const {
    const engine::SceneObject& board = GetSceneObject();
    return index < board.ChildCount() ? board.GetChild(index)->GetComponent<LogsBoardItem>() : nullptr;
}

void LogsBoard::FillLogsBoard() {
    engine::SceneObject& board = GetSceneObject();
    // A negative setting becomes 0 here; cast directly to size_t it would turn into a huge row
    // count.
    const auto max = static_cast<std::size_t>(std::max(MaxMessages(), 0));
    while (prefLog && board.ChildCount() < max) {
        engine::SceneObject* row = prefLog->Instantiate(&board);
        if (auto* item = row->GetComponent<LogsBoardItem>()) {
            item->SetActive(false);
        } else {
            // A template without a LogsBoardItem still counts as a child, which lets the loop end,
            // but its row is hidden and Row returns nullptr for it.
            row->SetActive(false);
        }
    }
    LogsBoardItem* free = nullptr;
    for (std::size_t i = 0; i < std::min(max, board.ChildCount()) && free == nullptr; ++i) {
        LogsBoardItem* item = Row(i);
        if (item != nullptr && !item->IsActive()) {
            free = item;
        }
    }
    LogsManager* logs = LogsManager::Instance();
    LogsBoardData line;
    // TryGetLog must stay last in this condition because it removes the line from the stack. With
    // no free row it is not called, and the line goes on waiting.
    if (free == nullptr || logs == nullptr || !logs->TryGetLog(line)) {
        Restack(max, nullptr);
        return;
    }
    // Drawn last of the board's rows, after the ones that are playing; extra children of the
    // layout stay beyond them, so no more than max rows ever play.
    free->GetSceneObject().SetSiblingIndex(static_cast<int>(std::min(max, board.ChildCount())) - 1);
    // The row may keep this callback longer than the board lives, so it holds a handle and not a
    // plain pointer.
    engine::Handle<LogsBoard> self(this);
    free->Show(line, [self] {
        if (LogsBoard* owner = self.Get()) {
            owner->FillLogsBoard();
        }
    });
    Restack(max, free);
}

void LogsBoard::Restack(std::size_t max, const LogsBoardItem* fresh) {
    // The playing rows keep their child order, which is the order they took their lines in.
    const engine::SceneObject& board = GetSceneObject();
    // Only playing rows use up a slot: with rows playing, idle, playing, the slots are 0 and 1 and
    // no gap is left.
    int slot = 0;
    for (std::size_t i = 0; i < std::min(max, board.ChildCount()); ++i) {
        LogsBoardItem* item = Row(i);
        if (item != nullptr && item->IsActive()) {
            item->PlaceInSlot(slot++, RowSpacing, item == fresh);
        }
    }
}

// Goes over all children, also those beyond the maximum, and Hide does not call StateChanged, so
// no row asks for a new line.
void LogsBoard::HideAllItems() {
    const engine::SceneObject& board = GetSceneObject();
    for (std::size_t i = 0; i < board.ChildCount(); ++i) {
        if (LogsBoardItem* item = Row(i)) {
            item->Hide();
        }
    }
}
