/*
 * Holds the settings as plain fields with built-in defaults, next to shared pointers to the
 * balance tables. Readers go through the read-only IGameData getters, while JsonMembers is the
 * single list that ties each stored field to its key in the text. The tables can be in two states:
 * shared with the data-config classes, as after construction, or private to the record between
 * DetachTables and CommitTables.
 */
#pragma once

#include "core/IGameData.h"
#include "core/tables/AiBehaviorDataConfig.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tables/BodiesDataConfig.h"
#include "core/tables/EvolutionDataConfig.h"
#include "core/tables/MapsDataConfig.h"
#include "core/tables/ModifiersDataConfig.h"
#include "game/GameDataStorageProxy.h"

#include <memory>
#include <string>

// The game-settings record: tunable settings and the six balance tables. Its table members are
// the live tables of the data-config classes, not copies.
class GameDataImp final : public GameDataStorageProxy, public IGameData {
public:
    static constexpr const char* TypeName = "GameDataImp";

    // Leaves the record without an owner but already sharing the live tables;
    // GameDataStorageProxy::SetOwner can bind it later.
    GameDataImp();
    explicit GameDataImp(IDataStorageOwner* store);
    // Declaring this move constructor also removes the implicit copy operations, so a record is
    // handed on by move or by pointer. A moved-from record is left with null table pointers.
    GameDataImp(GameDataImp&&) noexcept = default;
    GameDataImp& operator=(GameDataImp&&) = delete;

    bool NetworkActivated() const override { return networkActivated; }
    int ConfigurationVersion() const override { return configurationVersion; }
    int ScoreBoardMaxPlayers() const override { return scoreBoardMaxPlayers; }
    int LogsBoardMaxMessages() const override { return logsBoardMaxMessages; }
    int MinimalNicknameLength() const override { return minimalNicknameLength; }
    int MaximalNicknameLength() const override { return maximalNicknameLength; }
    int DefaultRoundTimeSeconds() const override { return defaultRoundTimeSeconds; }
    int DefaultWarmingTimeSeconds() const override { return defaultWarmingTimeSeconds; }
    int DefaultCloseRoomTimeSeconds() const override { return defaultCloseRoomTimeSeconds; }
    int DefaultRoomConnectionLimit() const override { return defaultRoomConnectionLimit; }
    bool AdsKestuShow() const override { return adsKestuShow; }
    const std::string& AdsKestuVideoAdsPlacementName() const override { return adsKestuVideoAdsPlacementName; }
    const std::string& AdsKestuAndroidId() const override { return adsKestuAndroidId; }
    const std::string& AdsKestuIOSId() const override { return adsKestuIOSId; }
    bool AdsPavrinShow() const override { return adsPavrinShow; }
    const std::string& androidAppId() const override { return androidAppId_; }
    const std::string& iosAppId() const override { return iosAppId_; }
    const std::string& androidDisplayedId() const override { return androidDisplayedId_; }
    const std::string& androidRewardedId() const override { return androidRewardedId_; }
    const std::string& iosDisplayedId() const override { return iosDisplayedId_; }
    const std::string& iosRewardedId() const override { return iosRewardedId_; }
    const std::string& TelvioProjectAPIKey() const override { return telvioProjectAPIKey; }
    bool TelvioProjectLogging() const override { return telvioProjectLogging; }

    // This class has direct setters for these two settings alone; the other settings get a value
    // different from their default through the visitor in JsonMembers.
    void SetNetworkActivated(bool value) { networkActivated = value; }
    void SetConfigurationVersion(int value) { configurationVersion = value; }

    // Pushes the six tables into the data-config classes.
    void ApplyData() const;

    // Gives the record private copies of the live tables, so that a text can be read into it
    // without touching the live tables.
    void DetachTables();
    // Writes the record's tables into the live tables (which stay the same objects) and makes
    // the record hold the live tables again.
    void CommitTables();

    // While shared, a write through one of these pointers changes the table the whole game uses.
    // After DetachTables the same write stays inside this record until CommitTables.
    std::shared_ptr<AiBehaviorDataConfig::Table> AiData;
    std::shared_ptr<ArmoryDataConfig::Table> ArmoryData;
    std::shared_ptr<BodiesDataConfig::Table> BodiesData;
    std::shared_ptr<EvolutionDataConfig::Table> EvolutionData;
    std::shared_ptr<MapsDataConfig::Table> MapsData;
    std::shared_ptr<ModifiersDataConfig::Table> ModifiersData;

    // Self is a template parameter so that one list can serve both a const record being written
    // and a mutable one being read. A new setting needs its line here as well as its field and
    // getter, otherwise it is neither stored nor loaded.
    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        // The strings are the keys of the stored text and are independent of the C++ names. A
        // field can be renamed freely, but a renamed key no longer matches texts written earlier,
        // and the letter case differs between keys, as in "androidAppId" and "AdsKestuAndroidId".
        v("NetworkActivated", self.networkActivated);
        v("ConfigurationVersion", self.configurationVersion);
        v("ScoreBoardMaxPlayers", self.scoreBoardMaxPlayers);
        v("LogsBoardMaxMessages", self.logsBoardMaxMessages);
        v("MinimalNicknameLength", self.minimalNicknameLength);
        v("MaximalNicknameLength", self.maximalNicknameLength);
        v("DefaultRoundTimeSeconds", self.defaultRoundTimeSeconds);
        v("DefaultWarmingTimeSeconds", self.defaultWarmingTimeSeconds);
        v("DefaultCloseRoomTimeSeconds", self.defaultCloseRoomTimeSeconds);
        v("DefaultRoomConnectionLimit", self.defaultRoomConnectionLimit);
        v("AdsPavrinShow", self.adsPavrinShow);
        v("androidAppId", self.androidAppId_);
        v("iosAppId", self.iosAppId_);
        v("androidDisplayedId", self.androidDisplayedId_);
        v("androidRewardedId", self.androidRewardedId_);
        v("iosDisplayedId", self.iosDisplayedId_);
        v("iosRewardedId", self.iosRewardedId_);
        v("AdsKestuShow", self.adsKestuShow);
        v("AdsKestuVideoAdsPlacementName", self.adsKestuVideoAdsPlacementName);
        v("AdsKestuAndroidId", self.adsKestuAndroidId);
        v("AdsKestuIOSId", self.adsKestuIOSId);
        v("TelvioProjectAPIKey", self.telvioProjectAPIKey);
        v("TelvioProjectLogging", self.telvioProjectLogging);
        // Tables are shared pointers rather than plain values, so they go through the visitor's
        // separate Table call. When reading, the pointers should already be detached, or a text
        // that fails halfway could leave a live table partly changed.
        v.Table("AiData", self.AiData);
        v.Table("ArmoryData", self.ArmoryData);
        v.Table("BodiesData", self.BodiesData);
        v.Table("EvolutionData", self.EvolutionData);
        v.Table("MapsData", self.MapsData);
        v.Table("ModifiersData", self.ModifiersData);
        // The base adds its own bookkeeping members after the settings, which puts them in the
        // same record of the text.
        GameDataStorageProxy::JsonMembers(self, v);
    }

private:
    // Copies pointers, not contents: afterwards the record and the data-config classes refer to
    // the same table objects. Private tables the record held before are released, so CommitTables
    // copies them out first.
    void TakeLiveTables();

    bool networkActivated = false;
    // Compared with the version from the last update check in
    // UpdateManager::CheckConfigurationUpdates; a difference in either direction triggers a
    // refresh, not just a higher number.
    int configurationVersion = 0;
    // The initial values from here on are what a new record starts with, and also what
    // UpdateManager::CreateConfig writes out, since it serializes a default-built record.
    int scoreBoardMaxPlayers = 4;
    int logsBoardMaxMessages = 4;
    int minimalNicknameLength = 1;
    int maximalNicknameLength = 23;
    int defaultRoundTimeSeconds = 180;
    int defaultWarmingTimeSeconds = 10;
    int defaultCloseRoomTimeSeconds = 5;
    int defaultRoomConnectionLimit = 5;
    bool adsPavrinShow = true;
    // The ad network's and analytics' account values are supplied per build; none is built in.
    std::string androidAppId_;
    std::string iosAppId_;
    std::string androidDisplayedId_;
    std::string androidRewardedId_;
    std::string iosDisplayedId_;
    std::string iosRewardedId_;
    bool adsKestuShow = false;
    std::string adsKestuVideoAdsPlacementName = "video";
    std::string adsKestuAndroidId;
    std::string adsKestuIOSId;
    std::string telvioProjectAPIKey;
    bool telvioProjectLogging = true;
};
