/*
 * Shares or copies the six balance tables between a game-settings record and the data-config
 * classes. A new record shares the live tables; DetachTables swaps them for private copies, and
 * CommitTables writes those back and shares the live ones again. Detach has to come before a text
 * is read into the record and commit after it.
 */
#include "game/GameDataImp.h"

namespace {

constexpr int StampedVersion = 2;

// Assigns the contents, not the pointer, so code that already holds the live table sees the new
// values. A null source leaves the live table as it was, and a record still sharing that table has
// nothing to copy.
template <class Table>
void CopyInto(const std::shared_ptr<Table>& from, std::shared_ptr<Table>& live) {
    if (from && from != live) {
        *live = *from;
    }
}

// A null pointer yields a default-built table, so no table of the record is null after
// DetachTables.
template <class Table>
std::shared_ptr<Table> Detached(const std::shared_ptr<Table>& table) {
    return table ? std::make_shared<Table>(*table) : std::make_shared<Table>();
}

} // namespace

void GameDataStorageProxy::SetOwner(IDataStorageOwner* store) {
    owner = store;
    version = StampedVersion;
    sinceVersion = StampedVersion;
    // The clock is read once so that both dates are equal in a freshly bound record.
    sinceDate = DateTimeOffset::UtcNow();
    changeDate = sinceDate;
}

GameDataImp::GameDataImp() { TakeLiveTables(); }

GameDataImp::GameDataImp(IDataStorageOwner* store) : GameDataStorageProxy(store) { TakeLiveTables(); }

void GameDataImp::TakeLiveTables() {
    AiData = AiBehaviorDataConfig::GetData();
    ArmoryData = ArmoryDataConfig::GetData();
    BodiesData = BodiesDataConfig::GetData();
    EvolutionData = EvolutionDataConfig::GetData();
    MapsData = MapsDataConfig::GetData();
    ModifiersData = ModifiersDataConfig::GetData();
}

void GameDataImp::ApplyData() const {
    AiBehaviorDataConfig::SetData(AiData);
    ArmoryDataConfig::SetData(ArmoryData);
    BodiesDataConfig::SetData(BodiesData);
    EvolutionDataConfig::SetData(EvolutionData);
    MapsDataConfig::SetData(MapsData);
    ModifiersDataConfig::SetData(ModifiersData);
}

void GameDataImp::DetachTables() {
    AiData = Detached(AiData);
    ArmoryData = Detached(ArmoryData);
    BodiesData = Detached(BodiesData);
    EvolutionData = Detached(EvolutionData);
    MapsData = Detached(MapsData);
    ModifiersData = Detached(ModifiersData);
}

void GameDataImp::CommitTables() {
    auto ai = AiBehaviorDataConfig::GetData();
    auto armory = ArmoryDataConfig::GetData();
    auto bodies = BodiesDataConfig::GetData();
    auto evolution = EvolutionDataConfig::GetData();
    auto maps = MapsDataConfig::GetData();
    auto modifiers = ModifiersDataConfig::GetData();
    CopyInto(AiData, ai);
    CopyInto(ArmoryData, armory);
    CopyInto(BodiesData, bodies);
    CopyInto(EvolutionData, evolution);
    CopyInto(MapsData, maps);
    CopyInto(ModifiersData, modifiers);
    TakeLiveTables();
}
