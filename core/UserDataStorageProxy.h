#pragma once

#include "core/IDataStorageProxy.h"

// Base of the user record: its bookkeeping, bound to the user store.
class UserDataStorageProxy : public DataStorageProxy<IUserDataStorageProxy> {
public:
    // Binds the record to its store; the stored values stay.
    void SetOwner(IDataStorageOwner* store) { owner = store; }

protected:
    UserDataStorageProxy();
    explicit UserDataStorageProxy(IDataStorageOwner* store);
};
