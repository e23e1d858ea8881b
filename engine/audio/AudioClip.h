#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A mono sound in memory: 16-bit samples at its own rate. Clips are made once (synthesised or
// read) and kept by the registry, so sources and backends hold plain pointers to them.
struct AudioClip {
    static constexpr int DefaultSampleRate = 22050;

    std::string name;
    int sampleRate = DefaultSampleRate;
    std::vector<std::int16_t> samples;

    // Seconds of one pass.
    double Length() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / static_cast<double>(sampleRate) : 0.0;
    }
};

} // namespace engine
