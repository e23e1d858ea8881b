#pragma once

#include <cstdint>

// Which parts of a bug a colour or opacity change reaches (a mask).
enum class BodyPartType : std::uint32_t {
    None = 0,
    Head = 1,
    Chest = 2,
    Legs = 4,
    Mustaches = 8,
    Eyes = 16,
    Weapon = 32,
    Crosshair = 64,
    Shadow = 128,
    Interface = 256,
    Body = 31,
    BodyAndInterface = 287,
};

constexpr BodyPartType operator|(BodyPartType a, BodyPartType b) {
    return static_cast<BodyPartType>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

constexpr BodyPartType operator&(BodyPartType a, BodyPartType b) {
    return static_cast<BodyPartType>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}

// True when the two sets share a part.
constexpr bool Overlaps(BodyPartType a, BodyPartType b) { return (a & b) != BodyPartType::None; }
