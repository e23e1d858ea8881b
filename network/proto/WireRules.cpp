/*
 * Turns protobuf messages into wire bytes and received bytes back into messages. Encoding replaces
 * negative zeros, working on a copy if there are any; decoding drops unknown fields and repairs
 * invalid UTF-8 in place. These walks use reflection and are guided by a plan for each message
 * type, built on first use in each thread, which lists just the fields worth visiting. The UTF-8
 * check and the repair share one sequence scanner, so they agree on what is valid.
 */
#include "network/proto/WireRules.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "network/proto/messages.pb.h"

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace {

// Per message type, the fields a walk must look at, so that types with nothing to do cost one
// look-up and the rest touch only their relevant fields.
struct TypePlan {
    std::vector<const FieldDescriptor*> floats;        // float and double fields
    std::vector<const FieldDescriptor*> floatMessages; // embedded messages that hold floats
    std::vector<const FieldDescriptor*> texts;         // text fields
    std::vector<const FieldDescriptor*> textMessages;  // embedded messages that hold text
    // Both flags are set at the end of BuildPlan, so they are still false while the type's nested
    // messages are being planned.
    bool hasFloats = false;
    bool hasText = false;
};

// Protobuf gives string and bytes fields the same C++ type. A bytes field counts as text unless
// IsOpaqueBytes names it, so a new field for binary data must be added there, or SanitizeText will
// rewrite it.
bool IsText(const FieldDescriptor& field)
{
    return field.cpp_type() == FieldDescriptor::CPPTYPE_STRING
        && (field.type() == FieldDescriptor::TYPE_STRING || !WireRules::IsOpaqueBytes(field));
}

void BuildPlan(const Descriptor* type, std::unordered_map<const Descriptor*, TypePlan>& plans)
{
    // Entered before its fields, so that a recursive type stops here.
    TypePlan& start = plans[type];
    // Nested messages wait until all direct fields are sorted, so a type that is met again during
    // the recursion already shows its own float and text lists.
    std::vector<const FieldDescriptor*> nested;
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* field = type->field(i);
        auto kind = field->cpp_type();
        if (kind == FieldDescriptor::CPPTYPE_FLOAT || kind == FieldDescriptor::CPPTYPE_DOUBLE) {
            start.floats.push_back(field);
        } else if (IsText(*field)) {
            start.texts.push_back(field);
        } else if (kind == FieldDescriptor::CPPTYPE_MESSAGE) {
            nested.push_back(field);
        }
    }
    for (const FieldDescriptor* field : nested) {
        if (plans.find(field->message_type()) == plans.end()) {
            BuildPlan(field->message_type(), plans);
        }
    }
    // This is the same entry as start. References into an unordered_map stay valid when the
    // recursive calls insert more plans; iterators might not.
    TypePlan& plan = plans[type];
    for (const FieldDescriptor* field : nested) {
        const TypePlan& inner = plans[field->message_type()];
        // The direct list is tested beside the flag because a type still being built has no flag
        // yet. For a node type with one float and a child of its own type, hasFloats is false here
        // but floats has one entry, so the child field is kept.
        if (inner.hasFloats || !inner.floats.empty()) {
            plan.floatMessages.push_back(field);
        }
        if (inner.hasText || !inner.texts.empty()) {
            plan.textMessages.push_back(field);
        }
    }
    plan.hasFloats = !plan.floats.empty() || !plan.floatMessages.empty();
    plan.hasText = !plan.texts.empty() || !plan.textMessages.empty();
}

// The plans are thread_local, so no lock is needed. Callers hold the returned reference while they
// recurse into nested messages, which may add plans without moving this one.
const TypePlan& PlanOf(const Descriptor* type)
{
    thread_local std::unordered_map<const Descriptor*, TypePlan> plans;
    auto it = plans.find(type);
    if (it == plans.end()) {
        BuildPlan(type, plans);
        it = plans.find(type);
    }
    return it->second;
}

// The comparison alone would accept +0, and the sign bit alone would accept -1.5; only both
// together single out -0.0.
bool IsNegativeZero(double value)
{
    return value == 0.0 && std::signbit(value);
}

// Floats are widened to double so that one test serves both kinds; widening keeps the sign of a
// zero.
bool FloatFieldHasNegativeZero(const Message& message, const Reflection* reflection, const FieldDescriptor* field)
{
    bool isFloat = field->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT;
    if (field->is_repeated()) {
        for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
            double value = isFloat ? reflection->GetRepeatedFloat(message, field, i)
                                   : reflection->GetRepeatedDouble(message, field, i);
            if (IsNegativeZero(value)) {
                return true;
            }
        }
        return false;
    }
    return IsNegativeZero(isFloat ? reflection->GetFloat(message, field) : reflection->GetDouble(message, field));
}

} // namespace

// Fields are matched by full protobuf name, so renaming one of these messages or fields in the
// schema makes its bytes count as text until the list is changed too.
bool WireRules::IsOpaqueBytes(const FieldDescriptor& field)
{
    if (field.type() != FieldDescriptor::TYPE_BYTES) {
        return false;
    }
    const std::string& name = field.full_name();
    return name == "messages.DirectMessage.content" || name == "messages.BroadcastMessage.content"
        || name == "messages.GameRoomVariables.VariablesEntry.value"
        || name == "messages.UpdateGameRoomVariableRequest.value";
}

// Stops at the first hit. EncodeTo uses it to decide whether a copy is needed, so it must visit
// the same fields as NormalizeNegativeZero.
bool WireRules::HasNegativeZero(const Message& message)
{
    const TypePlan& plan = PlanOf(message.GetDescriptor());
    if (!plan.hasFloats) {
        return false;
    }
    const Reflection* reflection = message.GetReflection();
    for (const FieldDescriptor* field : plan.floats) {
        if (FloatFieldHasNegativeZero(message, reflection, field)) {
            return true;
        }
    }
    for (const FieldDescriptor* field : plan.floatMessages) {
        if (field->is_repeated()) {
            for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                if (HasNegativeZero(reflection->GetRepeatedMessage(message, field, i))) {
                    return true;
                }
            }
        } else if (reflection->HasField(message, field) && HasNegativeZero(reflection->GetMessage(message, field))) {
            return true;
        }
    }
    return false;
}

void WireRules::NormalizeNegativeZero(Message& message)
{
    const TypePlan& plan = PlanOf(message.GetDescriptor());
    if (!plan.hasFloats) {
        return;
    }
    const Reflection* reflection = message.GetReflection();
    for (const FieldDescriptor* field : plan.floats) {
        bool isFloat = field->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT;
        if (field->is_repeated()) {
            for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                if (isFloat && IsNegativeZero(reflection->GetRepeatedFloat(message, field, i))) {
                    reflection->SetRepeatedFloat(&message, field, i, 0.0F);
                } else if (!isFloat && IsNegativeZero(reflection->GetRepeatedDouble(message, field, i))) {
                    reflection->SetRepeatedDouble(&message, field, i, 0.0);
                }
            }
        } else if (isFloat && IsNegativeZero(reflection->GetFloat(message, field))) {
            reflection->SetFloat(&message, field, 0.0F);
        } else if (!isFloat && IsNegativeZero(reflection->GetDouble(message, field))) {
            reflection->SetDouble(&message, field, 0.0);
        }
    }
    // MutableMessage creates a message that is absent, hence the HasField test. Without it the
    // walk would add empty messages to the encoding, and on a type that contains itself it would
    // not end.
    for (const FieldDescriptor* field : plan.floatMessages) {
        if (field->is_repeated()) {
            for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                NormalizeNegativeZero(*reflection->MutableRepeatedMessage(&message, field, i));
            }
        } else if (reflection->HasField(message, field)) {
            NormalizeNegativeZero(*reflection->MutableMessage(&message, field));
        }
    }
}

void WireRules::SanitizeText(Message& message)
{
    const TypePlan& plan = PlanOf(message.GetDescriptor());
    if (!plan.hasText) {
        return;
    }
    const Reflection* reflection = message.GetReflection();
    // Reflection may return a reference to this buffer when a field is not held as a plain
    // std::string, so each text must be used before the next read.
    std::string scratch;
    for (const FieldDescriptor* field : plan.texts) {
        if (field->is_repeated()) {
            for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                const std::string& text = reflection->GetRepeatedStringReference(message, field, i, &scratch);
                // Valid text is left alone, which spares a copy and a write in the usual case.
                if (!IsValidUtf8(text)) {
                    reflection->SetRepeatedString(&message, field, i, SanitizeUtf8(text));
                }
            }
        } else if (reflection->HasField(message, field)) {
            const std::string& text = reflection->GetStringReference(message, field, &scratch);
            if (!IsValidUtf8(text)) {
                reflection->SetString(&message, field, SanitizeUtf8(text));
            }
        }
    }
    for (const FieldDescriptor* field : plan.textMessages) {
        if (field->is_repeated()) {
            for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                SanitizeText(*reflection->MutableRepeatedMessage(&message, field, i));
            }
        } else if (reflection->HasField(message, field)) {
            SanitizeText(*reflection->MutableMessage(&message, field));
        }
    }
}

void WireRules::EncodeTo(const Message& message, std::string& out)
{
    out.clear();
    if (HasNegativeZero(message)) {
        // The caller's message is const and must keep its values, so the zeros are replaced in a
        // copy of the same concrete type.
        std::unique_ptr<Message> copy(message.New());
        copy->CopyFrom(message);
        NormalizeNegativeZero(*copy);
        copy->SerializeToString(&out);
        return;
    }
    message.SerializeToString(&out);
}

std::string WireRules::Encode(const Message& message)
{
    std::string out;
    EncodeTo(message, out);
    return out;
}

// The message's earlier content is lost in either case. After a failure it is empty, so a caller
// cannot pick up half-read fields.
bool WireRules::Decode(std::string_view bytes, Message& message)
{
    message.Clear();
    // ParseFromArray takes an int length, so a larger size has to be refused before the cast
    // narrows it.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)
        || !message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        message.Clear();
        return false;
    }
    // Unknown fields would otherwise stay in the message and be written again if it were encoded.
    message.DiscardUnknownFields();
    SanitizeText(message);
    return true;
}

namespace {

// Length of the valid UTF-8 sequence at `i`, or 0 with `consumed` set to the bytes of its maximal
// invalid subpart (at least 1).
std::size_t ValidSequenceAt(std::string_view text, std::size_t i, std::size_t& consumed)
{
    // Plain char may be signed, in which case a byte such as 0xC3 would compare as negative.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    consumed = 1;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // These limits apply to the second byte only. They are narrowed after E0 and F0 to refuse
    // overlong forms, after ED to refuse surrogates, and after F4 to refuse values above U+10FFFF.
    // For E0 80 80, the second byte is below A0, so the result is 0 with consumed at 1.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        // Reached by stray continuation bytes, by C0 and C1, which could only start overlong
        // forms, and by F5 and above.
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= text.size()) {
            return 0;
        }
        unsigned char next = byte(i + k);
        unsigned char min = k == 1 ? low : static_cast<unsigned char>(0x80);
        unsigned char max = k == 1 ? high : static_cast<unsigned char>(0xBF);
        if (next < min || next > max) {
            return 0;
        }
        // Counts the bytes accepted so far. In E2 82 41 the third byte fails with consumed at 2,
        // so the repair replaces E2 82 with one mark and reads 41 again as a letter.
        consumed = k + 1;
    }
    return length;
}

} // namespace

bool WireRules::IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t consumed = 0;
        std::size_t length = ValidSequenceAt(text, i, consumed);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string WireRules::SanitizeUtf8(std::string_view text)
{
    // U+FFFD, the replacement character, encoded in UTF-8.
    static constexpr std::string_view Replacement = "\xEF\xBF\xBD";
    std::string out;
    // Only a first estimate: one bad byte grows to three, so the three bytes 61 FF 62 become five.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t consumed = 0;
        std::size_t length = ValidSequenceAt(text, i, consumed);
        if (length == 0) {
            out.append(Replacement);
            // consumed is at least 1, so the loop moves forward on bad input too.
            i += consumed;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::map<std::string, std::string> WireRules::Variables(const messages::GameRoomVariables& variables)
{
    std::map<std::string, std::string> result;
    for (const auto& entry : variables.variables()) {
        // A key that occurs twice keeps its last value: entries a=1 and a=2 give a=2.
        result[entry.key()] = entry.value();
    }
    return result;
}
