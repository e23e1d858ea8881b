#pragma once

#include "core/DataStorage.h"
#include "core/IGameData.h"
#include "game/GameDataImp.h"

// The store of the game-settings record ("GameData.dat"); changed only by UpdateData.
class GameDataStorage final : public DataStorage<GameDataImp, IGameData> {
public:
    static constexpr int LocalVersion = 1;
    static constexpr const char* FileName = "GameData.dat";

    static void Activate();

protected:
    std::filesystem::path GetStoragePath() const override;
    std::unique_ptr<GameDataImp> CreateImpl() override;
    std::unique_ptr<GameDataImp> CreateImpl(std::unique_ptr<GameDataImp> data) override;
    void ImplChanged(GameDataImp& value) override;
    void ApplyData(GameDataImp& data) override;
    void IncreaseVersion(GameDataImp& data) override;
    bool NeedToMigrate(const GameDataImp& data) const override;
    // Reads into private copies of the tables and merges them into the live tables only once the
    // whole text was read.
    std::unique_ptr<GameDataImp> ReadImpl(const std::string& text) override;

private:
    GameDataStorage() = default;
};
