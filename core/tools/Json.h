#pragma once

#include "core/ValueRanges.h"
#include "core/tools/DateTimeOffset.h"
#include "core/tools/JsonEnum.h"
#include "core/tools/OrderedMap.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The stored records' JSON dialect. Each stored class lists its members once, for the writer and
// the reader alike, own members before those of its base:
//
//   template <class Self, class Visitor> static void JsonMembers(Self& self, Visitor& v) {
//       v("Nickname", self.nickname);
//       Base::JsonMembers(self, v);
//   }
//
// A balance table shared with a data-config class is listed with v.Table(name, member): a stored
// table is merged into it by key, a stored null keeps it, and rows that fail IsStoredRowValid are
// skipped with a log line.
//
// Enumerations are written by name once JsonEnum<E> lists their names (core/tools/JsonEnum.h):
//   template <> struct JsonEnum<LanguageType> { static constexpr std::array Names{...}; };

class JsonException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using JsonValue = nlohmann::ordered_json;

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOrderedMap : std::false_type {};
template <class K, class V>
struct IsOrderedMap<OrderedMap<K, V>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
struct IsUniquePtr : std::false_type {};
template <class T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    JsonEnum<E>::Names;
};

struct WriteVisitor;
struct ReadVisitor;

template <class T>
concept JsonObject = requires(T& t, const T& ct, WriteVisitor& w, ReadVisitor& r) {
    T::JsonMembers(ct, w);
    T::JsonMembers(t, r);
};

// Shortest decimal text that reads back as the same float; whole values get ".0" from the writer.
std::string FloatText(float value);
// Parses a float, rejecting texts that are not numbers.
double ParseDouble(const std::string& text);
// A stored number that is not finite or does not fit its member's type: the member keeps the value
// it has, with a log line; inside a table row the row is rejected instead (the reader throws).
void OutOfRange(std::string_view member);
// How many table rows are being read on this thread (rows take the rejection rule above).
int& TableRowDepth();
// The path of the value being read, as the range table names it (core/ValueRanges.h): member
// names joined by ".", list positions and dictionary "Value" levels left out.
std::string PathKey();
// Adds a name to the path for its scope.
class PathScope {
public:
    explicit PathScope(std::string_view name);
    ~PathScope();
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;
};
// Logs a stored value that could not be read: its member keeps the value it had.
void LogBadValue(const std::string& key, const std::string& reason);
// Compact JSON text of a value tree; invalid UTF-8 in texts is replaced.
std::string Dump(const JsonValue& value);
// Logs a rejected stored row (the table keeps its own row).
void LogRejectedRow(std::string_view table, const std::string& key, const std::string& reason);
[[noreturn]] void Fail(std::string_view what, std::string_view member);

template <class E>
std::string_view EnumName(E value) {
    for (const auto& entry : JsonEnum<E>::Names) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return {};
}

template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& entry : JsonEnum<E>::Names) {
        if (entry.name == name) {
            return entry.value;
        }
    }
    // The serializer of the format matches names without regard to case.
    for (const auto& entry : JsonEnum<E>::Names) {
        if (entry.name.size() == name.size()) {
            bool same = true;
            for (std::size_t i = 0; i < name.size() && same; ++i) {
                auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
                same = lower(entry.name[i]) == lower(name[i]);
            }
            if (same) {
                return entry.value;
            }
        }
    }
    return std::nullopt;
}

template <class T>
JsonValue Write(const T& value);

template <class K>
std::string KeyText(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return key;
    } else if constexpr (NamedEnum<K>) {
        std::string_view name = EnumName(key);
        if (name.empty()) {
            return std::to_string(static_cast<long long>(key));
        }
        return std::string(name);
    } else {
        return std::to_string(key);
    }
}

struct WriteVisitor {
    JsonValue& object;
    template <class M>
    void operator()(const char* name, const M& member) {
        object[name] = Write(member);
    }
    template <class M>
    void Table(const char* name, const M& member) {
        object[name] = Write(member);
    }
};

template <class T>
JsonValue Write(const T& value) {
    if constexpr (std::is_same_v<T, bool>) { // NOLINT(bugprone-branch-clone): same body, another type
        return JsonValue(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return JsonValue(value);
    } else if constexpr (NamedEnum<T>) {
        std::string_view name = EnumName(value);
        if (name.empty()) {
            return JsonValue(static_cast<std::int64_t>(value));
        }
        return JsonValue(std::string(name));
    } else if constexpr (std::is_enum_v<T>) { // NOLINT(bugprone-branch-clone): same body, another type
        return JsonValue(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        // JSON has no form for a non-finite number: null, which reads back as the member's default.
        if (!std::isfinite(value)) {
            return JsonValue(nullptr);
        }
        if constexpr (std::is_same_v<T, float>) {
            return JsonValue(ParseDouble(FloatText(value)));
        } else {
            return JsonValue(value);
        }
    } else if constexpr (std::is_integral_v<T>) {
        return JsonValue(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<T, DateTimeOffset>) {
        return JsonValue(value.ToString());
    } else if constexpr (IsVector<T>::value) {
        JsonValue array = JsonValue::array();
        for (const auto& item : value) {
            array.push_back(Write(item));
        }
        return array;
    } else if constexpr (IsOrderedMap<T>::value) {
        using K = std::remove_cvref_t<decltype(value.begin()->first)>;
        if constexpr (std::is_integral_v<K>) {
            JsonValue array = JsonValue::array();
            for (const auto& [key, item] : value) {
                JsonValue entry = JsonValue::object();
                entry["Key"] = static_cast<std::int64_t>(key);
                entry["Value"] = Write(item);
                array.push_back(std::move(entry));
            }
            return array;
        } else {
            JsonValue object = JsonValue::object();
            for (const auto& [key, item] : value) {
                object[KeyText(key)] = Write(item);
            }
            return object;
        }
    } else if constexpr (IsSharedPtr<T>::value || IsUniquePtr<T>::value || IsOptional<T>::value) {
        if (!value) {
            return JsonValue(nullptr);
        }
        return Write(*value);
    } else {
        static_assert(JsonObject<T>, "type has no JsonMembers");
        JsonValue object = JsonValue::object();
        WriteVisitor visitor{object};
        T::JsonMembers(value, visitor);
        return object;
    }
}

template <class T>
void Read(const JsonValue& json, T& target, std::string_view member);

template <class T>
bool ReadNumber(const JsonValue& json, T& target, std::string_view member);

// A dictionary key: one outside the range of its path fails the entry.
template <class K>
K ReadKey(const JsonValue& json, std::string_view member) {
    K key{};
    if constexpr (std::is_integral_v<K>) {
        if (!ReadNumber(json, key, member)) {
            Fail("key out of range", member);
        }
        if (const ValueRange* range = ValueRanges::Find(PathKey());
            range != nullptr && (key < range->min || key > range->max)) {
            Fail("key out of range", member);
        }
    } else {
        Read(json, key, member);
    }
    return key;
}

template <class K>
K KeyFromText(const std::string& text, std::string_view member) {
    if constexpr (std::is_same_v<K, std::string>) {
        return text;
    } else if constexpr (std::is_integral_v<K>) {
        PathScope keyPath("Key");
        return ReadKey<K>(JsonValue::parse(text, nullptr, false), member);
    } else {
        K key{};
        Read(JsonValue(text), key, member);
        return key;
    }
}

// Reads the entries of a stored dictionary, handing each (key, fresh value) to `set`. With a
// `reject`, an entry that cannot be read goes to it (key text, reason) and the others are still
// read; without one it fails the whole dictionary.
template <class K, class V, class Set, class Reject = std::nullptr_t>
void ReadEntries(const JsonValue& json, std::string_view member, Set&& set, Reject&& reject = nullptr) {
    auto each = [&](const std::string& keyText, const auto& readEntry) {
        if constexpr (std::is_null_pointer_v<std::remove_cvref_t<Reject>>) {
            readEntry();
        } else {
            struct RowScope {
                RowScope() { ++TableRowDepth(); }
                ~RowScope() { --TableRowDepth(); }
                RowScope(const RowScope&) = delete;
                RowScope& operator=(const RowScope&) = delete;
            };
            std::string reason;
            try {
                RowScope row;
                readEntry();
                return;
            } catch (const JsonException& e) {
                reason = e.what();
            }
            reject(keyText, reason);
        }
    };
    if constexpr (std::is_integral_v<K>) {
        if (json.is_array()) {
            for (const JsonValue& entry : json) {
                const bool keyed = entry.is_object() && entry.contains("Key");
                each(keyed ? Dump(entry["Key"]) : std::string("without a key"), [&] {
                    if (!keyed) {
                        Fail("dictionary entry without \"Key\"", member);
                    }
                    K key{};
                    {
                        PathScope keyPath("Key");
                        key = ReadKey<K>(entry["Key"], member);
                    }
                    V value{};
                    if (auto it = entry.find("Value"); it != entry.end()) {
                        Read(*it, value, member);
                    }
                    set(key, std::move(value));
                });
            }
            return;
        }
    }
    if (!json.is_object()) {
        Fail("expected a dictionary", member);
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        each(it.key(), [&] {
            K key = KeyFromText<K>(it.key(), member);
            V value{};
            if constexpr (std::is_arithmetic_v<V>) {
                // A value of a map keyed by names (stats) has the range of its name.
                PathScope valuePath(it.key());
                Read(it.value(), value, member);
            } else {
                Read(it.value(), value, member);
            }
            set(key, std::move(value));
        });
    }
}

struct ReadVisitor {
    const JsonValue& object;
    // Outside a table row, a member that cannot be read keeps its value (its default) with a log
    // line, and the other members are still read; inside a row it fails the row.
    template <class M>
    void operator()(const char* name, M& member) {
        if (auto it = object.find(name); it != object.end()) {
            PathScope path(name);
            if (TableRowDepth() > 0) {
                Read(*it, member, name);
                return;
            }
            try {
                Read(*it, member, name);
            } catch (const JsonException& e) {
                LogBadValue(PathKey(), e.what());
            }
        }
    }
    // A shared table: merged by key; a stored null keeps it; a row that cannot be read or is not
    // valid keeps the table's row, the other rows are still taken.
    template <class K, class V>
    void Table(const char* name, std::shared_ptr<OrderedMap<K, V>>& table) {
        auto it = object.find(name);
        if (it == object.end() || it->is_null()) {
            return;
        }
        if (!table) {
            table = std::make_shared<OrderedMap<K, V>>();
        }
        PathScope path(name);
        if (!it->is_array() && !it->is_object()) {
            LogBadValue(PathKey(), "expected a dictionary");
            return;
        }
        ReadEntries<K, V>(
            *it, name,
            [&](const K& key, V value) {
                std::string reason;
                if (!IsStoredRowValid(value, reason)) {
                    LogRejectedRow(name, KeyText(key), reason);
                    return;
                }
                table->Set(key, std::move(value));
            },
            [&](const std::string& key, const std::string& reason) { LogRejectedRow(name, key, reason); });
    }
};

template <class T>
void Read(const JsonValue& json, T& target, std::string_view member) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) {
            Fail("expected true or false", member);
        }
        target = json.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (json.is_null()) {
            target.clear();
        } else if (json.is_string()) {
            target = json.get<std::string>();
        } else {
            Fail("expected a text", member);
        }
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (NamedEnum<T>) {
            if (json.is_string()) {
                std::optional<T> value = EnumFromName<T>(json.get<std::string>());
                if (!value) {
                    Fail("unknown name", member);
                }
                target = *value;
                return;
            }
        }
        using U = std::underlying_type_t<T>;
        U raw = static_cast<U>(target);
        if (ReadNumber(json, raw, member)) {
            ValueRanges::Apply(PathKey(), raw, static_cast<U>(target));
            target = static_cast<T>(raw);
        }
    } else if constexpr (std::is_arithmetic_v<T>) {
        T value = target;
        if (ReadNumber(json, value, member)) {
            ValueRanges::Apply(PathKey(), value, target);
            target = value;
        }
    } else if constexpr (std::is_same_v<T, DateTimeOffset>) {
        std::optional<DateTimeOffset> value;
        if (json.is_string()) {
            value = DateTimeOffset::Parse(json.get<std::string>());
        }
        if (!value) {
            Fail("expected a date and time", member);
        }
        target = *value;
    } else if constexpr (IsVector<T>::value) {
        if (json.is_null()) {
            target.clear();
            return;
        }
        if (!json.is_array()) {
            Fail("expected a list", member);
        }
        // Read into a copy, so that an item that cannot be read leaves the list as it was.
        T list = target;
        std::size_t index = 0;
        for (const JsonValue& item : json) {
            typename T::value_type value{};
            Read(item, value, member);
            if (index < list.size()) {
                list[index] = std::move(value);
            } else {
                list.push_back(std::move(value));
            }
            ++index;
        }
        target = std::move(list);
    } else if constexpr (IsOrderedMap<T>::value) {
        if (json.is_null()) {
            target.Clear();
            return;
        }
        using K = std::remove_cvref_t<decltype(target.begin()->first)>;
        using V = std::remove_cvref_t<decltype(target.begin()->second)>;
        ReadEntries<K, V>(json, member, [&](const K& key, V value) { target.Set(key, std::move(value)); });
    } else if constexpr (IsSharedPtr<T>::value || IsUniquePtr<T>::value) {
        if (json.is_null()) {
            target.reset();
            return;
        }
        using E = typename T::element_type;
        if (!target) {
            // Made only once read, so that an object that cannot be read stays absent.
            T fresh;
            if constexpr (IsSharedPtr<T>::value) {
                fresh = std::make_shared<E>();
            } else {
                fresh = std::make_unique<E>();
            }
            Read(json, *fresh, member);
            target = std::move(fresh);
            return;
        }
        Read(json, *target, member);
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null()) {
            target.reset();
            return;
        }
        if (!target) {
            target.emplace();
        }
        Read(json, *target, member);
    } else {
        static_assert(JsonObject<T>, "type has no JsonMembers");
        if (json.is_null()) {
            // A value-held object cannot be absent: it falls back to its defaults.
            if constexpr (std::is_move_assignable_v<T>) {
                target = T{};
                return;
            } else {
                Fail("expected an object", member);
            }
        }
        if (!json.is_object()) {
            Fail("expected an object", member);
        }
        ReadVisitor visitor{json};
        T::JsonMembers(target, visitor);
    }
}

// Reads a number of the member's type into target. False when the stored number is not finite
// or does not fit the type (logged by OutOfRange; target unchanged); throws when it is no number.
template <class T>
bool ReadNumber(const JsonValue& json, T& target, std::string_view member) {
    if constexpr (std::is_floating_point_v<T>) {
        if (json.is_null()) {
            OutOfRange(member);
            return false;
        }
        if (!json.is_number()) {
            Fail("expected a number", member);
        }
        const double value = json.get<double>();
        if (!std::isfinite(value) || std::abs(value) > static_cast<double>(std::numeric_limits<T>::max())) {
            OutOfRange(member);
            return false;
        }
        target = static_cast<T>(value);
        return true;
    } else {
        long double value = 0;
        if (json.is_number_integer() && json.is_number_unsigned()) {
            value = static_cast<long double>(json.get<std::uint64_t>());
        } else if (json.is_number_integer()) {
            value = static_cast<long double>(json.get<std::int64_t>());
        } else if (json.is_number_float() && !std::isfinite(json.get<double>())) {
            OutOfRange(member);
            return false;
        } else if (json.is_number_float() && json.get<double>() == std::trunc(json.get<double>())) {
            value = static_cast<long double>(json.get<double>());
        } else {
            Fail("expected an integer", member);
        }
        if (value < static_cast<long double>(std::numeric_limits<T>::min()) ||
            value > static_cast<long double>(std::numeric_limits<T>::max())) {
            OutOfRange(member);
            return false;
        }
        target = static_cast<T>(value);
        return true;
    }
}

// Decodes a Base64 text, ignoring white space; nullopt when it is not valid Base64.
std::optional<std::string> TryDecodeBase64(std::string_view text);
// Parses JSON text, throwing JsonException on failure.
JsonValue Parse(const std::string& text);

} // namespace json_detail

class Json {
public:
    // Compact JSON text of the value; with `encrypt`, its Base64 form.
    template <class T>
    static std::string Serialize(const T& value, bool encrypt) {
        std::string text = json_detail::Dump(json_detail::Write(value));
        return encrypt ? EncodeString(text) : text;
    }

    // Reads a new T from Base64 or plain JSON text.
    template <class T>
    static T Deserialize(const std::string& text) {
        T value{};
        DeserializeInto(text, value);
        return value;
    }

    // Reads Base64 or plain JSON text into an existing object (reading rules of the records).
    template <class T>
    static void DeserializeInto(const std::string& text, T& target) {
        json_detail::Read(ParseText(text), target, "");
    }

    // The parsed tree of a Base64 or plain JSON text.
    static JsonValue ParseText(const std::string& text);

    // Base64 (standard alphabet, "=" padding) of the text's bytes.
    static std::string EncodeString(std::string_view text);
    // The bytes of a Base64 text; throws JsonException when it is not valid Base64.
    static std::string DecodeString(std::string_view text);
};
