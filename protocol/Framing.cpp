/*
 * Writes length-prefixed frames and cuts them back out of a byte stream. Feed appends bytes and
 * checks the header at the read offset, then Next hands out bodies one by one and advances that
 * offset. Once a length is refused, the failed flag stops both for good.
 */
#include "protocol/Framing.h"

namespace framing {

bool AppendFrame(std::string& out, std::string_view body) {
    if (body.size() > MaxFrameSize) {
        return false;
    }
    out.reserve(out.size() + HeaderSize + body.size());
    // High byte first: a body of 300 bytes gets the header 01 2C.
    out.push_back(static_cast<char>(static_cast<unsigned char>(body.size() >> 8)));
    out.push_back(static_cast<char>(static_cast<unsigned char>(body.size() & 0xFF)));
    out.append(body);
    return true;
}

std::string OversizeText(std::size_t size, std::size_t maxSize) {
    return "Frame of " + std::to_string(size) + " bytes exceeds the frame limit of " + std::to_string(maxSize) +
           " bytes";
}

FrameReader::FrameReader(std::size_t maxFrameSize_) : maxFrameSize(maxFrameSize_) {}

bool FrameReader::Feed(std::string_view bytes) {
    if (failed) {
        return false;
    }
    // Drop what was consumed before growing: the buffer holds only frames not yet taken.
    if (offset > 0) {
        buffer.erase(0, offset);
        offset = 0;
    }
    buffer.append(bytes);
    return CheckHeader();
}

bool FrameReader::CheckHeader() {
    if (buffer.size() - offset < HeaderSize) {
        return true;
    }
    std::size_t length = LengthAt(offset);
    // A 16-bit length cannot exceed 65535, so only a reader built with a smaller limit gets here.
    if (length > maxFrameSize) {
        failed = true;
        error = OversizeText(length, maxFrameSize);
        buffer.clear();
        offset = 0;
        return false;
    }
    return true;
}

// Both header bytes must be in the buffer. The unsigned casts keep bytes from 0x80 up from being
// sign-extended.
std::size_t FrameReader::LengthAt(std::size_t position) const {
    return (static_cast<std::size_t>(static_cast<unsigned char>(buffer[position])) << 8) |
           static_cast<unsigned char>(buffer[position + 1]);
}

std::size_t FrameReader::Wanted() const {
    std::size_t held = buffer.size() - offset;
    if (failed) {
        return 0;
    }
    if (held < HeaderSize) {
        return HeaderSize - held;
    }
    // Holding 00 05 and two body bytes gives whole 7 and held 4, so 3 are wanted.
    std::size_t whole = HeaderSize + LengthAt(offset);
    return held < whole ? whole - held : 0;
}

bool FrameReader::Next(std::string& body) {
    if (failed || buffer.size() - offset < HeaderSize) {
        return false;
    }
    std::size_t length = LengthAt(offset);
    if (buffer.size() - offset - HeaderSize < length) {
        return false;
    }
    body.assign(buffer, offset + HeaderSize, length);
    offset += HeaderSize + length;
    // A refused header behind this frame fails the stream now, before its body is awaited.
    CheckHeader();
    // Also true after a refusal, which empties the buffer; the body already taken is still
    // delivered.
    if (offset == buffer.size()) {
        buffer.clear();
        offset = 0;
    }
    return true;
}

} // namespace framing
