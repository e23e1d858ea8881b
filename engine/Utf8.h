#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 helpers of the text widgets. A character is a code point; a byte that starts no valid
// sequence (overlong, surrogate, beyond U+10FFFF, cut short) counts as one character of its own.
class Utf8 {
public:
    // Decodes the character at `pos` and moves `pos` past it; false for an invalid byte (then
    // `pos` moves by one and `codePoint` is U+FFFD).
    static bool Decode(std::string_view text, std::size_t& pos, char32_t& codePoint);
    static std::size_t CountChars(std::string_view text);
    // The byte offset of character `index` (the size when it is past the end).
    static std::size_t ByteOffset(std::string_view text, std::size_t index);
    // The first `count` characters.
    static std::string_view Truncate(std::string_view text, std::size_t count);
    static void Append(std::string& out, char32_t codePoint);
};

} // namespace engine
