#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The framing of both protocols on a TCP stream: a 16-bit big-endian body length, then the body.
// Client and server share it, so it depends on nothing but the standard library.
namespace framing {

constexpr std::size_t HeaderSize = 2;
// Largest body either side writes or accepts: the most the 16-bit length can count.
constexpr std::size_t MaxFrameSize = 65535;

// Appends the header and the body to `out`. A body over MaxFrameSize is refused: nothing is
// appended and the result is false.
bool AppendFrame(std::string& out, std::string_view body);

// The log line for a refused frame of `size` bytes.
std::string OversizeText(std::size_t size, std::size_t maxSize = MaxFrameSize);

// Cuts a byte stream into frames as the bytes arrive, in pieces of any size. Its buffer grows
// with the bytes fed, never with the length a header claims. A header over the maximum ends the
// stream: Feed refuses it and every later call; Error() tells why.
class FrameReader {
public:
    explicit FrameReader(std::size_t maxFrameSize = MaxFrameSize);

    // Adds bytes from the stream; false once the stream was refused.
    bool Feed(std::string_view bytes);
    // Takes the next whole frame's body (possibly empty); false when none is complete yet or the
    // stream was refused.
    bool Next(std::string& body);

    bool Failed() const { return failed; }
    const std::string& Error() const { return error; }
    // Bytes held that were not yet taken as frames.
    std::size_t Buffered() const { return buffer.size() - offset; }
    // Bytes still missing before the next frame is whole (0 when it is, or the stream failed):
    // a blocking reader reads exactly this many and never past the frame.
    std::size_t Wanted() const;
    // Bytes the buffer has allocated: it follows what was fed, not what a header claims.
    std::size_t Capacity() const { return buffer.capacity(); }
    std::size_t MaxFrame() const { return maxFrameSize; }

private:
    // Checks the header at the read position; false (and failed) when its length is refused.
    bool CheckHeader();
    std::size_t LengthAt(std::size_t position) const;

    std::size_t maxFrameSize;
    std::string buffer;
    std::size_t offset = 0;
    bool failed = false;
    std::string error;
};

} // namespace framing
