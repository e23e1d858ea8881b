#include "StoreTestSupport.h"

#include "core/ValueRanges.h"

#include <cmath>
#include <set>
#include <sstream>

namespace {

// The range key of a JSON pointer: its names joined by ".", list positions and "Value" levels
// left out.
std::string KeyOf(const JsonValue::json_pointer& pointer) {
    std::string key;
    std::stringstream parts(pointer.to_string());
    for (std::string part; std::getline(parts, part, '/');) {
        if (part.empty() || part == "Value" || std::isdigit(static_cast<unsigned char>(part[0])) != 0) {
            continue;
        }
        key += (key.empty() ? "" : ".") + part;
    }
    return key;
}

// The record's stamps, set by the store whatever the text says.
bool IsStamp(const std::string& key) {
    return key == "SinceDate" || key == "ChangeDate" || key == "Version" || key == "SinceVersion";
}

// Every leaf of a value tree with its pointer, the first leaf of each key only.
void Leaves(const JsonValue& value, const JsonValue::json_pointer& at, std::set<std::string>& seen,
            std::vector<JsonValue::json_pointer>& out) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            Leaves(it.value(), at / it.key(), seen, out);
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            Leaves(value[i], at / i, seen, out);
        }
    } else if (IsStamp(KeyOf(at))) {
        return;
    } else if (seen.insert(KeyOf(at)).second) {
        out.push_back(at);
    }
}

struct Probe {
    const char* name;
    JsonValue value;
};

const Probe Probes[] = {
    {"zero", 0},       {"negative", -1e9},     {"huge", 1e30},
    {"fraction", 0.5}, {"NaN as text", "NaN"}, {"wrong type", JsonValue::array({"x"})},
};

class ValueRangesTest : public StoreTest {
protected:
    // Feeds each probe to every leaf of a record's text (read back by `read`) and checks that the
    // value read is inside its key's range or is its default, that a change is named in the log,
    // and that no other value changed.
    template <class Read>
    void FeedEveryKey(const JsonValue& defaults, const Read& read);
};

template <class Read>
void ValueRangesTest::FeedEveryKey(const JsonValue& defaults, const Read& read) {
    std::set<std::string> seen;
    std::vector<JsonValue::json_pointer> leaves;
    Leaves(defaults, JsonValue::json_pointer(), seen, leaves);
    for (const JsonValue::json_pointer& leaf : leaves) {
        const std::string key = KeyOf(leaf);
        const JsonValue& original = defaults.at(leaf);
        if (original.is_number() && key != "Key") {
            EXPECT_NE(ValueRanges::Find(key), nullptr) << key << " has no range";
        }
        for (const Probe& probe : Probes) {
            SCOPED_TRACE(key + " = " + probe.name);
            JsonValue text = defaults;
            text[leaf] = probe.value;
            {
                std::lock_guard lock(logMutex);
                logLines.clear();
            }
            JsonValue back;
            ASSERT_NO_THROW(back = read(text.dump()));
            const JsonValue& got = back.at(leaf);
            // A text where a text belongs is taken; an enumeration stored by name also takes its
            // number and is written back by name.
            const bool taken =
                (original.is_string() && probe.value.is_string()) || (probe.value.is_number() && got.is_string());
            if (got != probe.value && !taken) {
                // The value's name, or for a rejected row its table's.
                EXPECT_TRUE(Logged(key.substr(key.rfind('.') + 1)) || Logged(" of " + key.substr(0, key.find('.'))))
                    << "the change is named in the log";
            }
            if (const ValueRange* range = ValueRanges::Find(key); range != nullptr && got.is_number()) {
                const double v = got.get<double>();
                EXPECT_TRUE((v >= range->min && v <= range->max) || got == original) << got;
            } else if (!original.is_number() && !taken) {
                EXPECT_EQ(got, original) << "a value of the wrong type keeps the default";
            }
            back[leaf] = original;
            JsonValue expected = defaults;
            // Stamps move on every read of a game-settings record.
            for (const char* stamp : {"SinceDate", "ChangeDate", "Version", "SinceVersion"}) {
                back.erase(stamp);
                expected.erase(stamp);
            }
            if (leaf.to_string().find('/', 1) == std::string::npos) {
                EXPECT_EQ(back, expected) << "no other value changed";
            }
        }
    }
}

TEST_F(ValueRangesTest, EveryGameSettingsKeyTakesOnlyValuesInItsRange) {
    const JsonValue defaults = JsonValue::parse(Json::Serialize(GameDataImp{}, false));
    FeedEveryKey(defaults, [](const std::string& text) {
        ResetAll();
        GameDataImp record;
        record.DetachTables();
        Json::DeserializeInto(text, record);
        return JsonValue::parse(Json::Serialize(record, false));
    });
}

TEST_F(ValueRangesTest, EveryUserKeyTakesOnlyValuesInItsRange) {
    const JsonValue defaults = JsonValue::parse(Json::Serialize(UserDataImp{}, false));
    FeedEveryKey(defaults, [](const std::string& text) {
        UserDataImp record;
        Json::DeserializeInto(text, record);
        return JsonValue::parse(Json::Serialize(record, false));
    });
}

// The values that stopped the game: a ray of zero length, boards of millions of rows, a life bar
// of millions of pieces, an int overflow, nonsense kinds and key codes.
TEST_F(ValueRangesTest, ValuesThatBrokeTheGameAreBroughtIntoRange) {
    GameDataStorage::Activate();
    GameDataStorage::UpdateData(
        R"({"ScoreBoardMaxPlayers":2147483647,"LogsBoardMaxMessages":100000,)"
        R"("ArmoryData":[{"Key":0,"Value":{"ArmoryFireType":99,"ActualStats":{"ARMORY_Range":1e-7,)"
        R"("ARMORY_ReloadTime":0,"ARMORY_Power":-50,"ARMORY_EmittersCount":1e30}}}],)"
        R"("BodiesData":[{"Key":1,"Value":{"ArmoriesId":[2,6],"stats":{"PLAYER_MaxHealths":2147483647,)"
        R"("PLAYER_MovementSpeed":-3}}}]})");
    const IGameData& data = GameDataStorage::Instance();
    EXPECT_LE(data.ScoreBoardMaxPlayers(), 20);
    EXPECT_LE(data.LogsBoardMaxMessages(), 20);
    const auto armory = ArmoryDataConfig::GetStats(0);
    ASSERT_NE(armory, nullptr);
    EXPECT_EQ(armory->ArmoryFireType, 0);
    EXPECT_GE(armory->GetStat(CharacteristicType::ARMORY_Range), 0.1F);
    EXPECT_GT(armory->GetStat(CharacteristicType::ARMORY_ReloadTime), 0.0F);
    EXPECT_GE(armory->GetStat(CharacteristicType::ARMORY_Power), 0.0F);
    EXPECT_LE(armory->GetStat(CharacteristicType::ARMORY_EmittersCount), 64.0F);
    const auto body = BodiesDataConfig::GetStats(BodyType::Armored);
    ASSERT_NE(body, nullptr);
    EXPECT_LE(*body->stats.Find(CharacteristicType::PLAYER_MaxHealths), 100000.0F);
    EXPECT_GT(*body->stats.Find(CharacteristicType::PLAYER_MovementSpeed), 0.0F);
    EXPECT_TRUE(Logged("\"ScoreBoardMaxPlayers\" is outside [1, 20]; clamped to 20"));
    EXPECT_TRUE(Logged("\"ArmoryData.ArmoryFireType\" is outside [0, 1]; the default 0 is kept"));

    UserDataStorage::Activate();
    UserDataImp user;
    Json::DeserializeInto(R"({"Nickname":"Ann","Language":"Klingon","PlayerControlsType":5,)"
                          R"("KeyboardAndMouseSettings":{"KeyUp":-1,"KeyDown":98},)"
                          R"("MobileSettings":{"FireJoystickSize":2147483648,"MoveJoystickSize":300}})",
                          user);
    EXPECT_EQ(user.Nickname(), "Ann");
    EXPECT_EQ(user.Language(), LanguageType::None);
    EXPECT_EQ(user.PlayerControlsType(), PlayerControlsType::None);
    EXPECT_EQ(user.KeyboardAndMouseSettings()->KeyUp, 119);
    EXPECT_EQ(user.KeyboardAndMouseSettings()->KeyDown, 98);
    EXPECT_EQ(user.MobileSettings()->FireJoystickSize, 1000.0F);
    EXPECT_EQ(user.MobileSettings()->MoveJoystickSize, 300.0F);
    EXPECT_TRUE(Logged("\"Language\" cannot be read (unknown name"));
}

// A stored user record with one bad field keeps the rest: nickname, settings and tutorials.
TEST_F(ValueRangesTest, UserRecordWithOneBadFieldKeepsTheRest) {
    WriteFile("UserData.dat", R"({"Nickname":"Ann","Language":"Klingon","IsMusicMute":true,)"
                              R"("CompleteTutorialsRaw":["TutorialPlay"]})");
    UserDataStorage::Activate();
    EXPECT_EQ(UserDataStorage::Instance().Nickname(), "Ann");
    EXPECT_TRUE(UserDataStorage::Instance().IsMusicMute());
    ASSERT_EQ(UserDataStorage::Instance().CompleteTutorials().size(), 1U);
    EXPECT_EQ(UserDataStorage::Instance().Language(), LanguageType::None);
    EXPECT_FALSE(std::filesystem::exists(PathOf("UserData.dat.bad")));
}

TEST(ValueRangesTableTest, EachKeyIsListedOnceAndNotANumberTakesTheFallback) {
    for (const ValueRange& range : ValueRanges::All()) {
        EXPECT_LE(range.min, range.max) << range.key;
        EXPECT_EQ(ValueRanges::Find(range.key), &range) << "listed once: " << range.key;
    }
    EXPECT_EQ(ValueRanges::Find("BodiesData.stats.PLAYER_MaxArmour"), ValueRanges::Find("BodiesData.stats"));
    EXPECT_EQ(ValueRanges::Find("NoSuchKey"), nullptr);
    double nan = std::nan("");
    EXPECT_FALSE(ValueRanges::Apply("ScoreBoardMaxPlayers", nan, 4.0));
    EXPECT_EQ(nan, 4.0);
}

} // namespace
