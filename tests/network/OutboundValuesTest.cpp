// What this client sends never carries a number that is not finite, nor a -0.0: a bug that
// computes NaN or an infinity must not stretch or break the other clients' battles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "network/ContentWriter.h"
#include "network/records/ArmoryObjectData.h"
#include "network/records/ArmoryObjectState.h"
#include "network/records/PlayerRespawnData.h"
#include "network/records/PlayerStateData.h"
#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"

namespace {

constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

bool Sane(float value) { return std::isfinite(value) && !(value == 0.0F && std::signbit(value)); }

// Every float of the decoded content, embedded messages included.
void Floats(const google::protobuf::Message& message, std::vector<float>& out) {
    const auto* reflection = message.GetReflection();
    std::vector<const google::protobuf::FieldDescriptor*> fields;
    // ListFields yields just the fields that are present, so a float the encoder left out adds
    // nothing to the list. Working through reflection means a float field added to the schema
    // later is checked without changing this test.
    reflection->ListFields(message, &fields);
    for (const auto* field : fields) {
        if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_FLOAT) {
            if (field->is_repeated()) {
                for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                    out.push_back(reflection->GetRepeatedFloat(message, field, i));
                }
            } else {
                out.push_back(reflection->GetFloat(message, field));
            }
        } else if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) {
            if (field->is_repeated()) {
                for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                    // Recursion reaches floats at any depth, such as a coordinate inside the
                    // position inside the transform of one state in a pack.
                    Floats(reflection->GetRepeatedMessage(message, field, i), out);
                }
            } else {
                Floats(reflection->GetMessage(message, field), out);
            }
        }
    }
}

// One bad value and the name that becomes the suffix of the test's name.
struct Case {
    const char* name;
    float bad;
};

class OutboundValuesTest : public ::testing::TestWithParam<Case> {};

TEST_P(OutboundValuesTest, EveryRecordKindWritesOnlyFiniteNumbers) {
    // A local copy that each lambda below captures by value.
    const float bad = GetParam().bad;
    struct Kind {
        const char* name;
        std::function<std::string()> encode;
    };
    // Each entry builds its record through the record's own setters and returns the encoded bytes.
    // A new kind of record with floats needs an entry here to be covered.
    const std::vector<Kind> kinds = {
        {"state pack",
         [bad] {
             PlayerStateData state;
             state.SetId(ObjectId(5, 1));
             state.SetTransformData({bad, bad}, bad, bad);
             StatsMap stats;
             stats.Set(CharacteristicType::PLAYER_MaxHealths, bad);
             stats.Set(CharacteristicType::PLAYER_MovementSpeed, bad);
             state.SetStatsData(stats);
             // Set separately from SetStatsData above, so that the bad value also enters through
             // the setter for a single stat.
             state.StatsData().SetActualStat(CharacteristicType::PLAYER_CurrentHealths, bad);
             // This kind is written by ContentWriter, while the other three go through
             // WireRules::Encode. Both writers therefore have to keep the rule.
             return ContentWriter::PlayersStatePack({&state});
         }},
        {"shot",
         [bad] {
             ArmoryObjectData shot;
             shot.SetStartPosition({bad, bad});
             shot.SetDirection({bad, bad});
             StatsMap stats;
             stats.Set(CharacteristicType::ARMORY_Power, bad);
             shot.SetStatsData(stats);
             ClientProtocolMessage content;
             *content.mutable_u_armory_object_data() = shot.UData();
             return WireRules::Encode(content);
         }},
        {"end",
         [bad] {
             ArmoryObjectState end;
             end.SetIntersectPoint({bad, bad});
             ClientProtocolMessage content;
             *content.mutable_u_armory_object_state() = end.UData();
             return WireRules::Encode(content);
         }},
        {"respawn",
         [bad] {
             PlayerRespawnData respawn;
             respawn.SetTransformData({bad, bad}, bad, bad);
             ClientProtocolMessage content;
             *content.mutable_u_player_respawn_data() = respawn.UData();
             return WireRules::Encode(content);
         }},
    };
    for (const Kind& kind : kinds) {
        ClientProtocolMessage decoded;
        // The check is made on decoded bytes, not on the records: a record may hold the bad value
        // as long as it does not reach the wire. ASSERT stops here on a failed decode, because an
        // empty message would pass the loop below.
        ASSERT_TRUE(WireRules::Decode(kind.encode(), decoded)) << kind.name;
        std::vector<float> values;
        Floats(decoded, values);
        for (float value : values) {
            EXPECT_TRUE(Sane(value)) << kind.name << " wrote " << value;
        }
    }
}

// The last argument takes the test name from the case. GoogleTest accepts only letters, digits and
// underscores there, hence "MinusInfinity" and not "-Inf".
INSTANTIATE_TEST_SUITE_P(Values, OutboundValuesTest,
                         ::testing::Values(Case{"NaN", Nan}, Case{"PlusInfinity", Inf}, Case{"MinusInfinity", -Inf},
                                           Case{"NegativeZero", -0.0F}),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
