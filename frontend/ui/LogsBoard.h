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

    // Takes at most one waiting line onto the first free row.
    void FillLogsBoard();
    // Frees every row at once.
    void HideAllItems();
    // The row of a child, or nullptr.
    LogsBoardItem* Row(std::size_t index) const;

private:
    static int MaxMessages();
};
