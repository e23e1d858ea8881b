#include "network/proto/WireRules.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "network/proto/messages.pb.h"

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace {

// What a message type can hold below it, so that walks skip subtrees with nothing to do.
struct TypeTraits {
    bool hasFloats = false;
    bool hasText = false;
};

TypeTraits ComputeTraits(const Descriptor* type, std::unordered_map<const Descriptor*, TypeTraits>& cache)
{
    auto [it, inserted] = cache.try_emplace(type);
    if (!inserted) {
        // Already known, or being computed higher up (a recursive type): its own fields decide.
        return it->second;
    }
    TypeTraits traits;
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* field = type->field(i);
        switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_FLOAT:
        case FieldDescriptor::CPPTYPE_DOUBLE:
            traits.hasFloats = true;
            break;
        case FieldDescriptor::CPPTYPE_STRING:
            if (field->type() == FieldDescriptor::TYPE_STRING || !WireRules::IsOpaqueBytes(*field)) {
                traits.hasText = true;
            }
            break;
        case FieldDescriptor::CPPTYPE_MESSAGE: {
            TypeTraits inner = ComputeTraits(field->message_type(), cache);
            traits.hasFloats = traits.hasFloats || inner.hasFloats;
            traits.hasText = traits.hasText || inner.hasText;
            break;
        }
        default:
            break;
        }
    }
    cache[type] = traits;
    return traits;
}

const TypeTraits& TraitsOf(const Descriptor* type)
{
    thread_local std::unordered_map<const Descriptor*, TypeTraits> cache;
    auto it = cache.find(type);
    if (it == cache.end()) {
        ComputeTraits(type, cache);
        it = cache.find(type);
    }
    return it->second;
}

bool IsNegativeZero(double value)
{
    return value == 0.0 && std::signbit(value);
}

// Visits the set fields of `message` of interest; `visit` returns true to stop early.
template <class Visit>
bool ForEachSetField(const Message& message, Visit&& visit)
{
    const Reflection* reflection = message.GetReflection();
    const Descriptor* type = message.GetDescriptor();
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* field = type->field(i);
        if (field->is_repeated()) {
            if (reflection->FieldSize(message, field) > 0 && visit(field)) {
                return true;
            }
        } else if (reflection->HasField(message, field) && visit(field)) {
            return true;
        }
    }
    return false;
}

} // namespace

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

bool WireRules::HasNegativeZero(const Message& message)
{
    if (!TraitsOf(message.GetDescriptor()).hasFloats) {
        return false;
    }
    const Reflection* reflection = message.GetReflection();
    return ForEachSetField(message, [&](const FieldDescriptor* field) {
        switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_FLOAT:
            if (field->is_repeated()) {
                for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                    if (IsNegativeZero(reflection->GetRepeatedFloat(message, field, i))) {
                        return true;
                    }
                }
                return false;
            }
            return IsNegativeZero(reflection->GetFloat(message, field));
        case FieldDescriptor::CPPTYPE_DOUBLE:
            if (field->is_repeated()) {
                for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                    if (IsNegativeZero(reflection->GetRepeatedDouble(message, field, i))) {
                        return true;
                    }
                }
                return false;
            }
            return IsNegativeZero(reflection->GetDouble(message, field));
        case FieldDescriptor::CPPTYPE_MESSAGE:
            if (!TraitsOf(field->message_type()).hasFloats) {
                return false;
            }
            if (field->is_repeated()) {
                for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                    if (HasNegativeZero(reflection->GetRepeatedMessage(message, field, i))) {
                        return true;
                    }
                }
                return false;
            }
            return HasNegativeZero(reflection->GetMessage(message, field));
        default:
            return false;
        }
    });
}

void WireRules::NormalizeNegativeZero(Message& message)
{
    if (!TraitsOf(message.GetDescriptor()).hasFloats) {
        return;
    }
    const Reflection* reflection = message.GetReflection();
    ForEachSetField(message, [&](const FieldDescriptor* field) {
        switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_FLOAT:
            if (field->is_repeated()) {
                for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                    if (IsNegativeZero(reflection->GetRepeatedFloat(message, field, i))) {
                        reflection->SetRepeatedFloat(&message, field, i, 0.0F);
                    }
                }
            } else if (IsNegativeZero(reflection->GetFloat(message, field))) {
                reflection->SetFloat(&message, field, 0.0F);
            }
            break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
            if (field->is_repeated()) {
                for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                    if (IsNegativeZero(reflection->GetRepeatedDouble(message, field, i))) {
                        reflection->SetRepeatedDouble(&message, field, i, 0.0);
                    }
                }
            } else if (IsNegativeZero(reflection->GetDouble(message, field))) {
                reflection->SetDouble(&message, field, 0.0);
            }
            break;
        case FieldDescriptor::CPPTYPE_MESSAGE:
            if (!TraitsOf(field->message_type()).hasFloats) {
                break;
            }
            if (field->is_repeated()) {
                for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                    NormalizeNegativeZero(*reflection->MutableRepeatedMessage(&message, field, i));
                }
            } else {
                NormalizeNegativeZero(*reflection->MutableMessage(&message, field));
            }
            break;
        default:
            break;
        }
        return false;
    });
}

void WireRules::SanitizeText(Message& message)
{
    if (!TraitsOf(message.GetDescriptor()).hasText) {
        return;
    }
    const Reflection* reflection = message.GetReflection();
    ForEachSetField(message, [&](const FieldDescriptor* field) {
        if (field->cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
            if (field->type() == FieldDescriptor::TYPE_BYTES && IsOpaqueBytes(*field)) {
                return false;
            }
            std::string scratch;
            if (field->is_repeated()) {
                for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                    const std::string& text = reflection->GetRepeatedStringReference(message, field, i, &scratch);
                    if (!IsValidUtf8(text)) {
                        reflection->SetRepeatedString(&message, field, i, SanitizeUtf8(text));
                    }
                }
            } else {
                const std::string& text = reflection->GetStringReference(message, field, &scratch);
                if (!IsValidUtf8(text)) {
                    reflection->SetString(&message, field, SanitizeUtf8(text));
                }
            }
        } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && TraitsOf(field->message_type()).hasText) {
            if (field->is_repeated()) {
                for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                    SanitizeText(*reflection->MutableRepeatedMessage(&message, field, i));
                }
            } else {
                SanitizeText(*reflection->MutableMessage(&message, field));
            }
        }
        return false;
    });
}

void WireRules::EncodeTo(const Message& message, std::string& out)
{
    out.clear();
    if (HasNegativeZero(message)) {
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

bool WireRules::Decode(std::string_view bytes, Message& message)
{
    message.Clear();
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)
        || !message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        message.Clear();
        return false;
    }
    message.DiscardUnknownFields();
    SanitizeText(message);
    return true;
}

namespace {

// Length of the valid UTF-8 sequence at `i`, or 0 with `consumed` set to the bytes of its maximal
// invalid subpart (at least 1).
std::size_t ValidSequenceAt(std::string_view text, std::size_t i, std::size_t& consumed)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    consumed = 1;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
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
    static constexpr std::string_view Replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t consumed = 0;
        std::size_t length = ValidSequenceAt(text, i, consumed);
        if (length == 0) {
            out.append(Replacement);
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
        result[entry.key()] = entry.value();
    }
    return result;
}
