/*
 * Sets up the bookkeeping of a new record (owner, both version numbers, both dates) and supplies
 * default settings to readers when the record holds no settings block of its own.
 */
#include "core/UserDataImp.h"

namespace {

constexpr int UserRecordVersion = 2;

} // namespace

UserDataStorageProxy::UserDataStorageProxy() : UserDataStorageProxy(nullptr) {}

UserDataStorageProxy::UserDataStorageProxy(IDataStorageOwner* store) {
    owner = store;
    version = UserRecordVersion;
    sinceVersion = UserRecordVersion;
    sinceDate = DateTimeOffset::UtcNow();
    // Copied rather than read again, so a new record has exactly equal dates.
    changeDate = sinceDate;
}

UserDataImp::UserDataImp() = default;

UserDataImp::UserDataImp(IDataStorageOwner* store) : UserDataStorageProxy(store) {}

const ::MobileSettings& IUserData::MobileSettingsOrDefault() const {
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const ::MobileSettings defaults;
    const ::MobileSettings* stored = MobileSettings();
    return stored != nullptr ? *stored : defaults;
}

const ::KeyboardAndMouseSettings& IUserData::KeyboardAndMouseSettingsOrDefault() const {
    static const ::KeyboardAndMouseSettings defaults;
    const ::KeyboardAndMouseSettings* stored = KeyboardAndMouseSettings();
    return stored != nullptr ? *stored : defaults;
}
