/*
 * Checks UTF-8 decoding, counting, cutting and writing at the edges of each sequence length and on
 * malformed input. One rule runs through it: a byte that belongs to no valid sequence reads as one
 * replacement character, and decoding goes on at the next byte. DecodeAll applies Decode over a
 * whole string, and its result is compared with a table and with what CountChars and Append give.
 */
#include "engine/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Utf8;

// U+FFFD, which Decode yields for a bad byte. No case encodes a real U+FFFD, so in this table it
// always means invalid input.
constexpr char32_t Bad = 0xFFFD;

// Every character of the text as Decode reads it, with whether it was valid.
struct Decoded {
    std::vector<char32_t> codePoints;
    std::vector<bool> valid;
};

Decoded DecodeAll(const std::string& text) {
    Decoded out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t before = pos;
        char32_t codePoint = 0;
        out.valid.push_back(Utf8::Decode(text, pos, codePoint));
        out.codePoints.push_back(codePoint);
        // Decode has to move pos by at least one byte even on bad input, because the loop has no
        // other step.
        EXPECT_GT(pos, before);
    }
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> expected;
};

TEST(Utf8Test, DecodesEachFormAndReadsEveryBadByteAsReplacement) {
    // Each bad byte gets its own replacement. In E0 9F BF the second byte is too low for that
    // lead, so E0 is bad alone and the other two are stray continuations: three in all. In C3 C3
    // A9 only the first byte is lost, and C3 A9 decodes to 0xE9. Some literals are split because a
    // hex escape would otherwise swallow a following A or b.
    const Case cases[] = {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = DecodeAll(c.bytes);
        EXPECT_EQ(decoded.codePoints, c.expected);
        for (std::size_t i = 0; i < decoded.valid.size(); ++i) {
            // The return value must agree with the code point: false exactly where the replacement
            // was read.
            EXPECT_EQ(decoded.valid[i], decoded.codePoints[i] != Bad) << "character " << i;
        }
        // Counting has to treat bad bytes as decoding does, or character positions would drift
        // from the decoded text.
        EXPECT_EQ(Utf8::CountChars(c.bytes), c.expected.size());
    }
}

TEST(Utf8Test, OffsetsAndTruncationKeepWholeCharacters) {
    // Four characters of 1, 2, 3 and 4 bytes, starting at offsets 0, 1, 3 and 6, with the end at
    // 10. Character 2 is therefore at byte 3, and an index past the last gives 10.
    const std::string text = "a\xD0\xB6\xE4\xB8\xAD\xF0\x9F\x90\x9B";
    EXPECT_EQ(Utf8::ByteOffset(text, 0), 0U);
    EXPECT_EQ(Utf8::ByteOffset(text, 2), 3U);
    EXPECT_EQ(Utf8::ByteOffset(text, 3), 6U);
    EXPECT_EQ(Utf8::ByteOffset(text, 9), text.size()) << "past the end";
    // Three characters take 1 + 2 + 3 = 6 bytes, so the cut falls before the 4-byte one.
    EXPECT_EQ(Utf8::Truncate(text, 3), "a\xD0\xB6\xE4\xB8\xAD");
    // A bad byte counts as one character of its own.
    EXPECT_EQ(Utf8::Truncate("\xC0\x80z", 2), "\xC0\x80");
}

TEST(Utf8Test, AppendWritesTheShortestFormAndDecodesBack) {
    // Both sides of every length boundary: 0x7F fits in one byte and 0x80 needs two, 0x7FF two and
    // 0x800 three, 0xFFFF three and 0x10000 four.
    for (char32_t codePoint : {char32_t{0x41}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                               char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        std::string bytes;
        Utf8::Append(bytes, codePoint);
        const std::size_t expectedLength = codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
        EXPECT_EQ(bytes.size(), expectedLength) << std::hex << static_cast<unsigned>(codePoint);
        EXPECT_EQ(DecodeAll(bytes).codePoints, std::vector<char32_t>{codePoint});
    }
}

} // namespace
