#pragma once

#include "core/IGameData.h"

// The game-settings record as the layers below the game see it. Its store lives above them and
// installs the source when it is activated.
class GameDataView {
public:
    using Source = const IGameData* (*)();

    // The current record, or none while no store is active.
    static const IGameData* Current() { return source_ != nullptr ? source_() : nullptr; }
    static void Install(Source source) { source_ = source; }

private:
    static inline Source source_ = nullptr;
};
