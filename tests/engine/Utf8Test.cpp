/*
 * Checks UTF-8 reading, counting, cutting and writing against a shared table of cases and a few
 * hand-made strings. DecodeAll steps through a text with Decode, which moves the position itself,
 * and collects the characters for comparison. Malformed bytes become replacement characters
 * instead of ending the read.
 */
#include "engine/Utf8.h"
#include "tests/support/Utf8Cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Utf8;
using utf8cases::Bad;
using utf8cases::Case;

// Every character of the text as Decode reads it, with whether it was valid.
struct Decoded {
    std::vector<char32_t> codePoints;
    // Runs parallel to codePoints: entry i tells whether character i was well formed.
    std::vector<bool> valid;
};

Decoded DecodeAll(const std::string& text) {
    Decoded out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t before = pos;
        char32_t codePoint = 0;
        out.valid.push_back(Utf8::Decode(text, pos, codePoint));
        out.codePoints.push_back(codePoint);
        // Decode must move on even over a bad byte, or the loop above would not end.
        EXPECT_GT(pos, before);
    }
    return out;
}

TEST(Utf8Test, DecodesEachFormAndReadsEveryBadByteAsReplacement) {
    for (const Case& c : utf8cases::Cases()) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = DecodeAll(c.bytes);
        EXPECT_EQ(decoded.codePoints, c.expected);
        for (std::size_t i = 0; i < decoded.valid.size(); ++i) {
            // Validity must agree with the value, so no case in the table may contain a properly
            // encoded Bad.
            EXPECT_EQ(decoded.valid[i], decoded.codePoints[i] != Bad) << "character " << i;
        }
        EXPECT_EQ(Utf8::CountChars(c.bytes), c.expected.size());
    }
}

TEST(Utf8Test, OffsetsAndTruncationKeepWholeCharacters) {
    // The characters take 1, 2, 3 and 4 bytes, so they start at offsets 0, 1, 3 and 6 in a text of
    // 10 bytes.
    const std::string text = "a\xD0\xB6\xE4\xB8\xAD\xF0\x9F\x90\x9B";
    EXPECT_EQ(Utf8::ByteOffset(text, 0), 0U);
    EXPECT_EQ(Utf8::ByteOffset(text, 2), 3U);
    EXPECT_EQ(Utf8::ByteOffset(text, 3), 6U);
    EXPECT_EQ(Utf8::ByteOffset(text, 9), text.size()) << "past the end";
    EXPECT_EQ(Utf8::Truncate(text, 3), "a\xD0\xB6\xE4\xB8\xAD");
    // A bad byte counts as one character of its own.
    EXPECT_EQ(Utf8::Truncate("\xC0\x80z", 2), "\xC0\x80");
}

TEST(Utf8Test, AppendWritesTheShortestFormAndDecodesBack) {
    // The values sit on both sides of each change in length, such as 0x7F with one byte and 0x80
    // with two, up to the highest code point.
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
