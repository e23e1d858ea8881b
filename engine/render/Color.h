#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

// A colour with straight (not premultiplied) alpha, each channel in 0..1.
struct Color {
    float r = 1.0F;
    float g = 1.0F;
    float b = 1.0F;
    float a = 1.0F;

    // From 8-bit channels.
    static constexpr Color FromRgba8(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8, std::uint8_t a8 = 255) {
        return Color{static_cast<float>(r8) / 255.0F, static_cast<float>(g8) / 255.0F, static_cast<float>(b8) / 255.0F,
                     static_cast<float>(a8) / 255.0F};
    }
    // From 0xRRGGBB and an alpha in 0..1.
    static constexpr Color FromHex(std::uint32_t rgb, float alpha = 1.0F) {
        return Color{static_cast<float>((rgb >> 16U) & 0xFFU) / 255.0F, static_cast<float>((rgb >> 8U) & 0xFFU) / 255.0F,
                     static_cast<float>(rgb & 0xFFU) / 255.0F, alpha};
    }

    static constexpr Color White() { return Color{1.0F, 1.0F, 1.0F, 1.0F}; }
    static constexpr Color Black() { return Color{0.0F, 0.0F, 0.0F, 1.0F}; }
    static constexpr Color Clear() { return Color{0.0F, 0.0F, 0.0F, 0.0F}; }

    // The same colour with its alpha multiplied by `factor`.
    constexpr Color WithAlphaScaled(float factor) const { return Color{r, g, b, a * factor}; }
    // Channel-wise product (tinting).
    constexpr Color operator*(const Color& other) const {
        return Color{r * other.r, g * other.g, b * other.b, a * other.a};
    }
    constexpr bool operator==(const Color&) const = default;

    // A channel as 0..255, clamped and rounded.
    static constexpr std::uint8_t ToByte(float channel) {
        return static_cast<std::uint8_t>(std::clamp(channel, 0.0F, 1.0F) * 255.0F + 0.5F);
    }
};

} // namespace engine
