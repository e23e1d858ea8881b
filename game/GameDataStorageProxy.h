#pragma once

#include "core/IDataStorageProxy.h"

// Base of the game-settings record: its bookkeeping, bound to the game-settings store.
class GameDataStorageProxy : public DataStorageProxy<IGameDataStorageProxy> {
public:
    // Binds the record and stamps it as made current now (Version 2, SinceVersion 2, both dates
    // the current UTC time), whatever the text said.
    void SetOwner(IDataStorageOwner* store);

protected:
    GameDataStorageProxy() = default;
    explicit GameDataStorageProxy(IDataStorageOwner* store) { owner = store; }
};
