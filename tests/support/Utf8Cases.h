#pragma once

// UTF-8 forms at the edges of each length and the ways a sequence goes wrong, read one character
// at a time: each byte that starts no valid sequence reads as one U+FFFD. The text widgets' reader
// and the wire's check share the table.
#include <string>
#include <vector>

namespace utf8cases {

constexpr char32_t Bad = 0xFFFD;

struct Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> expected;
    bool Valid() const {
        for (char32_t c : expected) {
            if (c == Bad) {
                return false;
            }
        }
        return true;
    }
};

inline const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // Valid forms at the edges of each length.
        {"ASCII", "A\x7F", {U'A', 0x7F}},
        {"2-byte lowest", "\xC2\x80", {0x80}},
        {"2-byte highest", "\xDF\xBF", {0x7FF}},
        {"3-byte lowest", "\xE0\xA0\x80", {0x800}},
        {"3-byte below the surrogates", "\xED\x9F\xBF", {0xD7FF}},
        {"3-byte above the surrogates", "\xEE\x80\x80", {0xE000}},
        {"3-byte highest", "\xEF\xBF\xBF", {0xFFFF}},
        {"4-byte lowest", "\xF0\x90\x80\x80", {0x10000}},
        {"4-byte highest", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"mixed", "a\xD0\xB6\xE4\xB8\xAD\xF0\x9F\x90\x9B", {U'a', 0x436, 0x4E2D, 0x1F41B}},
        // Overlong forms: a code point written with more bytes than it needs.
        {"overlong 2-byte NUL", "\xC0\x80", {Bad, Bad}},
        {"overlong 2-byte highest", "\xC1\xBF", {Bad, Bad}},
        {"overlong 3-byte NUL", "\xE0\x80\x80", {Bad, Bad, Bad}},
        {"overlong 3-byte highest", "\xE0\x9F\xBF", {Bad, Bad, Bad}},
        {"overlong 4-byte NUL", "\xF0\x80\x80\x80", {Bad, Bad, Bad, Bad}},
        {"overlong 4-byte highest", "\xF0\x8F\xBF\xBF", {Bad, Bad, Bad, Bad}},
        // Surrogates and code points above U+10FFFF.
        {"lowest surrogate", "\xED\xA0\x80", {Bad, Bad, Bad}},
        {"highest surrogate", "\xED\xBF\xBF", {Bad, Bad, Bad}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {Bad, Bad, Bad, Bad}},
        {"5-byte lead", "\xF8\x88\x80\x80\x80", {Bad, Bad, Bad, Bad, Bad}},
        {"0xFF", "\xFF", {Bad}},
        // Sequences cut short, at the end and before another character.
        {"2-byte cut at the end", "\xC3", {Bad}},
        {"3-byte cut at the end", "\xE2\x82", {Bad, Bad}},
        {"4-byte cut at the end", "\xF0\x9F\x90", {Bad, Bad, Bad}},
        {"3-byte cut before ASCII",
         "\xE2\x82"
         "A",
         {Bad, Bad, U'A'}},
        {"2-byte lead before a lead", "\xC3\xC3\xA9", {Bad, 0xE9}},
        // Continuation bytes on their own.
        {"lone continuation", "\x80", {Bad}},
        {"continuations after ASCII",
         "a\xBF\x80"
         "b",
         {U'a', Bad, Bad, U'b'}},
    };
    return cases;
}

} // namespace utf8cases
