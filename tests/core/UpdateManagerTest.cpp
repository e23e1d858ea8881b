/*
 * Tests how UpdateManager compares the game's version with remote values and how it brings a
 * configuration file into GameDataStorage. Remote values come from RemoteSettings, set directly,
 * by argument or from a file in the data folder. Activation applies GameData.json to the storage,
 * which saves the result as GameData.dat, and the tests read that file back to see what was
 * stored. Files and game flags must therefore be in place before UpdateManager::Activate is
 * called.
 */
#include "StoreTestSupport.h"

#include <sys/stat.h>

namespace {

class UpdateManagerTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The storage is activated before any UpdateManager, since the manager writes the
        // configuration into it.
        GameDataStorage::Activate();
    }

    // Replaces the test mode that the base fixture turns on, in which remote values are ignored.
    void BindGame(bool testMode, int version) {
        Game::IsTestMode = testMode;
        Game::Version = version;
    }
};

TEST_F(UpdateManagerTest, VersionCheckTable) {
    struct Case {
        const char* name;
        bool testMode;
        int version;
        std::vector<std::pair<const char*, int>> remote;
        UpdateType expected;
    };
    // A minimal version above the game's gives Hard and outranks the actual version. Otherwise an
    // actual version that differs in either direction gives Soft, so game 2 with actual 1 is Soft
    // too. With game 1, minimal 1 and actual 2, the minimal version is met and the result is Soft.
    const Case cases[] = {
        {"test mode ignores remote values", true, 0, {{"ActualVersion", 1}, {"MinimalVersion", 5}}, UpdateType::Actual},
        {"no remote values", false, 0, {}, UpdateType::Actual},
        {"same actual version", false, 3, {{"ActualVersion", 3}, {"MinimalVersion", 2}}, UpdateType::Actual},
        {"newer actual version", false, 0, {{"ActualVersion", 1}}, UpdateType::Soft},
        {"older actual version", false, 2, {{"ActualVersion", 1}}, UpdateType::Soft},
        {"minimal above the game", false, 0, {{"MinimalVersion", 1}}, UpdateType::Hard},
        {"minimal above, actual current", false, 0, {{"ActualVersion", 0}, {"MinimalVersion", 1}}, UpdateType::Hard},
        {"minimal equal", false, 1, {{"ActualVersion", 2}, {"MinimalVersion", 1}}, UpdateType::Soft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Remote values are global, so those of the case before are cleared first.
        RemoteSettings::Clear();
        BindGame(c.testMode, c.version);
        for (const auto& [name, value] : c.remote) {
            RemoteSettings::Set(name, value);
        }
        UpdateManager::Activate();
        UpdateManager& manager = *UpdateManager::Instance();
        // Each pass activates again and expects a manager that has not checked anything yet.
        EXPECT_EQ(manager.UpdateState(), UpdateType::None);
        int calls = 0;
        manager.Subscribe(this, [&] { ++calls; });
        manager.CheckGameUpdates();
        EXPECT_EQ(manager.UpdateState(), c.expected);
        // One call comes from subscribing and one from the check, even when the result is Actual.
        EXPECT_EQ(calls, 2);
    }
}

TEST_F(UpdateManagerTest, RemoteValuesComeFromTheDataFolderFileAndFlagsWin) {
    BindGame(false, 0);
    // Written before activation. The text value of "Other" must not stop the two numbers beside it
    // from being read.
    WriteFile("RemoteSettings.json", R"({"ActualVersion":1,"ConfigurationVersion":7,"Other":"x"})");
    UpdateManager::Activate();
    UpdateManager::Instance()->CheckGameUpdates();
    EXPECT_EQ(UpdateManager::Instance()->UpdateState(), UpdateType::Soft);
    EXPECT_EQ(UpdateManager::Instance()->ConfigurationVersion(), 7);
    // The file still says 1, but the argument says 0, which equals the game's version, so the
    // state goes back from Soft to Actual.
    EXPECT_TRUE(RemoteSettings::SetFromArgument("ActualVersion=0"));
    UpdateManager::Instance()->CheckGameUpdates();
    EXPECT_EQ(UpdateManager::Instance()->UpdateState(), UpdateType::Actual);
}

TEST(RemoteSettingsTest, ArgumentForms) {
    // This test runs without the fixture, so it clears the global values itself at both ends.
    RemoteSettings::Clear();
    EXPECT_TRUE(RemoteSettings::SetFromArgument("MinimalVersion=-3"));
    EXPECT_EQ(RemoteSettings::Get("MinimalVersion", 0), -3);
    // The refused forms are: no equals sign, no name, no value, trailing characters after the
    // number, and a number too large for a 32-bit int.
    for (const char* bad : {"MinimalVersion", "=1", "MinimalVersion=", "MinimalVersion=1x", "A=99999999999"}) {
        EXPECT_FALSE(RemoteSettings::SetFromArgument(bad)) << bad;
    }
    EXPECT_EQ(RemoteSettings::Get("Missing", 42), 42);
    RemoteSettings::Clear();
}

TEST_F(UpdateManagerTest, ConfigurationFileIsAppliedAtActivation) {
    WriteFile("GameData.json", R"({"NetworkActivated":true})");
    UpdateManager::Activate();
    EXPECT_TRUE(GameDataStorage::Instance().NetworkActivated());
    const JsonValue stored = JsonValue::parse(DecodedFile("GameData.dat"));
    EXPECT_EQ(stored["NetworkActivated"], true);
    EXPECT_EQ(stored["Version"], 2);
    // The file names a single member, so these tables do not come from it. The counts follow the
    // built-in tables and have to change along with them.
    EXPECT_EQ(stored["BodiesData"].size(), 7U);
    EXPECT_EQ(stored["ArmoryData"].size(), 12U);
    EXPECT_EQ(stored["ModifiersData"].size(), 15U);
    EXPECT_EQ(stored["EvolutionData"].size(), 2U);
    EXPECT_EQ(stored["MapsData"].size(), 1U);
    EXPECT_EQ(stored["AiData"].size(), 7U);
    EXPECT_EQ(stored["ScoreBoardMaxPlayers"], 4);
}

TEST_F(UpdateManagerTest, BrokenConfigurationLogsAndChangesNothing) {
    // The text breaks off inside "true", so parsing fails before anything is applied. The setting
    // stays false and no GameData.dat appears.
    WriteFile("GameData.json", R"({"NetworkActivated":tru)");
    UpdateManager::Activate();
    EXPECT_TRUE(Logged("Update error"));
    EXPECT_FALSE(GameDataStorage::Instance().NetworkActivated());
    EXPECT_FALSE(std::filesystem::exists(PathOf("GameData.dat")));
}

// Files that are not regular are refused at once, with what happened.
TEST_F(UpdateManagerTest, SpecialConfigurationFilesAreSkippedWithoutWaiting) {
    // Opening a named pipe for reading normally waits for a writer, and /dev/zero never ends, so
    // reading either one would hang the test. The second is reached through a link, which shows
    // that the type of the target counts.
    ASSERT_EQ(::mkfifo(PathOf("GameData.json").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", PathOf("RemoteSettings.json"));
    BindGame(false, 3);
    UpdateManager::Activate();
    UpdateManager::Instance()->CheckGameUpdates();
    EXPECT_TRUE(
        Logged("Configuration GameData.json cannot be read (not a regular file); the stored game settings stay"));
    EXPECT_TRUE(Logged("Remote settings RemoteSettings.json ignored: cannot be read (not a regular file)"));
    // The refusal has its own message and must not also go through the path for broken
    // configurations.
    EXPECT_FALSE(Logged("Update error"));
    EXPECT_FALSE(std::filesystem::exists(PathOf("GameData.dat")));
}

TEST_F(UpdateManagerTest, NoConfigurationFileIsSilent) {
    UpdateManager::Activate();
    // A missing file is a normal state: nothing is logged and nothing is stored.
    EXPECT_TRUE(logLines.empty());
    EXPECT_FALSE(std::filesystem::exists(PathOf("GameData.dat")));
}

TEST_F(UpdateManagerTest, EditorSkipsTheRefresh) {
    // In the editor, activation leaves the configuration file alone. ForceConfigurationUpdate
    // applies it regardless, as the last check shows.
    engine::Application::SetEditor(true);
    WriteFile("GameData.json", R"({"NetworkActivated":true})");
    UpdateManager::Activate();
    EXPECT_FALSE(GameDataStorage::Instance().NetworkActivated());
    UpdateManager::Instance()->ForceConfigurationUpdate();
    EXPECT_TRUE(GameDataStorage::Instance().NetworkActivated());
}

TEST_F(UpdateManagerTest, CreatedConfigurationReadsBackEqual) {
    // Changes both a table and a setting, so the written config can show which source each comes
    // from: the added map is in it, but the 9 is not.
    GameDataStorage::UpdateData(R"({"MapsData":[{"Key":2,"Value":{"Id":"Map_2"}}],"ScoreBoardMaxPlayers":9})");
    UpdateManager::CreateConfig();
    const std::string written = ReadFile("GameData.json");
    ASSERT_EQ(written.back(), '\n');
    // The config is one line, with its single line break at the very end.
    EXPECT_EQ(written.find('\n'), written.size() - 1);
    EXPECT_TRUE(Logged("data saved at:" + PathOf("GameData.json").string()));
    const JsonValue config = JsonValue::parse(written);
    EXPECT_EQ(config["ScoreBoardMaxPlayers"], 4) << "the settings are the defaults";
    EXPECT_EQ(config["MapsData"].size(), 2U) << "the tables are the live ones";

    // Removes the stored file so that what is read below must come from the new activation. The
    // flush inside ReadFile has already finished earlier writes, so none of them brings it back.
    std::filesystem::remove(PathOf("GameData.dat"));
    UpdateManager::Activate();
    const JsonValue stored = JsonValue::parse(DecodedFile("GameData.dat"));
    for (auto it = config.begin(); it != config.end(); ++it) {
        // The version and date members describe the stored record itself and need not match the
        // config, so they are left out. Everything else must come back unchanged.
        if (it.key() != "Version" && it.key() != "SinceVersion" && it.key() != "SinceDate" &&
            it.key() != "ChangeDate") {
            EXPECT_EQ(stored[it.key()], it.value()) << it.key();
        }
    }
}

TEST_F(UpdateManagerTest, ConfigurationUpdateOnlyWhenTheVersionDiffers) {
    BindGame(false, 0);
    RemoteSettings::Set("ConfigurationVersion", 0);
    // Editor mode keeps activation from applying a file, which leaves the work to
    // CheckConfigurationUpdates.
    engine::Application::SetEditor(true);
    UpdateManager::Activate();
    UpdateManager::Instance()->CheckGameUpdates();
    WriteFile("GameData.json", R"({"NetworkActivated":true,"ConfigurationVersion":3})");
    UpdateManager::Instance()->CheckConfigurationUpdates();
    // The file already carries version 3, but the remote value is still 0 and equals the current
    // one, so the file is not applied.
    EXPECT_FALSE(GameDataStorage::Instance().NetworkActivated());
    RemoteSettings::Set("ConfigurationVersion", 3);
    // The changed remote value is taken through CheckGameUpdates first; then 3 differs from 0 and
    // the configuration check applies the file.
    UpdateManager::Instance()->CheckGameUpdates();
    UpdateManager::Instance()->CheckConfigurationUpdates();
    EXPECT_TRUE(GameDataStorage::Instance().NetworkActivated());
}

TEST_F(UpdateManagerTest, ServerUrlIsTheLocalFile) {
    // The path is absolute, so the result has three slashes after "file:".
    EXPECT_EQ(UpdateManager::ServerUrlPlath(), "file://" + PathOf("GameData.json").string());
}

} // namespace
