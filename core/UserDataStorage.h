#pragma once

#include "core/DataStorage.h"
#include "core/IUserData.h"
#include "core/UserDataImp.h"

// The store of the user's record ("UserData.dat").
class UserDataStorage final : public DataStorage<UserDataImp, IUserData> {
public:
    static constexpr int LocalVersion = 2;
    static constexpr const char* FileName = "UserData.dat";

    static void Activate();

    // Start-up: in one change, adds every body that the bodies table offers for selection and
    // that the record lacks, in table order. Always rewrites the file.
    static void AddAvailableBodies();
    // Ticks the game timer of the current record (outside a change, as the timer is not saved
    // until the next change).
    static void UpdateGameTimer();

protected:
    std::filesystem::path GetStoragePath() const override;
    std::unique_ptr<UserDataImp> CreateImpl() override;
    std::unique_ptr<UserDataImp> CreateImpl(std::unique_ptr<UserDataImp> data) override;
    void ImplChanged(UserDataImp& value) override;
    void ApplyData(UserDataImp& data) override;
    void IncreaseVersion(UserDataImp& data) override;
    bool NeedToMigrate(const UserDataImp& data) const override;

private:
    UserDataStorage() = default;
};
