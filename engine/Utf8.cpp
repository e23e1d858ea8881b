/*
 * Walks UTF-8 text one code point at a time and encodes code points back to bytes. Counting,
 * offsets and truncation all step through Decode, so they agree on where a character begins and on
 * how many characters a malformed run holds. No index is kept: finding a character costs a scan
 * from the start of the text.
 */
#include "engine/Utf8.h"

namespace engine {

// `pos` must be below the text's size, since the lead byte is read without a check.
bool Utf8::Decode(std::string_view text, std::size_t& pos, char32_t& codePoint) {
    auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        ++pos;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    bool valid = length > 0 && pos + length <= text.size();
    // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    for (std::size_t i = 1; valid && i < length; ++i) {
        unsigned char next = byte(pos + i);
        valid = (next & 0xC0) == 0x80;
        value = (value << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80.
    valid = valid && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    // Just one byte is consumed, so a good character after a broken one is still found: E2 41
    // gives U+FFFD, then 'A'.
    if (!valid) {
        codePoint = 0xFFFD;
        ++pos;
        return false;
    }
    codePoint = value;
    pos += length;
    return true;
}

std::size_t Utf8::CountChars(std::string_view text) {
    std::size_t count = 0;
    char32_t ignored = 0;
    // Ends because Decode moves `pos` by at least one byte even when it fails.
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        Decode(text, pos, ignored);
    }
    return count;
}

std::size_t Utf8::ByteOffset(std::string_view text, std::size_t index) {
    std::size_t pos = 0;
    char32_t ignored = 0;
    for (std::size_t i = 0; i < index && pos < text.size(); ++i) {
        Decode(text, pos, ignored);
    }
    return pos;
}

// The result is a view into the bytes of `text` and must not outlive them.
std::string_view Utf8::Truncate(std::string_view text, std::size_t count) {
    return text.substr(0, ByteOffset(text, count));
}

void Utf8::Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace engine
