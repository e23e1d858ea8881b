#include "protocol/WireRules.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"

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
    bool hasFloats = false;
    bool hasText = false;
};

bool IsText(const FieldDescriptor& field) {
    return field.cpp_type() == FieldDescriptor::CPPTYPE_STRING &&
           (field.type() == FieldDescriptor::TYPE_STRING || !WireRules::IsOpaqueBytes(field));
}

void BuildPlan(const Descriptor* type, std::unordered_map<const Descriptor*, TypePlan>& plans) {
    // Entered before its fields, so that a recursive type stops here.
    TypePlan& start = plans[type];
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
    TypePlan& plan = plans[type];
    for (const FieldDescriptor* field : nested) {
        const TypePlan& inner = plans[field->message_type()];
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

const TypePlan& PlanOf(const Descriptor* type) {
    thread_local std::unordered_map<const Descriptor*, TypePlan> plans;
    auto it = plans.find(type);
    if (it == plans.end()) {
        BuildPlan(type, plans);
        it = plans.find(type);
    }
    return it->second;
}

bool IsNegativeZero(double value) { return value == 0.0 && std::signbit(value); }

bool FloatFieldHasNegativeZero(const Message& message, const Reflection* reflection, const FieldDescriptor* field) {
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

namespace {

// What the wire walks need to know of a field, taken from the descriptors once.
enum class FieldKind : std::uint8_t { Absent, Other, Float, Double, Text, Message };

struct TypeSchema;

struct FieldSchema {
    FieldKind kind = FieldKind::Absent;
    // The wire type protobuf writes for one value of the field.
    std::uint8_t wireType = 0;
    // A repeated number field: protobuf also reads it packed (wire type 2).
    bool packable = false;
    // A singular field without presence: protobuf leaves it out when it holds zero.
    bool implicitPresence = false;
    const TypeSchema* message = nullptr;
};

struct TypeSchema {
    static constexpr std::size_t DirectNumbers = 64;

    const FieldSchema* Find(std::uint64_t number) const {
        if (number < direct.size()) {
            return direct[number].kind == FieldKind::Absent ? nullptr : &direct[number];
        }
        auto it = std::lower_bound(sparse.begin(), sparse.end(), number,
                                   [](const auto& entry, std::uint64_t n) { return entry.first < n; });
        return it != sparse.end() && it->first == number ? &it->second : nullptr;
    }

    std::vector<FieldSchema> direct;                           // by field number, below DirectNumbers
    std::vector<std::pair<std::uint64_t, FieldSchema>> sparse; // the rest, sorted by number
    // Float or double fields here or in an embedded type.
    bool floats = false;
    // proto3: every value of a known field is kept in the field (open enums), so a parse that
    // meets no unknown number or wire type keeps no unknown field.
    bool proto3 = true;
};

std::uint8_t WireTypeOf(const FieldDescriptor& field) {
    switch (field.type()) {
    case FieldDescriptor::TYPE_DOUBLE:
    case FieldDescriptor::TYPE_FIXED64:
    case FieldDescriptor::TYPE_SFIXED64:
        return 1;
    case FieldDescriptor::TYPE_FLOAT:
    case FieldDescriptor::TYPE_FIXED32:
    case FieldDescriptor::TYPE_SFIXED32:
        return 5;
    case FieldDescriptor::TYPE_STRING:
    case FieldDescriptor::TYPE_BYTES:
    case FieldDescriptor::TYPE_MESSAGE:
        return 2;
    case FieldDescriptor::TYPE_GROUP:
        return 3;
    default:
        return 0;
    }
}

// The schemas of every message type of both protocols, built once; read-only afterwards, so any
// thread may use them.
class SchemaRegistry {
public:
    SchemaRegistry() {
        for (const google::protobuf::FileDescriptor* file :
             {ClientProtocolMessage::descriptor()->file(), messages::Packet::descriptor()->file()}) {
            for (int i = 0; i < file->message_type_count(); ++i) {
                Add(file->message_type(i));
            }
        }
        // Whether a type holds floats depends on the types it embeds, which may embed it again.
        for (bool changed = true; changed;) {
            changed = false;
            for (auto& [type, schema] : types) {
                if (!schema->floats && HoldsFloats(*schema)) {
                    schema->floats = true;
                    changed = true;
                }
            }
        }
    }

    const TypeSchema* Find(const Descriptor* type) const {
        auto it = types.find(type);
        return it == types.end() ? nullptr : it->second.get();
    }

private:
    static bool HoldsFloats(const TypeSchema& schema) {
        auto holds = [](const FieldSchema& field) {
            return field.kind == FieldKind::Float || field.kind == FieldKind::Double ||
                   (field.kind == FieldKind::Message && field.message->floats);
        };
        return std::any_of(schema.direct.begin(), schema.direct.end(), holds) ||
               std::any_of(schema.sparse.begin(), schema.sparse.end(),
                           [&](const auto& entry) { return holds(entry.second); });
    }

    const TypeSchema* Add(const Descriptor* type) {
        if (const TypeSchema* known = Find(type)) {
            return known;
        }
        // Entered before its fields, so that a recursive type ends here.
        TypeSchema& schema = *types.emplace(type, std::make_unique<TypeSchema>()).first->second;
        schema.proto3 = type->file()->syntax() == google::protobuf::FileDescriptor::SYNTAX_PROTO3;
        for (int i = 0; i < type->nested_type_count(); ++i) {
            Add(type->nested_type(i));
        }
        for (int i = 0; i < type->field_count(); ++i) {
            const FieldDescriptor& field = *type->field(i);
            FieldSchema entry;
            entry.wireType = WireTypeOf(field);
            entry.packable = field.is_repeated() && entry.wireType != 2 && entry.wireType != 3;
            entry.implicitPresence = !field.is_repeated() && !field.has_presence();
            if (field.type() == FieldDescriptor::TYPE_FLOAT) {
                entry.kind = FieldKind::Float;
            } else if (field.type() == FieldDescriptor::TYPE_DOUBLE) {
                entry.kind = FieldKind::Double;
            } else if (IsText(field)) {
                entry.kind = FieldKind::Text;
            } else if (field.type() == FieldDescriptor::TYPE_MESSAGE) {
                entry.kind = FieldKind::Message;
                entry.message = Add(field.message_type());
            } else {
                entry.kind = FieldKind::Other;
            }
            const auto number = static_cast<std::uint64_t>(field.number());
            if (number < TypeSchema::DirectNumbers) {
                if (schema.direct.size() <= number) {
                    schema.direct.resize(number + 1);
                }
                schema.direct[number] = entry;
            } else {
                schema.sparse.emplace_back(number, entry);
            }
        }
        std::sort(schema.sparse.begin(), schema.sparse.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return &schema;
    }

    std::unordered_map<const Descriptor*, std::unique_ptr<TypeSchema>> types;
};

const TypeSchema* SchemaOf(const Descriptor* type) {
    static const SchemaRegistry registry;
    return registry.Find(type);
}

// A reader over the bytes of one encoded message. Every read checks the end.
struct WireCursor {
    const unsigned char* at;
    const unsigned char* end;

    bool Varint(std::uint64_t& value) {
        if (at < end && *at < 0x80) {
            value = *at++;
            return true;
        }
        value = 0;
        for (int shift = 0; shift < 64 && at < end; shift += 7) {
            const unsigned char byte = *at++;
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                return true;
            }
        }
        return false;
    }

    // Steps over a varint without decoding it.
    bool SkipVarint() {
        for (const unsigned char* last = std::min(end, at + 10); at < last;) {
            if ((*at++ & 0x80) == 0) {
                return true;
            }
        }
        return false;
    }

    bool Skip(std::uint64_t count) {
        if (count > static_cast<std::uint64_t>(end - at)) {
            return false;
        }
        at += count;
        return true;
    }

    // The next `count` bytes, or false when they run past the end.
    bool Take(std::uint64_t count, WireCursor& part) {
        if (count > static_cast<std::uint64_t>(end - at)) {
            return false;
        }
        part = {at, at + count};
        at += count;
        return true;
    }
};

constexpr unsigned char NegativeZeroFloat[4] = {0x00, 0x00, 0x00, 0x80};
constexpr unsigned char NegativeZeroDouble[8] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80};

bool IsNegativeZeroAt(const unsigned char* at, FieldKind kind) {
    return kind == FieldKind::Float ? std::memcmp(at, NegativeZeroFloat, 4) == 0
                                    : std::memcmp(at, NegativeZeroDouble, 8) == 0;
}

// A float or double -0.0 is written as the bytes 00 00 00 80 (the last four of a double), so
// bytes without that run carry none, whatever their fields: a scan much cheaper than a walk.
bool BytesMayHoldNegativeZero(std::string_view bytes) {
    if (bytes.size() < 4) {
        return false;
    }
    const char* at = bytes.data() + 3;
    const char* end = bytes.data() + bytes.size();
    while (at < end) {
        const void* found = std::memchr(at, 0x80, static_cast<std::size_t>(end - at));
        if (found == nullptr) {
            return false;
        }
        at = static_cast<const char*>(found);
        if (at[-1] == 0 && at[-2] == 0 && at[-3] == 0) {
            return true;
        }
        ++at;
    }
    return false;
}

// True when the encoded message may carry a float or double -0.0: it does, or the walk met
// something it does not read (a group). Only float and double fields count, by the schema.
bool WireMayHoldNegativeZero(WireCursor in, const TypeSchema& type) {
    while (in.at < in.end) {
        std::uint64_t tag = 0;
        if (!in.Varint(tag)) {
            return true;
        }
        const FieldSchema* field = type.Find(tag >> 3);
        const auto wire = static_cast<std::uint8_t>(tag & 7);
        const bool isFloat = field != nullptr && (field->kind == FieldKind::Float || field->kind == FieldKind::Double);
        switch (wire) {
        case 0:
            if (!in.SkipVarint()) {
                return true;
            }
            break;
        case 1:
        case 5: {
            const std::uint64_t size = wire == 1 ? 8 : 4;
            if (static_cast<std::uint64_t>(in.end - in.at) < size) {
                return true;
            }
            if (isFloat && field->wireType == wire && IsNegativeZeroAt(in.at, field->kind)) {
                return true;
            }
            in.at += size;
            break;
        }
        case 2: {
            std::uint64_t length = 0;
            WireCursor part{};
            if (!in.Varint(length) || !in.Take(length, part)) {
                return true;
            }
            if (field == nullptr) {
                break;
            }
            if (field->kind == FieldKind::Message && field->message->floats) {
                if (WireMayHoldNegativeZero(part, *field->message)) {
                    return true;
                }
            } else if (isFloat && field->packable) {
                const std::uint64_t size = field->kind == FieldKind::Float ? 4 : 8;
                for (; part.end - part.at >= static_cast<std::ptrdiff_t>(size); part.at += size) {
                    if (IsNegativeZeroAt(part.at, field->kind)) {
                        return true;
                    }
                }
            }
            break;
        }
        default:
            return true;
        }
    }
    return false;
}

// True when the bytes of a message that parsed hold no field the schema does not know (by number
// and wire type) and no text that is not valid UTF-8: then the parsed message already follows
// the wire rules. False also for anything the walk does not read.
bool WireIsClean(WireCursor in, const TypeSchema& type) {
    if (!type.proto3) {
        return false;
    }
    while (in.at < in.end) {
        std::uint64_t tag = 0;
        if (!in.Varint(tag)) {
            return false;
        }
        const FieldSchema* field = type.Find(tag >> 3);
        const auto wire = static_cast<std::uint8_t>(tag & 7);
        if (field == nullptr || (wire != field->wireType && !(wire == 2 && field->packable))) {
            return false;
        }
        switch (wire) {
        case 0:
            if (!in.SkipVarint()) {
                return false;
            }
            break;
        case 1:
            if (!in.Skip(8)) {
                return false;
            }
            break;
        case 5:
            if (!in.Skip(4)) {
                return false;
            }
            break;
        case 2: {
            std::uint64_t length = 0;
            WireCursor part{};
            if (!in.Varint(length) || !in.Take(length, part)) {
                return false;
            }
            if (field->kind == FieldKind::Message) {
                if (!WireIsClean(part, *field->message)) {
                    return false;
                }
            } else if (field->kind == FieldKind::Text) {
                const std::string_view text(reinterpret_cast<const char*>(part.at),
                                            static_cast<std::size_t>(part.end - part.at));
                if (!WireRules::IsValidUtf8(text)) {
                    return false;
                }
            }
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// Where a rewrite goes: the bytes themselves, or only their count (the length of an embedded
// message must be written before it).
struct ByteSink {
    std::string* out = nullptr;
    std::size_t size = 0;

    void Append(const unsigned char* from, const unsigned char* to) {
        if (out != nullptr) {
            out->append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from));
        }
        size += static_cast<std::size_t>(to - from);
    }
    void Varint(std::uint64_t value) {
        unsigned char bytes[10];
        std::size_t count = 0;
        while (value >= 0x80) {
            bytes[count++] = static_cast<unsigned char>((value & 0x7F) | 0x80);
            value >>= 7;
        }
        bytes[count++] = static_cast<unsigned char>(value);
        Append(bytes, bytes + count);
    }
    void Zeros(std::size_t count) {
        if (out != nullptr) {
            out->append(count, '\0');
        }
        size += count;
    }
};

// The encoded message as protobuf writes it once every float and double -0.0 is +0.0: a field
// without presence is left out, any other value keeps its place as +0.0. Everything else is
// copied as it stands. False for bytes the walk does not read (a group, a cut field).
bool RewriteWithoutNegativeZero(WireCursor in, const TypeSchema& type, ByteSink& sink) {
    while (in.at < in.end) {
        const unsigned char* fieldStart = in.at;
        std::uint64_t tag = 0;
        if (!in.Varint(tag)) {
            return false;
        }
        const unsigned char* tagEnd = in.at;
        const FieldSchema* field = type.Find(tag >> 3);
        const auto wire = static_cast<std::uint8_t>(tag & 7);
        const bool isFloat = field != nullptr && (field->kind == FieldKind::Float || field->kind == FieldKind::Double);
        switch (wire) {
        case 0:
            if (!in.SkipVarint()) {
                return false;
            }
            sink.Append(fieldStart, in.at);
            break;
        case 1:
        case 5: {
            const std::uint64_t size = wire == 1 ? 8 : 4;
            if (static_cast<std::uint64_t>(in.end - in.at) < size) {
                return false;
            }
            if (isFloat && field->wireType == wire && IsNegativeZeroAt(in.at, field->kind)) {
                if (!field->implicitPresence) {
                    sink.Append(fieldStart, tagEnd);
                    sink.Zeros(size);
                }
            } else {
                sink.Append(fieldStart, in.at + size);
            }
            in.at += size;
            break;
        }
        case 2: {
            std::uint64_t length = 0;
            WireCursor part{};
            if (!in.Varint(length) || !in.Take(length, part)) {
                return false;
            }
            if (field != nullptr && field->kind == FieldKind::Message && field->message->floats) {
                ByteSink counter;
                if (!RewriteWithoutNegativeZero(part, *field->message, counter)) {
                    return false;
                }
                sink.Append(fieldStart, tagEnd);
                sink.Varint(counter.size);
                if (!RewriteWithoutNegativeZero(part, *field->message, sink)) {
                    return false;
                }
            } else if (isFloat && field->packable) {
                const std::size_t size = field->kind == FieldKind::Float ? 4 : 8;
                sink.Append(fieldStart, part.at);
                for (; part.end - part.at >= static_cast<std::ptrdiff_t>(size); part.at += size) {
                    if (IsNegativeZeroAt(part.at, field->kind)) {
                        sink.Zeros(size);
                    } else {
                        sink.Append(part.at, part.at + size);
                    }
                }
                sink.Append(part.at, part.end);
            } else {
                sink.Append(fieldStart, part.end);
            }
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// Rewrites `bytes` of the type without -0.0 (see RewriteWithoutNegativeZero); false when they
// could not be read, and then they are left as they were. The scratch buffer of each thread is
// kept, so a steady stream of rewrites does not touch the heap.
bool RewriteBytes(const TypeSchema& type, std::string& bytes) {
    thread_local std::string scratch;
    scratch.clear();
    ByteSink sink{&scratch, 0};
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!RewriteWithoutNegativeZero({begin, begin + bytes.size()}, type, sink)) {
        return false;
    }
    bytes.swap(scratch);
    return true;
}

WireCursor CursorOver(std::string_view bytes) {
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    return {begin, begin + bytes.size()};
}

} // namespace

bool WireRules::IsOpaqueBytes(const FieldDescriptor& field) {
    if (field.type() != FieldDescriptor::TYPE_BYTES) {
        return false;
    }
    const std::string& name = field.full_name();
    return name == "messages.DirectMessage.content" || name == "messages.BroadcastMessage.content" ||
           name == "messages.GameRoomVariables.VariablesEntry.value" ||
           name == "messages.UpdateGameRoomVariableRequest.value";
}

bool WireRules::HasNegativeZero(const Message& message) {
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

void WireRules::NormalizeNegativeZero(Message& message) {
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

void WireRules::SanitizeText(Message& message) {
    const TypePlan& plan = PlanOf(message.GetDescriptor());
    if (!plan.hasText) {
        return;
    }
    const Reflection* reflection = message.GetReflection();
    std::string scratch;
    for (const FieldDescriptor* field : plan.texts) {
        if (field->is_repeated()) {
            for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                const std::string& text = reflection->GetRepeatedStringReference(message, field, i, &scratch);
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

bool WireRules::NormalizeEncoded(const Descriptor& type, std::string& bytes) {
    const TypeSchema* schema = SchemaOf(&type);
    if (schema == nullptr) {
        return false;
    }
    if (!schema->floats || !BytesMayHoldNegativeZero(bytes) || !WireMayHoldNegativeZero(CursorOver(bytes), *schema)) {
        return true;
    }
    return RewriteBytes(*schema, bytes);
}

void WireRules::EncodeTo(const Message& message, std::string& out) {
    // The common case costs the plain encoding and one walk over its bytes; a message that
    // carries a -0.0 is rewritten from its bytes, and only bytes that walk cannot read (a group)
    // take a normalised copy of the message.
    if (const TypeSchema* schema = SchemaOf(message.GetDescriptor())) {
        message.SerializeToString(&out);
        if (!schema->floats || !BytesMayHoldNegativeZero(out) || !WireMayHoldNegativeZero(CursorOver(out), *schema) ||
            RewriteBytes(*schema, out)) {
            return;
        }
    } else if (!HasNegativeZero(message)) {
        message.SerializeToString(&out);
        return;
    }
    std::unique_ptr<Message> copy(message.New());
    copy->CopyFrom(message);
    NormalizeNegativeZero(*copy);
    copy->SerializeToString(&out);
}

std::string WireRules::Encode(const Message& message) {
    std::string out;
    EncodeTo(message, out);
    return out;
}

bool WireRules::Decode(std::string_view bytes, Message& message) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        !message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        message.Clear();
        return false;
    }
    // Bytes with only known fields and valid text need neither reflection pass.
    const TypeSchema* schema = SchemaOf(message.GetDescriptor());
    if (schema != nullptr && WireIsClean(CursorOver(bytes), *schema)) {
        return true;
    }
    message.DiscardUnknownFields();
    SanitizeText(message);
    return true;
}

namespace {

// Length of the valid UTF-8 sequence at `i`, or 0 with `consumed` set to the bytes of its maximal
// invalid subpart (at least 1).
std::size_t ValidSequenceAt(std::string_view text, std::size_t i, std::size_t& consumed) {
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

bool WireRules::IsValidUtf8(std::string_view text) {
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

std::string WireRules::SanitizeUtf8(std::string_view text) {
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

std::map<std::string, std::string> WireRules::Variables(const messages::GameRoomVariables& variables) {
    std::map<std::string, std::string> result;
    for (const auto& entry : variables.variables()) {
        result[entry.key()] = entry.value();
    }
    return result;
}
