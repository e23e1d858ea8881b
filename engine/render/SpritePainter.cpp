#include "engine/render/SpritePainter.h"

#include "engine/render/DrawMath.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Coverage(float signedDistance) { return std::clamp(0.5F - signedDistance, 0.0F, 1.0F); }

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

float Smooth(float t) {
    t = std::clamp(t, 0.0F, 1.0F);
    return t * t * (3.0F - 2.0F * t);
}

} // namespace

SpritePainter::SpritePainter(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color{1.0F, 1.0F, 1.0F, 0.0F}) {}

void SpritePainter::Blend(int x, int y, Color color, float coverage) {
    float srcA = color.a * coverage;
    if (srcA <= 0.0F) {
        return;
    }
    Color& dst = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    float outA = srcA + dst.a * (1.0F - srcA);
    if (outA <= 0.0F) {
        return;
    }
    float keep = dst.a * (1.0F - srcA);
    dst.r = (color.r * srcA + dst.r * keep) / outA;
    dst.g = (color.g * srcA + dst.g * keep) / outA;
    dst.b = (color.b * srcA + dst.b * keep) / outA;
    dst.a = outA;
}

template <typename Distance>
void SpritePainter::FillByDistance(float minX, float minY, float maxX, float maxY, Color color, Distance distance) {
    int x0 = std::max(0, static_cast<int>(std::floor(minX - 1.0F)));
    int y0 = std::max(0, static_cast<int>(std::floor(minY - 1.0F)));
    int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(maxX + 1.0F)));
    int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY + 1.0F)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float coverage = Coverage(distance(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F));
            if (coverage > 0.0F) {
                Blend(x, y, color, coverage);
            }
        }
    }
}

void SpritePainter::FillCircle(float cx, float cy, float radius, Color color) {
    FillByDistance(cx - radius, cy - radius, cx + radius, cy + radius, color,
                   [=](float px, float py) { return Length(px - cx, py - cy) - radius; });
}

void SpritePainter::StrokeCircle(float cx, float cy, float radius, float thickness, Color color) {
    float middle = radius - thickness * 0.5F;
    FillByDistance(cx - radius, cy - radius, cx + radius, cy + radius, color,
                   [=](float px, float py) { return std::abs(Length(px - cx, py - cy) - middle) - thickness * 0.5F; });
}

void SpritePainter::FillEllipse(float cx, float cy, float rx, float ry, Color color) {
    float minRadius = std::min(rx, ry);
    FillByDistance(cx - rx, cy - ry, cx + rx, cy + ry, color, [=](float px, float py) {
        return (Length((px - cx) / rx, (py - cy) / ry) - 1.0F) * minRadius;
    });
}

void SpritePainter::FillRoundedRect(float x, float y, float width, float height, float radius, Color color) {
    float halfW = width * 0.5F;
    float halfH = height * 0.5F;
    float r = std::clamp(radius, 0.0F, std::min(halfW, halfH));
    float cx = x + halfW;
    float cy = y + halfH;
    FillByDistance(x, y, x + width, y + height, color, [=](float px, float py) {
        float qx = std::abs(px - cx) - (halfW - r);
        float qy = std::abs(py - cy) - (halfH - r);
        float outside = Length(std::max(qx, 0.0F), std::max(qy, 0.0F));
        return outside + std::min(std::max(qx, qy), 0.0F) - r;
    });
}

void SpritePainter::StrokeLine(float x0, float y0, float x1, float y1, float thickness, Color color) {
    float half = thickness * 0.5F;
    float dx = x1 - x0;
    float dy = y1 - y0;
    float lengthSq = dx * dx + dy * dy;
    FillByDistance(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half,
                   color, [=](float px, float py) {
                       float t = lengthSq > 0.0F ? std::clamp(((px - x0) * dx + (py - y0) * dy) / lengthSq, 0.0F, 1.0F)
                                                 : 0.0F;
                       return Length(px - (x0 + t * dx), py - (y0 + t * dy)) - half;
                   });
}

void SpritePainter::VerticalGradient(Color top, Color bottom) {
    for (int y = 0; y < height_; ++y) {
        float t = height_ > 1 ? static_cast<float>(y) / static_cast<float>(height_ - 1) : 0.0F;
        Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                top.a + (bottom.a - top.a) * t};
        for (int x = 0; x < width_; ++x) {
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c;
        }
    }
}

void SpritePainter::RadialGlow(float cx, float cy, float radius, Color color) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float d = Length(static_cast<float>(x) + 0.5F - cx, static_cast<float>(y) + 0.5F - cy) / radius;
            float strength = Smooth(1.0F - d);
            Blend(x, y, color, strength * strength);
        }
    }
}

SurfacePtr SpritePainter::ToSurface() const {
    SurfacePtr surface = MakeRgbaSurface(width_, height_);
    if (!surface) {
        return surface;
    }
    SDL_LockSurface(surface.get());
    for (int y = 0; y < height_; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < width_; ++x) {
            const Color& c =
                pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
            Uint8* p = row + static_cast<std::ptrdiff_t>(x) * 4;
            // RGBA32 is byte order R, G, B, A on every platform.
            p[0] = ChannelToByte(c.r);
            p[1] = ChannelToByte(c.g);
            p[2] = ChannelToByte(c.b);
            p[3] = ChannelToByte(c.a);
        }
    }
    SDL_UnlockSurface(surface.get());
    return surface;
}

Color SpritePainter::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color::Clear();
    }
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

} // namespace engine
