/*
 * Supplies the non-template half of the JSON reader and writer: number text, the path of the value
 * being read, failure reports and Base64. The path and the row depth are kept per thread, and the
 * reading templates change them through scope objects, so they are restored when a read throws.
 * Failures leave as JsonException, which the readers catch per member or per table row. Text
 * coming in is tried as Base64 first and then parsed as JSON.
 */
#include "core/tools/Json.h"

#include "engine/Log.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace json_detail {

// Writing 0.1F through this text and ParseDouble stores 0.1; widening the float directly would
// store 0.10000000149011612.
std::string FloatText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars adds no terminating zero, so the end pointer sets the length.
    return std::string(buffer, result.ptr);
}

double ParseDouble(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The first test catches text with no number at its start, the second a leftover tail, as in
    // "12x".
    if (end == text.c_str() || *end != '\0') {
        Fail("not a number", text);
    }
    return value;
}

// Returned by reference so that the row scope in ReadEntries can raise and lower it. A count,
// unlike a flag, stays right when one row is read inside another.
int& TableRowDepth() {
    thread_local int depth = 0;
    return depth;
}

namespace {

std::vector<std::string>& ReadPath() {
    thread_local std::vector<std::string> path;
    return path;
}

} // namespace

// With scopes "modifiers" and "ARMORY_Power" open, the key is "modifiers.ARMORY_Power"; with none
// open it is empty.
std::string PathKey() {
    std::string key;
    for (const std::string& name : ReadPath()) {
        if (!key.empty()) {
            key += '.';
        }
        key += name;
    }
    return key;
}

PathScope::PathScope(std::string_view name) { ReadPath().emplace_back(name); }

// Removes the last name, whichever it is, so scopes must end in the reverse order of their
// creation, as local objects do.
PathScope::~PathScope() { ReadPath().pop_back(); }

void LogBadValue(const std::string& key, const std::string& reason) {
    engine::Log::Warning("Stored value of \"" + key + "\" cannot be read (" + reason + "); the default is kept");
}

void OutOfRange(std::string_view member) {
    // The exception reaches ReadEntries, which passes the row to its reject handler. Outside a row
    // this function returns, and ReadNumber reports false with the target unchanged.
    if (TableRowDepth() > 0) {
        Fail("number out of range", member);
    }
    engine::Log::Warning("Stored value of \"" + std::string(member) +
                         "\" is not finite or out of range; the default is kept");
}

void LogRejectedRow(std::string_view table, const std::string& key, const std::string& reason) {
    engine::Log::Warning("Stored row " + key + " of " + std::string(table) + " rejected (" + reason +
                         "); the built-in row is kept");
}

void Fail(std::string_view what, std::string_view member) {
    std::string text(what);
    // The root value is read with an empty member name, so its message has no "at" part.
    if (!member.empty()) {
        text += " at \"" + std::string(member) + "\"";
    }
    throw JsonException(text);
}

namespace {

// A character's position is its 6-bit value; DigitValue is the inverse and must agree with it.
constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitValue(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    // This covers '=' too, so padding anywhere but at the end makes the text invalid.
    return -1;
}

} // namespace

std::optional<std::string> TryDecodeBase64(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        digits.push_back(c);
    }
    // Empty text passes this test and decodes to an empty string, not to nullopt.
    if (digits.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    // At most two signs count as padding; a third stays among the digits and is refused there.
    while (padding < 2 && padding < digits.size() && digits[digits.size() - 1 - padding] == '=') {
        ++padding;
    }
    std::string out;
    out.reserve(digits.size() / 4 * 3);
    const std::size_t significant = digits.size() - padding;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < significant; ++i) {
        const int value = DigitValue(digits[i]);
        if (value < 0) {
            return std::nullopt;
        }
        // Bits already sent out may stay above the low `bits` ones; the 0xFF mask drops them. For
        // "TWE=" the digits are 19, 22 and 4: the second completes 'M' and leaves 4 bits, the
        // third completes 'a' and leaves 2.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFFU));
        }
    }
    // The unused low bits of the last digit must be zero in a canonical encoding.
    if (bits > 0 && (buffer & ((1U << bits) - 1U)) != 0) {
        // "TWF=" ends here: its last digit is 5, so the two spare bits are 01.
        return std::nullopt;
    }
    return out;
}

JsonValue Parse(const std::string& text) {
    try {
        return JsonValue::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own message quotes the text it read; the text may hold account values.
        throw JsonException("invalid JSON at byte " + std::to_string(e.byte));
    } catch (const nlohmann::json::exception&) {
        // parse_error derives from this type, so its handler has to stand first or the byte
        // position would be lost.
        throw JsonException("invalid JSON");
    }
}

std::string Dump(const JsonValue& value) {
    // The default handler would throw the library's own exception on invalid UTF-8, which code
    // catching JsonException would miss.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace json_detail

JsonValue Json::ParseText(const std::string& text) {
    // A JSON object or list has brackets, which are not Base64 digits, so decoding gives nullopt
    // and the text is parsed as it stands.
    std::optional<std::string> decoded = json_detail::TryDecodeBase64(text);
    return json_detail::Parse(decoded ? *decoded : text);
}

std::string Json::EncodeString(std::string_view text) {
    std::string out;
    // Rounds up to whole groups of three: 4 bytes reserve 8 characters.
    out.reserve((text.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 because size() - 2 would wrap around for texts shorter than two bytes.
    for (; i + 2 < text.size(); i += 3) {
        // Without the cast to unsigned char, a byte above 0x7F could be sign-extended and
        // overwrite the bits of its neighbours.
        const std::uint32_t n = (static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << 16) |
                                (static_cast<std::uint32_t>(static_cast<unsigned char>(text[i + 1])) << 8) |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(text[i + 2]));
        out.push_back(json_detail::Alphabet[(n >> 18) & 63]);
        out.push_back(json_detail::Alphabet[(n >> 12) & 63]);
        out.push_back(json_detail::Alphabet[(n >> 6) & 63]);
        out.push_back(json_detail::Alphabet[n & 63]);
    }
    const std::size_t rest = text.size() - i;
    if (rest > 0) {
        // The absent bytes stay zero, which meets the decoder's rule on spare bits: "M" gives
        // "TQ==" and "Ma" gives "TWE=".
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << 16;
        if (rest == 2) {
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[i + 1])) << 8;
        }
        out.push_back(json_detail::Alphabet[(n >> 18) & 63]);
        out.push_back(json_detail::Alphabet[(n >> 12) & 63]);
        out.push_back(rest == 2 ? json_detail::Alphabet[(n >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string Json::DecodeString(std::string_view text) {
    std::optional<std::string> decoded = json_detail::TryDecodeBase64(text);
    // Unlike ParseText, there is no fallback to the text itself.
    if (!decoded) {
        throw JsonException("invalid Base64 text");
    }
    return *decoded;
}
