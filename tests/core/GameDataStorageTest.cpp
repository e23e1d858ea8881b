/*
 * Checks how a stored or downloaded game record becomes current and how its rows reach the live
 * data tables. Most tests call Activate, which reads GameData.dat if it exists, then pass JSON
 * text to UpdateData and look at the current record, the tables, the file and the log. Text that
 * is no record throws and changes nothing, while a bad field or row costs just itself and is
 * logged. The tables outlive a single record, so loops whose cases could alter them call ResetAll
 * before each case.
 */
#include "StoreTestSupport.h"

namespace {

using GameStoreTest = StoreTest;

// A fresh record serializes the tables as they are live at the moment of the call. Two calls
// around an update therefore show whether any row changed.
std::string BuiltInTablesJson() {
    GameDataImp record;
    JsonValue all = JsonValue::parse(Json::Serialize(record, false));
    JsonValue tables = JsonValue::object();
    // Picks the tables alone, since settings and version stamps may differ between two snapshots
    // without any row having changed.
    for (const char* name : {"AiData", "ArmoryData", "BodiesData", "EvolutionData", "MapsData", "ModifiersData"}) {
        tables[name] = all[name];
    }
    return tables.dump();
}

TEST_F(GameStoreTest, WithoutFilesTheDefaultsAndBuiltInTablesApply) {
    // Fetched before activation so that the pointer can be compared afterwards: code that already
    // holds the table must go on seeing the live one.
    const auto bodies = BodiesDataConfig::GetData();
    GameDataStorage::Activate();
    const IGameData& data = GameDataStorage::Instance();
    EXPECT_FALSE(data.NetworkActivated());
    EXPECT_EQ(data.ConfigurationVersion(), 0);
    EXPECT_EQ(data.ScoreBoardMaxPlayers(), 4);
    EXPECT_EQ(data.LogsBoardMaxMessages(), 4);
    EXPECT_EQ(data.MinimalNicknameLength(), 1);
    EXPECT_EQ(data.MaximalNicknameLength(), 23);
    EXPECT_EQ(data.DefaultRoundTimeSeconds(), 180);
    EXPECT_EQ(data.DefaultWarmingTimeSeconds(), 10);
    EXPECT_EQ(data.DefaultCloseRoomTimeSeconds(), 5);
    EXPECT_EQ(data.DefaultRoomConnectionLimit(), 5);
    EXPECT_TRUE(data.AdsPavrinShow());
    EXPECT_FALSE(data.AdsKestuShow());
    EXPECT_EQ(data.AdsKestuVideoAdsPlacementName(), "video");
    EXPECT_EQ(data.TelvioProjectAPIKey(), "");
    EXPECT_TRUE(data.TelvioProjectLogging());
    EXPECT_EQ(data.Version(), 0);
    // Version 0 and the minimal date mark a default record, which is not stamped. Activation
    // without a file also writes none, as the last check shows.
    EXPECT_TRUE(data.SinceDate().IsMinValue());
    EXPECT_EQ(BodiesDataConfig::GetData(), bodies) << "the live table stays the same object";
    EXPECT_FALSE(std::filesystem::exists(PathOf("GameData.dat")));
}

TEST_F(GameStoreTest, OneStoredRowChangesOneRow) {
    WriteFile("GameData.dat", Json::EncodeString(R"({"ModifiersData":[{"Key":3,"Value":{"iconName":"icnNew",)"
                                                 R"("modifierName":"ARMORY_IncreaseShootDamage","endTime":-1.0,)"
                                                 R"("modifiers":{"ARMORY_Power":0.5}}}],"Version":2})") +
                                  "\n");
    const auto live = ModifiersDataConfig::GetData();
    GameDataStorage::Activate();
    EXPECT_EQ(ModifiersDataConfig::GetData(), live);
    // Still 15 rows, ids 0 to 14: the stored row took the place of row 3 and was not added beside
    // it.
    ASSERT_EQ(live->size(), 15U);
    EXPECT_EQ(ModifiersDataConfig::GetModifier(3)->iconName, "icnNew");
    EXPECT_EQ(ModifiersDataConfig::GetModifier(3)->GetValue(CharacteristicType::ARMORY_Power), 0.5F);
    // A separate table made anew, so the loop does not compare the live rows with themselves. The
    // rows are compared by content, not by address.
    const auto builtIn = ModifiersDataConfig::CreateBuiltIn();
    for (int id = 0; id < 15; ++id) {
        if (id != 3) {
            EXPECT_EQ(*ModifiersDataConfig::GetModifier(id), **builtIn->Find(id)) << id;
        }
    }
    EXPECT_EQ(GameDataStorage::Instance().Version(), 2) << "a loaded record is stamped";
    // The stored text names neither SinceVersion nor SinceDate, so both come from the stamp given
    // on loading.
    EXPECT_EQ(GameDataStorage::Instance().SinceVersion(), 2);
    EXPECT_FALSE(GameDataStorage::Instance().SinceDate().IsMinValue());
}

TEST_F(GameStoreTest, StoredAiBodyReplacesItsDifficultiesWhole) {
    // Starts from a complete built-in row, because a row without its weight maps would be
    // rejected. The changed SafeArea makes the stored row recognisable.
    AiSettings hard = AiBehaviorDataConfig::GetSettings(BodyType::Turbo, AiDifficultType::Easy);
    hard.SafeArea = 9.0F;
    AiDifficultyTable difficulties;
    difficulties.Set(static_cast<int>(AiDifficultType::Hard), hard);
    AiBehaviorDataConfig::Table stored;
    stored.Set(static_cast<int>(BodyType::Turbo), difficulties);
    GameDataStorage::Activate();
    GameDataStorage::UpdateData("{\"AiData\":" + Json::Serialize(stored, false) + "}");

    // The stored body lists Hard alone. Its difficulties are replaced as a whole and not merged,
    // so the built-in Easy row is gone.
    EXPECT_THROW(AiBehaviorDataConfig::GetSettings(BodyType::Turbo, AiDifficultType::Easy), KeyNotFoundException);
    EXPECT_EQ(AiBehaviorDataConfig::GetSettings(BodyType::Turbo, AiDifficultType::Hard).SafeArea, 9.0F);
    EXPECT_EQ(AiBehaviorDataConfig::GetSettings(BodyType::Reaper, AiDifficultType::Easy).SafeArea, 7.0F);
    // Turbo was already in the table, so replacing it leaves the number of bodies at 7, and Reaper
    // above keeps its own value.
    EXPECT_EQ(AiBehaviorDataConfig::GetData()->size(), 7U);
}

TEST_F(GameStoreTest, UpdateDataMakesTheRecordCurrentAndWritesIt) {
    GameDataStorage::Activate();
    // This reference is read again after the update, so the replaced record has to stay alive and
    // unchanged.
    const IGameData& before = GameDataStorage::Instance();
    int calls = 0;
    before.Subscribe(this, [&] { ++calls; });
    GameDataStorage::UpdateData(R"({"NetworkActivated":true,"ScoreBoardMaxPlayers":8})");
    // One call comes on subscribing and one from the update; the next test, where the update
    // fails, counts just the first.
    EXPECT_EQ(calls, 2);
    const IGameData& now = GameDataStorage::Instance();
    EXPECT_TRUE(now.NetworkActivated());
    EXPECT_EQ(now.ScoreBoardMaxPlayers(), 8);
    EXPECT_EQ(now.LogsBoardMaxMessages(), 4);
    EXPECT_FALSE(before.NetworkActivated()) << "the old record is untouched";
    const JsonValue stored = JsonValue::parse(DecodedFile("GameData.dat"));
    EXPECT_EQ(stored["NetworkActivated"], true);
    EXPECT_EQ(stored["Version"], 2);
    EXPECT_EQ(stored["SinceVersion"], 2);

    // A later text takes the defaults of what it does not name.
    GameDataStorage::UpdateData(R"({"NetworkActivated":true})");
    // Each text builds a new record from the defaults. The 8 set before is not carried over, and
    // the value falls back to 4.
    EXPECT_EQ(GameDataStorage::Instance().ScoreBoardMaxPlayers(), 4);
}

TEST_F(GameStoreTest, TextThatIsNoRecordChangesNothing) {
    GameDataStorage::Activate();
    const std::string tablesBefore = BuiltInTablesJson();
    // Two texts that do not parse, and two that are valid JSON but not an object.
    for (const char* text : {"not json", R"({"NetworkActivated":true,)", "[1]", "5"}) {
        SCOPED_TRACE(text);
        int calls = 0;
        GameDataStorage::Instance().Subscribe(this, [&] { ++calls; });
        EXPECT_THROW(GameDataStorage::UpdateData(text), std::exception);
        // This is the call made on subscribing. A second one would mean that a failed update had
        // told its listeners of a change.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(BuiltInTablesJson(), tablesBefore);
        EXPECT_FALSE(GameDataStorage::Instance().NetworkActivated());
        EXPECT_FALSE(std::filesystem::exists(PathOf("GameData.dat")));
    }
}

// One setting or table of the wrong type takes its default, named in the log; the rest is taken.
TEST_F(GameStoreTest, OneBadFieldTakesItsDefaultAndTheRestIsKept) {
    struct Case {
        const char* bad;
        const char* key;
    };
    const Case cases[] = {
        {R"("ScoreBoardMaxPlayers":"x")", "\"ScoreBoardMaxPlayers\""},
        {R"("NetworkActivated":"yes")", "\"NetworkActivated\""},
        {R"("SinceDate":"yesterday")", "\"SinceDate\""},
        {R"("EvolutionData":5)", "\"EvolutionData\""},
        {R"("AdsKestuAndroidId":[1])", "\"AdsKestuAndroidId\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        ResetAll();
        logLines.clear();
        GameDataStorage::Activate();
        // The bad field comes first, so the reader has to get past it to reach the valid setting
        // and the map row behind it.
        GameDataStorage::UpdateData(std::string("{") + c.bad +
                                    R"(,"LogsBoardMaxMessages":7,"MapsData":[{"Key":3,"Value":{"Id":"Map_3"}}]})");
        EXPECT_TRUE(Logged(c.key)) << "the log names the field";
        EXPECT_EQ(MapsDataConfig::GetMap(3)->Id, "Map_3") << "the rows are taken";
        // The default of 4 holds in all cases: in the first because the value was bad, in the
        // others because the text does not name it.
        EXPECT_EQ(GameDataStorage::Instance().ScoreBoardMaxPlayers(), 4);
        EXPECT_EQ(GameDataStorage::Instance().LogsBoardMaxMessages(), 7) << "the rest is kept";
        EXPECT_EQ(MapsDataConfig::GetMap(0)->Id, "Map_0");
        // A record with a bad field still counts as taken, so it is written to the file.
        EXPECT_TRUE(std::filesystem::exists(PathOf("GameData.dat")));
    }
}

TEST_F(GameStoreTest, NullTablesKeepTheBuiltInTables) {
    GameDataStorage::Activate();
    GameDataStorage::UpdateData(R"({"AiData":null,"ArmoryData":null,"BodiesData":null,"EvolutionData":null,)"
                                R"("MapsData":null,"ModifiersData":null})");
    EXPECT_EQ(BodiesDataConfig::GetAvailableBodies(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ArmoryDataConfig::GetData()->size(), 12U);
    EXPECT_EQ(MapsDataConfig::GetMap(0)->Id, "Map_0");
    EXPECT_EQ(EvolutionDataConfig::GetMaxLevel(), 2);
    EXPECT_EQ(ModifiersDataConfig::GetData()->size(), 15U);
    EXPECT_NO_THROW(AiBehaviorDataConfig::GetSettings(BodyType::Armored, AiDifficultType::Easy));
    // The file holds the built-in rows themselves and not the nulls of the text, so a later load
    // finds complete tables.
    EXPECT_NE(DecodedFile("GameData.dat").find(R"("MapsData":[{"Key":0,"Value":{"Id":"Map_0"}}])"), std::string::npos);
}

TEST_F(GameStoreTest, RowsThatWouldFailAtRunTimeAreRejected) {
    const std::string builtIn = BuiltInTablesJson();
    AiSettings row = AiBehaviorDataConfig::GetSettings(BodyType::Armored, AiDifficultType::Easy);
    // Wraps a real settings row as update text, so the altered values alone can be the reason for
    // a rejection.
    auto aiText = [&](const AiSettings& settings) {
        AiDifficultyTable difficulties;
        difficulties.Set(0, settings);
        AiBehaviorDataConfig::Table table;
        table.Set(static_cast<int>(BodyType::Armored), difficulties);
        return "{\"AiData\":" + Json::Serialize(table, false) + "}";
    };
    AiSettings emptyWeights = row;
    emptyWeights.RotationSpeeds = std::make_shared<AiSettings::WeightMap>();
    // The maps are emptied above and this value is changed with them, so a row taken in part would
    // show up in the snapshot.
    emptyWeights.SafeArea = 11.0F;
    AiSettings minAboveMax = row;
    minAboveMax.MinRespawnPendingTime = 9.0F;
    struct Case {
        const char* name;
        std::string text;
    };
    // The numbers here are valid JSON but do not fit their cells: 1e39 is beyond the largest
    // float, about 3.4e38, and would become infinite, and 1e10 is beyond a 32-bit integer, which
    // ends at 2147483647.
    const Case cases[] = {
        {"empty weight map", aiText(emptyWeights)},
        {"min above max", aiText(minAboveMax)},
        {"weights missing", R"({"AiData":[{"Key":1,"Value":[{"Key":0,"Value":{"SafeArea":11.0}}]}]})"},
        {"non-finite body stat",
         R"({"BodiesData":[{"Key":1,"Value":{"bodyName":"x","ArmoriesId":[2],"stats":{"PLAYER_MaxHealths":1e39}}}]})"},
        {"non-finite armory number", R"({"ArmoryData":[{"Key":2,"Value":{"ArmoryName":"x","RotationSpeed":-1e39}}]})"},
        {"null row", R"({"MapsData":[{"Key":0,"Value":null}]})"},
        {"wrong type in one cell", R"({"ArmoryData":[{"Key":2,"Value":{"ArmoryName":"x","RotationSpeed":"fast"}}]})"},
        {"wrong key type", R"({"MapsData":[{"Key":"zero","Value":{"Id":"Map_9"}}]})"},
        {"entry without a key", R"({"MapsData":[{"Value":{"Id":"Map_9"}}]})"},
        {"no weapon", R"({"BodiesData":[{"Key":1,"Value":{"bodyName":"x","ArmoriesId":[]}}]})"},
        {"integer cell out of range",
         R"({"BodiesData":[{"Key":1,"Value":{"bodyName":"x","ArmoriesId":[2],"skinId":1e10}}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        logLines.clear();
        GameDataStorage::Activate();
        GameDataStorage::UpdateData(c.text);
        EXPECT_TRUE(Logged("rejected")) << c.name;
        // The log line alone would not do: the snapshot shows that no part of the rejected row got
        // into a table.
        EXPECT_EQ(BuiltInTablesJson(), builtIn) << "the built-in rows stay";
    }
}

TEST_F(GameStoreTest, ValidRowsNextToARejectedOneAreTaken) {
    // One row without a value and one whose Id has the wrong type. Each is put ahead of a valid
    // row, so a rejection must not end the reading of the table.
    const char* badRows[] = {R"({"Key":0,"Value":null})", R"({"Key":0,"Value":{"Id":7}})"};
    for (const char* bad : badRows) {
        SCOPED_TRACE(bad);
        ResetAll();
        GameDataStorage::Activate();
        GameDataStorage::UpdateData(std::string(R"({"NetworkActivated":true,"MapsData":[)") + bad +
                                    R"(,{"Key":1,"Value":{"Id":"Map_1"}}]})");
        EXPECT_TRUE(GameDataStorage::Instance().NetworkActivated()) << "the record is taken";
        EXPECT_EQ(MapsDataConfig::GetMap(0)->Id, "Map_0");
        EXPECT_EQ(MapsDataConfig::GetMap(1)->Id, "Map_1");
    }
}

TEST_F(GameStoreTest, ResetMakesADefaultRecordOverTheLiveTables) {
    GameDataStorage::Activate();
    GameDataStorage::UpdateData(R"({"NetworkActivated":true,"MapsData":[{"Key":4,"Value":{"Id":"Map_4"}}]})");
    // Reset replaces the settings but takes the tables as they stand, so map 4 stays although the
    // new record's text never named it.
    GameDataStorage::Reset();
    EXPECT_FALSE(GameDataStorage::Instance().NetworkActivated());
    EXPECT_EQ(MapsDataConfig::GetMap(4)->Id, "Map_4") << "rows are never removed by a record";
    // The default record is written too, with its unstamped version 0.
    EXPECT_EQ(JsonValue::parse(DecodedFile("GameData.dat"))["Version"], 0);
}

TEST_F(GameStoreTest, UnreadableGameDataIsMovedAside) {
    WriteFile("GameData.dat", "eyJOZXR3b3JrQWN0aXZhdGVkIjp0cn");
    GameDataStorage::Activate();
    EXPECT_FALSE(GameDataStorage::Instance().NetworkActivated());
    // The unreadable file is kept under another name, so a later write of GameData.dat does not
    // destroy its content.
    EXPECT_TRUE(std::filesystem::exists(PathOf("GameData.dat.bad")));
    EXPECT_TRUE(Logged("GameData.dat is not a valid record"));
}

TEST_F(GameStoreTest, SecondActivationThrows) {
    GameDataStorage::Activate();
    // Caught by hand because the message is checked as well as the type; FAIL reports the case
    // where nothing is thrown.
    try {
        GameDataStorage::Activate();
        FAIL() << "expected a throw";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "DataStorage GameDataImp already activated");
    }
}

TEST_F(GameStoreTest, AccountValuesNeverReachTheLog) {
    GameDataStorage::Activate();
    const std::string key = "0123456789abcdef0123456789abcdef";
    GameDataStorage::UpdateData(R"({"TelvioProjectAPIKey":")" + key + R"(","androidAppId":"app-id-secret"})");
    EXPECT_EQ(GameDataStorage::Instance().TelvioProjectAPIKey(), key);
    // The text breaks off right after the key, where an error message that quotes its input would
    // be most likely to repeat it.
    EXPECT_THROW(GameDataStorage::UpdateData(R"({"TelvioProjectAPIKey":")" + key + R"(",)"), std::exception);
    // A record with the key and a rejected row: the rejection is logged, the key is not.
    logLines.clear();
    GameDataStorage::UpdateData(R"({"TelvioProjectAPIKey":")" + key + R"(","MapsData":[{"Key":0,"Value":null}]})");
    EXPECT_TRUE(Logged("rejected"));
    UpdateManager::Activate();
    // The closing brace is missing, so the refresh fails while parsing text that holds the key.
    // Here the failure ends up in the log and is not thrown to the caller.
    WriteFile("GameData.json", R"({"TelvioProjectAPIKey":")" + key + R"(","ScoreBoardMaxPlayers":"x")");
    UpdateManager::Instance()->ForceConfigurationUpdate();
    // The failed refresh reached the log: there were lines that could have leaked.
    EXPECT_TRUE(Logged("Update error"));
    for (const std::string& line : logLines) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        EXPECT_EQ(line.find("app-id-secret"), std::string::npos) << line;
    }
}

} // namespace
