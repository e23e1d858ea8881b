/*
 * Checks WireRules against hand-written hex, covering the lobby and room messages as well as the
 * in-battle schema. Most tests are tables: a loop takes each row, builds or decodes a message, and
 * compares bytes as hex text so that a failure prints readably. Encoding is compared with literal
 * bytes or with what plain protobuf writes for +0.0, and decoding is checked through the fields
 * read back and often through the bytes written again. Hex literals that stand for whole frames
 * start with a two-byte length, while the other literals are bare message bodies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "network/ServerLink.h"
#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"
#include "tests/network/NetTestSupport.h"
#include "tests/support/Utf8Cases.h"

using nettest::Framed;
using nettest::Hex;
using nettest::ToHex;

namespace {

// userId is field 1, so Room(5) puts 08 05 at the front of the body. Room(0) adds no bytes,
// because a zero userId is not written.
messages::GameRoomMessage Room(int userId) {
    messages::GameRoomMessage message;
    message.set_userid(userId);
    return message;
}

// One room message and the whole frame it must become. The first two bytes of the frame are the
// body length, high byte first: 00 04 stands before the four bytes 08 05 10 01.
struct FrameCase {
    const char* name;
    std::function<messages::GameRoomMessage()> build;
    const char* frame;
};

} // namespace

// Every room frame example, encoded byte for byte and decoded back to the same message.
TEST(MessagesWireTest, RoomFrameExamples) {
    const std::vector<FrameCase> cases = {
        {"SyncRequest command",
         [] {
             auto m = Room(5);
             m.set_command(messages::SyncRequest);
             return m;
         },
         "00 04 08 05 10 01"},
        {"Ping command is written although it is 0",
         [] {
             auto m = Room(5);
             // command belongs to the message_content oneof, so having been set is enough to get
             // it written. A plain scalar such as userId would vanish at 0.
             m.set_command(messages::Ping);
             return m;
         },
         "00 04 08 05 10 00"},
        {"set_stage_request stage 1",
         [] {
             auto m = Room(5);
             m.mutable_set_stage_request()->set_stage(1);
             return m;
         },
         "00 06 08 05 4a 02 08 01"},
        {"ManagerId claim for (5, 1), lock 4 s",
         [] {
             auto m = Room(5);
             auto* request = m.mutable_update_variables_request()->add_requests();
             request->set_key("ManagerId");
             request->set_value(Hex("08 05 10 01"));
             // 4.0F is 0x40800000, written low byte first after tag 1d. The request is then 11
             // bytes of key, 6 of value and 5 of timeout, 22 in all (16 hex); its own tag and
             // length make the list 24 (18 hex), and the body comes to 28 (1c hex).
             request->set_lock_timeout(4.0F);
             return m;
         },
         "00 1c 08 05 42 18 0a 16 0a 09 4d 61 6e 61 67 65 72 49 64 12 04 08 05 10 01 1d 00 00 80 40"},
        {"user_entered id 5 without userId",
         [] {
             messages::GameRoomMessage m;
             m.mutable_user_entered()->set_id(5);
             return m;
         },
         "00 04 1a 02 08 05"},
        {"broadcast of an empty players-state pack",
         [] {
             auto m = Room(5);
             // The content is an already encoded in-battle message carried as opaque bytes. Its
             // own tags and lengths must come out unchanged inside the envelope.
             m.mutable_broadcast_message()->set_content(Hex("22 00"));
             return m;
         },
         "00 08 08 05 32 04 0a 02 22 00"},
        {"broadcast of a kill payload",
         [] {
             auto m = Room(5);
             m.mutable_broadcast_message()->set_content(Hex("4a 0c 0a 04 08 05 10 01 12 04 08 07 10 02"));
             return m;
         },
         "00 14 08 05 32 10 0a 0e 4a 0c 0a 04 08 05 10 01 12 04 08 07 10 02"},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        messages::GameRoomMessage message = c.build();
        // Encode returns the body alone and Framed puts the length in front.
        std::string frame = Framed(WireRules::Encode(message));
        EXPECT_EQ(ToHex(frame), ToHex(Hex(c.frame)));

        messages::GameRoomMessage decoded;
        // substr(2) cuts off the length prefix, since Decode takes only the body.
        ASSERT_TRUE(WireRules::Decode(Hex(c.frame).substr(2), decoded));
        // Generated messages have no equality operator, so their plain protobuf bytes are compared
        // instead.
        EXPECT_EQ(decoded.SerializeAsString(), message.SerializeAsString());
        EXPECT_EQ(decoded.message_content_case(), message.message_content_case());
    }
}

// A room request carries an explicit stage_max of 0 in its conditions. For "x" and "1" the props
// take 8 bytes and the conditions 4 (12 02 10 00), which gives the inner length 0c and the frame
// length 0e.
TEST(MessagesWireTest, LobbyRequestExamples) {
    struct Case {
        std::string bundle;
        std::string version;
        const char* frame;
    };
    // The second row uses bytes that are not valid UTF-8, and they still reach the frame
    // unchanged: encoding does not rewrite text.
    const std::vector<Case> cases = {
        {"x", "1", "00 0e 0a 0c 0a 06 0a 01 78 12 01 31 12 02 10 00"},
        {Hex("b1 b2 b3"), Hex("c1 c2 c3"), "00 12 0a 10 0a 0a 0a 03 b1 b2 b3 12 03 c1 c2 c3 12 02 10 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        messages::Packet packet = NetworkManager::ServerLink::BuildRoomRequest(c.bundle, c.version);
        EXPECT_EQ(ToHex(Framed(WireRules::Encode(packet))), ToHex(Hex(c.frame)));

        messages::Packet decoded;
        ASSERT_TRUE(WireRules::Decode(Hex(c.frame).substr(2), decoded));
        ASSERT_EQ(decoded.packet_content_case(), messages::Packet::kRequestGameRoom);
        // The value alone cannot tell a sent 0 from an absent field, so presence is checked as
        // well. stage_min shows the absent side.
        EXPECT_TRUE(decoded.request_game_room().conditions().has_stage_max());
        EXPECT_EQ(decoded.request_game_room().conditions().stage_max(), 0);
        EXPECT_FALSE(decoded.request_game_room().conditions().has_stage_min());
    }
}

// Bodies of the encoding rules that are not whole frames.
TEST(MessagesWireTest, EncodingRuleExamples) {
    // The lambdas return encoded bytes rather than a message because the rows use different
    // message types. There is no length prefix here.
    struct Case {
        const char* name;
        std::function<std::string()> encode;
        const char* bytes;
    };
    const std::vector<Case> cases = {
        {"userId 0 is not written",
         [] {
             auto m = Room(0);
             m.set_command(messages::SyncRequest);
             return WireRules::Encode(m);
         },
         "10 01"},
        {"empty game_room_list",
         [] {
             messages::Packet p;
             // Calling the mutable accessor is what selects the oneof member; nothing has to be
             // put into it. The result is the tag 1a with length 0.
             p.mutable_game_room_list();
             return WireRules::Encode(p);
         },
         "1a 00"},
        {"empty debug_message member is written",
         [] {
             messages::Packet p;
             p.set_debug_message("");
             return WireRules::Encode(p);
         },
         "22 00"},
        {"request with empty props and conditions",
         [] {
             messages::Packet p;
             p.mutable_request_game_room()->mutable_props();
             p.mutable_request_game_room()->mutable_conditions();
             return WireRules::Encode(p);
         },
         "0a 04 0a 00 12 00"},
        {"negative int32 takes ten bytes",
         [] {
             messages::GameRoomProps props;
             // protobuf sign-extends a negative int32 to 64 bits. At seven bits per varint byte
             // that takes ten bytes: nine ff and a final 01, after the tag 20.
             props.set_port(-1);
             return WireRules::Encode(props);
         },
         "20 ff ff ff ff ff ff ff ff ff 01"},
        {"float -0.0 is not written",
         [] {
             messages::GameRoomProps props;
             // -0.0 differs from +0.0 in its sign bit, so protobuf alone would count it as set and
             // write it. The stage that follows shows that the neighbouring field is still
             // written.
             props.set_timefromstart(-0.0F);
             props.set_stage(2);
             return WireRules::Encode(props);
         },
         "28 02"},
        {"float -0.0 inside a list element is not written",
         [] {
             messages::GameRoomMessage m;
             auto* request = m.mutable_update_variables_request()->add_requests();
             request->set_key("k");
             // Leaving out the float also shortens every length around it. The request shrinks
             // from 8 bytes to 3 and the list from 10 to 5, hence 0a 03 and 42 05.
             request->set_lock_timeout(-0.0F);
             return WireRules::Encode(m);
         },
         "42 05 0a 03 0a 01 6b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToHex(c.encode()), ToHex(Hex(c.bytes)));
    }
}

// Dropping -0.0 must not be done by changing the message passed in, which the caller may go on
// using.
TEST(MessagesWireTest, EncodeLeavesTheCallersMessageAlone) {
    messages::GameRoomProps props;
    props.set_timefromstart(-0.0F);
    // protobuf by itself writes the sign.
    EXPECT_EQ(ToHex(props.SerializeAsString()), "45 00 00 00 80");
    EXPECT_TRUE(WireRules::Encode(props).empty());
    // signbit is needed because -0.0 == 0.0 is true, so an ordinary comparison would not notice a
    // lost sign.
    EXPECT_TRUE(std::signbit(props.timefromstart()));
}

// Each body must decode, pass its own check and, where bytes are given, encode again to the
// reduced form. That second encoding shows that dropped or overridden input does not return on the
// wire.
TEST(MessagesWireTest, DecodingRules) {
    struct Case {
        const char* name;
        const char* body;
        std::function<void(const messages::GameRoomMessage&)> check;
        const char* reencoded; // nullptr: not checked
    };
    const std::vector<Case> cases = {
        {"last scalar wins", "08 05 08 07", [](const auto& m) { EXPECT_EQ(m.userid(), 7); }, "08 07"},
        {"last oneof member wins", "08 05 10 01 1a 02 08 09",
         [](const auto& m) {
             // Reading field 3 after the command replaces the command, since both share one oneof;
             // userId lies outside it and stays. A failed ASSERT_EQ here leaves only this lambda,
             // and the loop goes on.
             ASSERT_EQ(m.message_content_case(), messages::GameRoomMessage::kUserEntered);
             EXPECT_EQ(m.user_entered().id(), 9);
         },
         "08 05 1a 02 08 09"},
        {"a member message that occurs again is merged", "4a 02 08 01 4a 00",
         [](const auto& m) { EXPECT_EQ(m.set_stage_request().stage(), 1); }, "4a 02 08 01"},
        {"unknown field number is dropped", "08 05 78 2a 10 01",
         [](const auto& m) {
             EXPECT_EQ(m.command(), messages::SyncRequest);
             // protobuf's parser normally keeps unknown fields and writes them out again, so their
             // absence has to be checked on the message itself.
             EXPECT_TRUE(m.GetReflection()->GetUnknownFields(m).empty());
         },
         "08 05 10 01"},
        {"unassigned field 4 is dropped", "08 05 22 01 00",
         [](const auto& m) { EXPECT_EQ(m.message_content_case(), messages::GameRoomMessage::MESSAGE_CONTENT_NOT_SET); },
         "08 05"},
        {"known number with the wrong wire type is dropped", "0d 01 02 03 04 10 01",
         [](const auto& m) {
             // 0d is field 1 with the fixed32 wire type. Its four bytes are skipped along with the
             // tag, so reading resumes correctly at 10 01 and userId keeps its default.
             EXPECT_EQ(m.userid(), 0);
             EXPECT_EQ(m.command(), messages::SyncRequest);
         },
         "10 01"},
        {"unknown field inside an embedded message is dropped", "1a 04 08 05 50 01",
         [](const auto& m) { EXPECT_EQ(m.user_entered().id(), 5); }, "1a 02 08 05"},
        {"negative int32 reads back", "08 ff ff ff ff ff ff ff ff ff 01",
         [](const auto& m) { EXPECT_EQ(m.userid(), -1); }, "08 ff ff ff ff ff ff ff ff ff 01"},
        {"only userId: case None", "08 05",
         [](const auto& m) { EXPECT_EQ(m.message_content_case(), messages::GameRoomMessage::MESSAGE_CONTENT_NOT_SET); },
         "08 05"},
        {"fields in any order", "10 01 08 05",
         [](const auto& m) {
             // Input order does not matter, but output follows field numbers, so the bytes come
             // back as 08 05 10 01.
             EXPECT_EQ(m.userid(), 5);
             EXPECT_EQ(m.command(), messages::SyncRequest);
         },
         "08 05 10 01"},
        {"duplicate variable key: the later entry wins",
         "3a 16 0a 09 0a 01 6b 12 04 08 05 10 01 0a 09 0a 01 6b 12 04 08 07 10 02",
         [](const auto& m) {
             // The message holds two entries for "k". Variables folds them into one, with the
             // value 08 07 10 02 from the second.
             auto variables = WireRules::Variables(m.room_variables());
             ASSERT_EQ(variables.size(), 1U);
             EXPECT_EQ(ToHex(variables.at("k")), "08 07 10 02");
         },
         nullptr},
        {"entry ManagerId with an empty value", "3a 0d 0a 0b 0a 09 4d 61 6e 61 67 65 72 49 64",
         [](const auto& m) {
             auto variables = WireRules::Variables(m.room_variables());
             // An entry without value bytes still counts as present, which is different from a key
             // that was not sent.
             ASSERT_EQ(variables.count("ManagerId"), 1U);
             EXPECT_TRUE(variables.at("ManagerId").empty());
         },
         nullptr},
        {"absent embedded message reads as defaults", "08 05",
         [](const auto& m) {
             EXPECT_FALSE(m.has_user_entered());
             EXPECT_EQ(m.user_entered().id(), 0);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages::GameRoomMessage message;
        ASSERT_TRUE(WireRules::Decode(Hex(c.body), message));
        c.check(message);
        // Rows that only look at presence or at Variables pass nullptr and skip the second
        // encoding.
        if (c.reencoded != nullptr) {
            EXPECT_EQ(ToHex(WireRules::Encode(message)), ToHex(Hex(c.reencoded)));
        }
    }
}

// Decoding is all or nothing: even when good fields come before the damage, none of them may
// remain in the message.
TEST(MessagesWireTest, MalformedBytesFailTheWholeMessage) {
    const std::vector<const char*> cases = {
        "08",             // varint cut off
        "08 ff",          // varint cut off after a continuation byte
        "1a 05 08 05",    // length runs past the end
        "00 01",          // field number 0
        "08 05 1a 03 08", // embedded message cut off
        "0f 00",          // wire type 7 does not exist
    };
    for (const char* body : cases) {
        SCOPED_TRACE(body);
        messages::GameRoomMessage message;
        // The message starts with a userId so that the size check below also proves that a failed
        // Decode clears old content. The row "08 05 1a 03 08" adds the other half: userId 5 is
        // readable before the cut.
        message.set_userid(3);
        EXPECT_FALSE(WireRules::Decode(Hex(body), message));
        EXPECT_EQ(message.ByteSizeLong(), 0U);
    }
}

TEST(MessagesWireTest, InvalidUtf8InTextFieldsReadsAsReplacement) {
    // debug_message "a\xffb"
    messages::Packet packet;
    ASSERT_TRUE(WireRules::Decode(Hex("22 03 61 ff 62"), packet));
    // The literal is split before "b" because b is a hex digit and would otherwise be read as part
    // of the \xBD escape.
    EXPECT_EQ(packet.debug_message(), "a\xEF\xBF\xBD"
                                      "b");

    // bundle_id and address of a listed room
    ASSERT_TRUE(WireRules::Decode(Hex("1a 09 0a 07 0a 02 c3 28 1a 01 80"), packet));
    ASSERT_EQ(packet.game_room_list().rooms_size(), 1);
    // c3 announces a two-byte sequence, but 28 cannot continue it. Only c3 is replaced, and 28
    // stays as "(".
    EXPECT_EQ(packet.game_room_list().rooms(0).bundle_id(), "\xEF\xBF\xBD(");
    EXPECT_EQ(packet.game_room_list().rooms(0).address(), "\xEF\xBF\xBD");

    // Payload bytes are left as they are.
    messages::GameRoomMessage message;
    ASSERT_TRUE(WireRules::Decode(Hex("32 03 0a 01 ff"), message));
    // The payload is a bytes field holding another encoded message. Turning one byte into the
    // three of a replacement would break the lengths inside it.
    EXPECT_EQ(message.broadcast_message().content(), Hex("ff"));
}

TEST(MessagesWireTest, Utf8Sanitising) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // A cut sequence becomes one replacement for as many bytes as were still a valid beginning, so
    // e4 b8 gives one. In ed a0 80 the a0 may not follow ed, so ed stands alone and the two
    // leftover continuation bytes are replaced one by one, three in all.
    const std::vector<Case> cases = {
        {"", ""},
        {"41 42", "41 42"},
        {"d0 9f d1 80", "d0 9f d1 80"},                         // valid Cyrillic
        {"e4 b8 ad", "e4 b8 ad"},                               // valid CJK
        {"f0 9f 90 9b", "f0 9f 90 9b"},                         // valid 4-byte
        {"ff", "ef bf bd"},                                     // never valid
        {"c0 80", "ef bf bd ef bf bd"},                         // overlong lead
        {"e4 b8", "ef bf bd"},                                  // truncated: one replacement
        {"e4 b8 41", "ef bf bd 41"},                            // truncated before ASCII
        {"ed a0 80", "ef bf bd ef bf bd ef bf bd"},             // surrogate
        {"f4 90 80 80", "ef bf bd ef bf bd ef bf bd ef bf bd"}, // above U+10FFFF
        {"80 80", "ef bf bd ef bf bd"},                         // stray continuations
        {"f0 9f 90", "ef bf bd"},                               // truncated 4-byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::string input = Hex(c.input);
        EXPECT_EQ(ToHex(WireRules::SanitizeUtf8(input)), ToHex(Hex(c.expected)));
        // A row counts as valid when both columns hold the same text, so a valid row must be
        // spelled identically in each, spaces included.
        EXPECT_EQ(WireRules::IsValidUtf8(input), std::string(c.input) == c.expected);
    }
}

// The wire's check agrees with the text widgets' reader on every form of the shared table: the
// overlong 3- and 4-byte forms, the surrogates and the code points above U+10FFFF are refused.
// Its replacement takes a cut sequence whole, so only the count's bounds are shared.
TEST(MessagesWireTest, TheUtf8CheckRefusesWhatTheTextReaderRefuses) {
    for (const utf8cases::Case& c : utf8cases::Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WireRules::IsValidUtf8(c.bytes), c.Valid());
        const std::string sanitized = WireRules::SanitizeUtf8(c.bytes);
        // Sanitised output must itself pass the check, whatever the input was.
        EXPECT_TRUE(WireRules::IsValidUtf8(sanitized));
        if (c.Valid()) {
            EXPECT_EQ(sanitized, c.bytes);
            continue;
        }
        std::size_t replacements = 0;
        // Counts the replacement characters in the output, stepping over the three bytes each one
        // takes.
        for (std::size_t at = sanitized.find("\xEF\xBF\xBD"); at != std::string::npos;
             at = sanitized.find("\xEF\xBF\xBD", at + 3)) {
            ++replacements;
        }
        // The table's count of Bad marks is only an upper limit, because SanitizeUtf8 may cover
        // several bytes of a cut sequence with one replacement.
        const auto bad = static_cast<std::size_t>(std::count(c.expected.begin(), c.expected.end(), utf8cases::Bad));
        EXPECT_GE(replacements, 1U);
        EXPECT_LE(replacements, bad);
    }
}

// The rules hold for the in-battle schema too: its text fields are sanitised, its -0.0 dropped.
TEST(ClientProtocolWireRulesTest, InBattleMessagesFollowTheWireRules) {
    ClientProtocolMessage clock;
    clock.mutable_u_room_battle_time()->set_roundstarttime(-0.0);
    // 180 needs two varint bytes, b4 01 (52 + 128). The start time, a double holding -0.0, leaves
    // no bytes in front of them.
    clock.mutable_u_room_battle_time()->set_roundtime(180);
    EXPECT_EQ(ToHex(WireRules::Encode(clock)), "12 03 10 b4 01");

    ClientProtocolMessage pack;
    auto* point = pack.mutable_u_armory_object_state()->mutable_intersectpoint();
    point->set_x(-0.0F);
    // Only negative zero is dropped. -2.0 keeps its sign and is written as 00 00 00 c0 after tag
    // 15.
    point->set_y(-2.0F);
    EXPECT_EQ(ToHex(WireRules::Encode(pack)), "3a 07 1a 05 15 00 00 00 c0");

    // users pack with one user named "B\xff"
    ClientProtocolMessage users;
    ASSERT_TRUE(WireRules::Decode(Hex("2a 06 0a 04 12 02 42 ff"), users));
    ASSERT_EQ(users.u_network_users_pack().dataarray_size(), 1);
    EXPECT_EQ(users.u_network_users_pack().dataarray(0).name(), "B\xEF\xBF\xBD");

    // battle message "\xe4\xb8" truncated
    ClientProtocolMessage text;
    ASSERT_TRUE(WireRules::Decode(Hex("5a 04 0a 02 e4 b8"), text));
    EXPECT_EQ(text.u_battle_message().text(), "\xEF\xBF\xBD");
}

// Takes a state pack through decoding, encoding, the room envelope and framing. The 42-byte
// payload (2a hex) gains a tag and a length at each level: 44 bytes in the broadcast, 46 with its
// header, and 48 (30 hex) with userId.
TEST(ClientProtocolWireRulesTest, StatePackBroadcastFrame) {
    const std::string payload =
        Hex("22 28 0a 26 0a 04 08 05 10 01 10 02 18 01 22 11 0a 0a 0d 00 00 c0 3f 15 00 00 00 c0"
            " 15 00 00 b4 42 2a 07 0a 05 15 00 00 c8 42");
    ClientProtocolMessage message;
    ASSERT_TRUE(WireRules::Decode(payload, message));
    messages::GameRoomMessage envelope = Room(5);
    envelope.mutable_broadcast_message()->set_content(WireRules::Encode(message));
    EXPECT_EQ(
        ToHex(Framed(WireRules::Encode(envelope))),
        "00 30 08 05 32 2c 0a 2a 22 28 0a 26 0a 04 08 05 10 01 10 02 18 01 22 11 0a 0a 0d 00 00 c0 3f 15 00 00 00 "
        "c0 15 00 00 b4 42 2a 07 0a 05 15 00 00 c8 42");
}

// The encoder finds -0.0 from the schema's float and double fields at any depth: the bytes are
// those of the same message holding +0.0, as plain protobuf writes it.
TEST(ClientProtocolWireRulesTest, NegativeZeroIsDroppedAtEveryDepth) {
    struct Case {
        const char* name;
        // Points the first argument at the message it has filled and puts the given zero into one
        // field. Running it with 0.0F and then -0.0F gives two messages that differ only in that
        // sign.
        std::function<void(google::protobuf::Message*&, float)> build;
    };
    // The messages live outside the lambdas because the pointer handed back must stay valid after
    // build returns. Rows share them, so each build clears its message first.
    ClientProtocolMessage inBattle;
    messages::Packet lobby;
    const std::vector<Case> cases = {
        {"stat value of the second player of a state pack",
         [&](google::protobuf::Message*& out, float zero) {
             inBattle.Clear();
             auto* pack = inBattle.mutable_u_p_state_pack();
             for (int i = 0; i < 2; ++i) {
                 auto* state = pack->add_dataarray();
                 state->mutable_id()->set_networkid(i + 1);
                 auto* stat = state->mutable_modifiersdata()->add_dataarray();
                 stat->set_key(3);
                 // Only the second player gets the zero. The first keeps 7.0, which shows that the
                 // search goes past the first list element and leaves other values alone.
                 stat->set_value(i == 1 ? zero : 7.0F);
             }
             out = &inBattle;
         }},
        {"body rotation of a respawn",
         [&](google::protobuf::Message*& out, float zero) {
             inBattle.Clear();
             inBattle.mutable_u_player_respawn_data()->mutable_transformdata()->set_bodyrot(zero);
             inBattle.mutable_u_player_respawn_data()->mutable_transformdata()->set_weaponrot(5.0F);
             out = &inBattle;
         }},
        {"direction of a shot",
         [&](google::protobuf::Message*& out, float zero) {
             inBattle.Clear();
             inBattle.mutable_u_armory_object_data()->set_advancedobjectsettings(-1);
             inBattle.mutable_u_armory_object_data()->mutable_direction()->set_x(1.0F);
             inBattle.mutable_u_armory_object_data()->mutable_direction()->set_y(zero);
             out = &inBattle;
         }},
        {"double round clock",
         [&](google::protobuf::Message*& out, float zero) {
             inBattle.Clear();
             // Widening to double keeps the sign of the zero, so this row covers the eight-byte
             // form.
             inBattle.mutable_u_room_battle_time()->set_roundstarttime(static_cast<double>(zero));
             inBattle.mutable_u_room_battle_time()->set_closetime(5);
             out = &inBattle;
         }},
        {"second room of a lobby list",
         [&](google::protobuf::Message*& out, float zero) {
             lobby.Clear();
             lobby.mutable_game_room_list()->add_rooms()->set_timefromstart(1.0F);
             lobby.mutable_game_room_list()->add_rooms()->set_timefromstart(zero);
             out = &lobby;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        google::protobuf::Message* message = nullptr;
        c.build(message, 0.0F);
        // These bytes must be taken before the second build, which clears and refills the same
        // message object.
        const std::string expected = message->SerializeAsString();
        c.build(message, -0.0F);
        // Guards the comparison below: if both builds gave equal bytes, the row would pass without
        // testing anything.
        ASSERT_NE(ToHex(message->SerializeAsString()), ToHex(expected)); // protobuf writes the sign
        EXPECT_EQ(ToHex(WireRules::Encode(*message)), ToHex(expected));
    }
}

// Bytes that look like a -0.0 in a field that is not a float stay as they are.
TEST(ClientProtocolWireRulesTest, NegativeZeroBytesOutsideFloatFieldsAreKept) {
    messages::GameRoomMessage message = Room(5);
    // The content holds the four-byte pattern of a float -0.0 followed by the eight-byte pattern
    // of a double one. Searching the encoded bytes for such patterns would damage it, so fields
    // must be chosen by their type.
    message.mutable_broadcast_message()->set_content(Hex("00 00 00 80 00 00 00 00 00 00 00 80"));
    EXPECT_EQ(ToHex(WireRules::Encode(message)), "08 05 32 0e 0a 0c 00 00 00 80 00 00 00 00 00 00 00 80");

    messages::Packet packet;
    // The explicit length 4 is needed because the text starts with zero bytes, where a C string
    // would end.
    packet.set_debug_message(std::string("\0\0\0\x80", 4)); // not valid UTF-8, but encoding keeps text
    EXPECT_EQ(ToHex(WireRules::Encode(packet)), "22 04 00 00 00 80");
}

// Unknown fields and bad text are found at any depth of a decoded message, whatever their kind.
TEST(ClientProtocolWireRulesTest, DecodeCleansEveryDepth) {
    struct Case {
        const char* name;
        const char* body;
        const char* plain; // the decoded message as plain protobuf writes it
    };
    // One state whose stats hold one entry {value 100} with something extra in the entry.
    const std::vector<Case> cases = {
        {"unknown varint field in a stat entry", "22 0d 0a 0b 2a 09 0a 07 15 00 00 c8 42 18 07",
         "22 0b 0a 09 2a 07 0a 05 15 00 00 c8 42"},
        {"stat key with the wrong wire type", "22 10 0a 0e 2a 0c 0a 0a 0d 01 00 00 00 15 00 00 c8 42",
         "22 0b 0a 09 2a 07 0a 05 15 00 00 c8 42"},
        {"unknown group in a stat entry", "22 0d 0a 0b 2a 09 0a 07 1b 1c 15 00 00 c8 42",
         "22 0b 0a 09 2a 07 0a 05 15 00 00 c8 42"},
        {"unknown length-delimited field in a player id", "22 0d 0a 0b 0a 09 08 05 10 01 1a 03 61 62 63",
         "22 08 0a 06 0a 04 08 05 10 01"},
        {"unknown content member", "82 01 02 08 01", ""},
        {"bad text in the second user of a users pack", "2a 0e 0a 05 12 03 41 62 63 0a 05 12 03 41 c0 80",
         "2a 12 0a 05 12 03 41 62 63 0a 09 12 07 41 ef bf bd ef bf bd"},
        {"unknown field after good text", "2a 09 0a 07 12 03 41 62 63 28 01", "2a 07 0a 05 12 03 41 62 63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientProtocolMessage message;
        ASSERT_TRUE(WireRules::Decode(Hex(c.body), message));
        // Plain protobuf does the writing here, so the result shows the decoded message itself and
        // not something Encode might have left out.
        EXPECT_EQ(ToHex(message.SerializeAsString()), ToHex(Hex(c.plain)));
    }
}
