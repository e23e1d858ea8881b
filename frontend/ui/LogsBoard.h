#pragma once

#include "engine/Component.h"
#include "engine/Template.h"
#include "frontend/ui/LogsBoardItem.h"

#include <memory>

// One kill-feed board: its child objects are its rows; each free row plays the next waiting line.
class LogsBoard : public engine::Component {
public:
    static constexpr int DefaultMaxMessages = 4;

    // The row template.
    std::shared_ptr<const engine::Template> prefLog;
    // The gap between two playing rows.
    float RowSpacing = 6.0F;

    // Takes at most one waiting line onto the first free row, then stacks the playing rows
    // downwards in the order they took their lines.
    void FillLogsBoard();
    // Frees every row at once.
    void HideAllItems();
    // The row of a child, or nullptr.
    LogsBoardItem* Row(std::size_t index) const;

private:
    static int MaxMessages();
    // Gives each playing row its slot; `fresh` (the row that just took a line) jumps there.
    void Restack(std::size_t max, const LogsBoardItem* fresh);
};
