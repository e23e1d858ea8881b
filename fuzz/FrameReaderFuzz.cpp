// The frame reader over any byte stream cut into reads of any size: the frames it yields,
// framed again, must be exactly the stream's prefix that it consumed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocol/Framing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first byte picks the read size and the second a reader maximum, so that refusals are
    // reached without 64 KiB inputs.
    const std::size_t readSize = 1 + data[0] % 64;
    const std::size_t maxFrame = data[1] < 128 ? framing::MaxFrameSize : data[1];
    std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);

    framing::FrameReader reader(maxFrame);
    std::string reframed;
    std::string body;
    for (std::size_t at = 0; at < stream.size(); at += readSize) {
        bool accepted = reader.Feed(stream.substr(at, readSize));
        while (reader.Next(body)) {
            if (body.size() > maxFrame || !framing::AppendFrame(reframed, body)) {
                std::abort();
            }
        }
        if (!accepted || reader.Failed()) {
            if (reader.Error().empty()) {
                std::abort();
            }
            break;
        }
        if (reader.Capacity() > 2 * (stream.size() + 64)) {
            std::abort(); // grown beyond what was fed
        }
    }
    if (stream.substr(0, reframed.size()) != reframed) {
        std::abort();
    }
    if (!reader.Failed() && reframed.size() + reader.Buffered() != stream.size()) {
        std::abort();
    }
    return 0;
}
