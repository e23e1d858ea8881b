/*
 * Pins the JSON text format and the tolerant reading rules that stored records depend on. Small
 * record types list their members once in JsonMembers, and that one visitor serves both writing
 * and reading. The tests write such records, read texts into them and compare either members or
 * text. Many checks compare two serialized objects as strings, so they rest on the tests that pin
 * the exact text.
 */
#include "core/tools/Json.h"
#include "core/MobileSettings.h"
#include "core/PlayerControlsType.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Self is deduced, so the same JsonMembers accepts a const object when writing and a mutable one
// when reading.
struct Inner {
    int A = 1;
    std::string B = "b";
    bool operator==(const Inner&) const = default;
    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("A", self.A);
        v("B", self.B);
    }
};

struct Base {
    int BaseValue = 7;
    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("BaseValue", self.BaseValue);
    }
};

// The initializers are the defaults that the tests below expect, so changing one also changes the
// exact text in the first test.
struct Sample : Base {
    float F = 346.0F;
    PlayerControlsType Kind = PlayerControlsType::VirtualJoystick;
    std::vector<int> List{1, 2, 3};
    // A map with number keys is written as an array of Key/Value objects, while the string-keyed
    // map below becomes a plain object. Its keys "z" and "a" are out of alphabetical order to show
    // that insertion order is what gets written.
    OrderedMap<int, float> ByNumber{{10, 3.0F}, {20, 2.9F}};
    OrderedMap<std::string, int> ByText{{"z", 1}, {"a", 2}};
    std::unique_ptr<Inner> Nested = std::make_unique<Inner>();
    std::unique_ptr<Inner> Absent;
    DateTimeOffset When;

    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("F", self.F);
        v("Kind", self.Kind);
        v("List", self.List);
        v("ByNumber", self.ByNumber);
        v("ByText", self.ByText);
        v("Nested", self.Nested);
        v("Absent", self.Absent);
        v("When", self.When);
        // Called last so that the base members follow the derived ones in the text. Passing self
        // on keeps its constness, because the base deduces Self as well.
        Base::JsonMembers(self, v);
    }
};

TEST(JsonTest, WritesCompactTextOwnMembersFirst) {
    Sample sample;
    EXPECT_EQ(Json::Serialize(sample, false),
              R"({"F":346.0,"Kind":"VirtualJoystick","List":[1,2,3],"ByNumber":[{"Key":10,"Value":3.0},)"
              R"({"Key":20,"Value":2.9}],"ByText":{"z":1,"a":2},"Nested":{"A":1,"B":"b"},"Absent":null,)"
              R"("When":"0001-01-01T00:00:00.0000000+00:00","BaseValue":7})");
}

// 1.3F widened to double would print as 1.2999999523162842, so the digits have to be chosen for
// float precision. Whole numbers keep a ".0".
TEST(JsonTest, FloatsUseTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {346.0F, "346.0"}, {1.3F, "1.3"},   {0.66F, "0.66"},   {-626.0F, "-626.0"},     {0.0F, "0.0"},
        {-0.4F, "-0.4"},   {0.15F, "0.15"}, {1e-05F, "1e-05"}, {123456.7F, "123456.7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Json::Serialize(std::vector<float>{c.value}, false), std::string("[") + c.text + "]") << c.text;
        const auto back = Json::Deserialize<std::vector<float>>(Json::Serialize(std::vector<float>{c.value}, false));
        EXPECT_EQ(back.at(0), c.value) << c.text;
    }
}

// JSON has no literal for infinity or NaN, so null stands in for them. A number member that reads
// null keeps its constructor value, which is why both sizes come back as 346.
TEST(JsonTest, NonFiniteNumbersAreWrittenAsNullAndReadBackAsTheDefault) {
    MobileSettings settings;
    settings.FireJoystickSize = std::numeric_limits<float>::infinity();
    settings.MoveJoystickSize = std::numeric_limits<float>::quiet_NaN();
    std::string text;
    ASSERT_NO_THROW(text = Json::Serialize(settings, false));
    EXPECT_NE(text.find(R"("FireJoystickSize":null,"MoveJoystickSize":null)"), std::string::npos) << text;
    EXPECT_EQ(Json::Serialize(std::vector<double>{-std::numeric_limits<double>::infinity()}, false), "[null]");
    const MobileSettings back = Json::Deserialize<MobileSettings>(text);
    EXPECT_EQ(back.FireJoystickSize, 346.0F);
    EXPECT_EQ(back.MoveJoystickSize, 346.0F);
}

// Numbers that do not fit their member keep the member's value, each with one log line.
TEST(JsonTest, NumbersBeyondTheirTypeKeepTheDefault) {
    // The largest float is about 3.4e38, so 1e39 does not fit. 4294967296 is 2 to the power 32:
    // cut down to 32 bits it would become 0, and the comparison with the default 7 would show it.
    struct Case {
        const char* text;
        const char* member;
    };
    const Case cases[] = {
        {R"({"F":1e39})", "F"},
        {R"({"F":-3.5e38})", "F"},
        {R"({"F":null})", "F"},
        {R"({"BaseValue":4294967296})", "BaseValue"},
        {R"({"BaseValue":-1e300})", "BaseValue"},
        {R"({"Nested":{"A":1e20}})", "A"},
    };
    engine::Log::SetEchoToStderr(false);
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        const int sink =
            engine::Log::AddSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
        Sample sample;
        EXPECT_NO_THROW(Json::DeserializeInto(c.text, sample)) << c.text;
        // The sink refers to the local vector, so it has to go before the fatal assertion below
        // can leave the function.
        engine::Log::RemoveSink(sink);
        EXPECT_EQ(Json::Serialize(sample, false), Json::Serialize(Sample{}, false)) << c.text;
        ASSERT_EQ(lines.size(), 1U) << c.text;
        EXPECT_EQ(lines[0], std::string("Stored value of \"") + c.member +
                                "\" is not finite or out of range; the default is kept");
    }
    engine::Log::SetEchoToStderr(true);
}

TEST(JsonTest, ReadsIntoExistingObjects) {
    Sample sample;
    Json::DeserializeInto(R"({"List":[9],"ByNumber":[{"Key":20,"Value":5.5},{"Key":5,"Value":1.0}],)"
                          R"("ByText":{"b":3},"Nested":{"B":"x"},"Unknown":{"deep":[1]},"BaseValue":8})",
                          sample);
    // Lists are overwritten by index: [9] replaces element 0 of {1, 2, 3} and the tail stays.
    EXPECT_EQ(sample.List, (std::vector<int>{9, 2, 3}));
    ASSERT_EQ(sample.ByNumber.size(), 3U);
    EXPECT_EQ(*sample.ByNumber.Find(10), 3.0F);
    // Key 20 exists, so its value is replaced in place. Key 5 is new and goes last, although it is
    // the smallest.
    EXPECT_EQ(*sample.ByNumber.Find(20), 5.5F);
    EXPECT_EQ(sample.ByNumber.begin()->first, 10) << "insertion order kept, new keys appended";
    EXPECT_EQ((sample.ByText.end() - 1)->first, "b");
    ASSERT_TRUE(sample.Nested);
    EXPECT_EQ(*sample.Nested, (Inner{1, "x"})) << "a member missing from the text keeps its value";
    EXPECT_EQ(sample.F, 346.0F);
    EXPECT_EQ(sample.BaseValue, 8);
}

// With five values for three existing elements, the first three are replaced and 7 and 8 are
// appended.
TEST(JsonTest, ListsGrowByAppending) {
    Sample sample;
    Json::DeserializeInto(R"({"List":[4,5,6,7,8]})", sample);
    EXPECT_EQ(sample.List, (std::vector<int>{4, 5, 6, 7, 8}));
}

// Null empties the pointer. An object read into an empty pointer creates an Inner first, so B,
// which the text does not mention, has its constructor value "b".
TEST(JsonTest, NullReplacesAnObjectAndAnObjectReplacesNull) {
    Sample sample;
    Json::DeserializeInto(R"({"Nested":null,"Absent":{"A":3}})", sample);
    EXPECT_FALSE(sample.Nested);
    ASSERT_TRUE(sample.Absent);
    EXPECT_EQ(*sample.Absent, (Inner{3, "b"}));
}

// Names match whatever their case, and a number selects the enumerator by value, here 2 for
// Gamepad.
TEST(JsonTest, EnumerationsByNameOrNumber) {
    Sample sample;
    Json::DeserializeInto(R"({"Kind":"KeyboardAndMouse"})", sample);
    EXPECT_EQ(sample.Kind, PlayerControlsType::KeyboardAndMouse);
    Json::DeserializeInto(R"({"Kind":2})", sample);
    EXPECT_EQ(sample.Kind, PlayerControlsType::Gamepad);
    Json::DeserializeInto(R"({"Kind":"virtualjoystick"})", sample);
    EXPECT_EQ(sample.Kind, PlayerControlsType::VirtualJoystick);
    Json::DeserializeInto(R"({"Kind":"Joystick"})", sample);
    EXPECT_EQ(sample.Kind, PlayerControlsType::VirtualJoystick) << "an unknown name keeps the value";
}

// Without an object at the top level there are no members to fall back on one by one, so the whole
// read fails with JsonException.
TEST(JsonTest, TextsThatAreNoObjectThrow) {
    for (const char* text : {"", "{", "[1]", "5", "\"x\""}) {
        Sample sample;
        EXPECT_THROW(Json::DeserializeInto(text, sample), JsonException) << text;
    }
}

// A member that cannot be read keeps its value and the others are still read.
TEST(JsonTest, OneBadMemberKeepsItsDefaultAndTheRestIsRead) {
    // The bad member stands before Kind, so a reader that gave up at the first problem would leave
    // Kind at VirtualJoystick. For [4,"five"] the list must stay {1, 2, 3}: the valid 4 is not
    // kept either.
    const char* members[] = {
        R"("F":"x")",
        R"("List":{})",
        R"("List":[4,"five"])",
        R"("Nested":[1])",
        R"("When":"2020-13-01T00:00:00.0000000+00:00")",
        R"("BaseValue":1.5)",
        R"("ByNumber":[{"Value":1.0}])",
        R"("BaseValue":null)",
    };
    Sample expected;
    expected.Kind = PlayerControlsType::Gamepad;
    for (const char* member : members) {
        SCOPED_TRACE(member);
        Sample sample;
        Json::DeserializeInto(std::string("{") + member + R"(,"Kind":"Gamepad"})", sample);
        EXPECT_EQ(Json::Serialize(sample, false), Json::Serialize(expected, false));
    }
}

TEST(JsonTest, EmptyObjectGivesConstructorDefaults) {
    const MobileSettings settings = Json::Deserialize<MobileSettings>("{}");
    EXPECT_EQ(Json::Serialize(settings, false), Json::Serialize(MobileSettings{}, false));
    // The comparison above would still pass if both sides changed together; this one fixes the
    // default values themselves.
    EXPECT_EQ(Json::Serialize(settings, false),
              R"({"IsLeftHandControl":false,"AbilityButtonPosition":{"X":-626.0,"Y":-240.0},)"
              R"("FireJoystickSize":346.0,"MoveJoystickSize":346.0,"CameraTideDistance":0.0})");
}

TEST(JsonTest, Base64AndPlainTextReadTheSame) {
    MobileSettings settings;
    settings.IsLeftHandControl = true;
    settings.FireJoystickSize = 1.3F;
    const std::string plain = Json::Serialize(settings, false);
    const std::string encoded = Json::Serialize(settings, true);
    EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // Deserialize is not told which form it gets. A plain object begins with a brace, which the
    // Base64 alphabet lacks.
    EXPECT_EQ(Json::Serialize(Json::Deserialize<MobileSettings>(encoded), false), plain);
    EXPECT_EQ(Json::Serialize(Json::Deserialize<MobileSettings>(plain), false), plain);
}

TEST(JsonTest, Base64Encoding) {
    struct Case {
        const char* text;
        const char* base64;
    };
    // Lengths of one, two and three bytes cover both paddings and none. The last text is one
    // character in two UTF-8 bytes, so the encoding works on bytes.
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"fooba", "Zm9vYmE="},
                          {"foobar", "Zm9vYmFy"},
                          {"\xC3\xA9", "w6k="}};
    for (const Case& c : cases) {
        EXPECT_EQ(Json::EncodeString(c.text), c.base64);
        EXPECT_EQ(Json::DecodeString(c.base64), c.text);
    }
    EXPECT_EQ(Json::DecodeString("Zm9v\r\nYmFy"), "foobar");
    // "Zh==" has a valid length and padding, but "h" is 33, binary 100001, and its low four bits
    // belong to no byte. They must be zero, as in "Zg==", so each text has one accepted encoding.
    for (const char* bad : {"Zm9", "Zm9v!", "Z===", "{}", "Zh=="}) {
        EXPECT_THROW(Json::DecodeString(bad), JsonException) << bad;
    }
}

TEST(JsonTest, ParseErrorsDoNotQuoteTheText) {
    try {
        // The value string is never closed, so parsing fails inside it, where an error message
        // would be likeliest to quote the input.
        Json::ParseText(R"({"TelvioProjectAPIKey":"0123abcd)");
        FAIL() << "expected a parse error";
    } catch (const JsonException& e) {
        EXPECT_EQ(std::string(e.what()).find("0123abcd"), std::string::npos) << e.what();
    }
}

} // namespace

#include "core/SVector2.h"

namespace {

// 1.5 and -2.0 are exact in binary, so plain equality is enough here.
TEST(SVector2Test, ConvertsAndStores) {
    const SVector2 v(engine::Vector2(1.5F, -2.0F));
    EXPECT_EQ(v.GetVector2().x, 1.5F);
    EXPECT_EQ(v.GetVector2().y, -2.0F);
    EXPECT_EQ(Json::Serialize(v, false), R"({"X":1.5,"Y":-2.0})");
}

} // namespace
