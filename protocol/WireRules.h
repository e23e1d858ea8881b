#pragma once

#include <map>
#include <string>
#include <string_view>

namespace google::protobuf {
class Descriptor;
class FieldDescriptor;
class Message;
} // namespace google::protobuf

namespace messages {
class GameRoomVariables;
}

// The game's wire rules on top of protobuf:
// 1. a float or double of -0.0 is never written (it is encoded as +0.0);
// 2. unknown fields are not kept after a parse, so they are never written again;
// 3. invalid UTF-8 in a text field does not fail the message: each bad sequence reads as U+FFFD.
//    Text fields are declared `bytes` in the schemas; every `bytes` field is text except the
//    opaque payloads listed in IsOpaqueBytes.
// Encode and Decode apply all three; every message that crosses a socket goes through them. They
// check the encoded bytes against the field kinds of the schemas (read from the descriptors once)
// and take the reflection passes below only for a message that breaks a rule.
class WireRules {
public:
    // The message's bytes with -0.0 written as +0.0. The message itself is left as it is.
    static std::string Encode(const google::protobuf::Message& message);
    // Into the caller's buffer, whose memory is kept: a steady stream of encodings into the same
    // buffer does not touch the heap.
    static void EncodeTo(const google::protobuf::Message& message, std::string& out);
    // Bytes of a message of `type` written by other means (a writer that frames parts itself)
    // made to follow rule 1, as EncodeTo would have written them. False when the type is not
    // one of the schemas' or the bytes could not be read; they are then left as they were.
    static bool NormalizeEncoded(const google::protobuf::Descriptor& type, std::string& bytes);

    // Parses a whole frame into `message` (cleared first). On malformed bytes the message is left
    // cleared and false is returned. Unknown fields are dropped and text fields sanitised.
    static bool Decode(std::string_view bytes, google::protobuf::Message& message);

    // Replaces every -0.0 in float and double fields, embedded messages included, by +0.0.
    static void NormalizeNegativeZero(google::protobuf::Message& message);
    static bool HasNegativeZero(const google::protobuf::Message& message);
    // Replaces invalid UTF-8 in the text fields, embedded messages included.
    static void SanitizeText(google::protobuf::Message& message);

    // The text with each maximal invalid UTF-8 subsequence replaced by U+FFFD.
    static std::string SanitizeUtf8(std::string_view text);
    static bool IsValidUtf8(std::string_view text);

    // True for the `bytes` fields that carry payloads rather than text.
    static bool IsOpaqueBytes(const google::protobuf::FieldDescriptor& field);

    // The room variables by name; of entries with the same key the later one wins, as in a map.
    static std::map<std::string, std::string> Variables(const messages::GameRoomVariables& variables);
};
