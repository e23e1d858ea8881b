/*
 * Supplies the user record's part of the generic store: where the file lies, how a record is
 * created or adopted, and how its version and change date move on. Changes run through Change,
 * while the game timer is ticked directly on the current record.
 */
#include "core/UserDataStorage.h"

#include "core/tables/BodiesDataConfig.h"
#include "engine/Application.h"

#include <algorithm>

void UserDataStorage::Activate() {
    // The constructor is private, so make_unique cannot reach it and the object is created with
    // new here.
    DataStorage::Activate([] { return std::unique_ptr<DataStorage>(new UserDataStorage()); });
}

void UserDataStorage::AddAvailableBodies() {
    Change([](UserDataImp& data) {
        for (int body : BodiesDataConfig::GetAvailableBodies()) {
            // The search sees bodies added earlier in this loop too, so a body listed twice in the
            // table is added once.
            if (std::find(data.AvailableBodiesRaw.begin(), data.AvailableBodiesRaw.end(), body) ==
                data.AvailableBodiesRaw.end()) {
                data.AvailableBodiesRaw.push_back(body);
            }
        }
    });
}

void UserDataStorage::UpdateGameTimer() { CurrentRecord().GameTimer().Update(); }

std::filesystem::path UserDataStorage::GetStoragePath() const {
    return engine::Application::PersistentDataPath() / FileName;
}

std::unique_ptr<UserDataImp> UserDataStorage::CreateImpl() { return std::make_unique<UserDataImp>(this); }

std::unique_ptr<UserDataImp> UserDataStorage::CreateImpl(std::unique_ptr<UserDataImp> data) {
    data->SetOwner(this);
    return data;
}

void UserDataStorage::ImplChanged(UserDataImp& value) { value.SetChangeDate(DateTimeOffset::UtcNow()); }

void UserDataStorage::ApplyData(UserDataImp&) {}

void UserDataStorage::IncreaseVersion(UserDataImp& data) {
    // Climbs one version at a time: a record at 0 passes 1 and stops at 2. A record at or above
    // LocalVersion is left as it is.
    while (data.Version() < LocalVersion) {
        data.SetVersion(data.Version() + 1);
    }
}

bool UserDataStorage::NeedToMigrate(const UserDataImp& data) const { return data.Version() < LocalVersion; }
