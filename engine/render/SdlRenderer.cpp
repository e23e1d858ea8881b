/*
 * Turns the drawing calls of a frame into SDL_Renderer calls and keeps the textures they need from
 * frame to frame. Shapes with nothing to show return early; the others report their cost to the
 * base class, then draw with solid fills, texture copies or triangles built in the shared
 * vertices_ and indices_. Sprites and text blocks get their textures at the first draw, the white
 * and circle textures at construction. Clips are stacked in the base class and handed to SDL after
 * a push or pop. EndFrame closes the figures before it calls the derived class's Present.
 */
#include "engine/render/SdlRenderer.h"

#include "engine/Log.h"
#include "engine/render/DrawMath.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpritePainter.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine {
namespace {

constexpr int kCircleTextureSize = 256;
constexpr int kMaxRingSegments = 128;

SDL_Color ToSdl(Color color) {
    return SDL_Color{ChannelToByte(color.r), ChannelToByte(color.g), ChannelToByte(color.b), ChannelToByte(color.a)};
}

// The modulation stays on the texture after the copy, and cached textures are shared between
// draws, so each draw has to set its own before it uses one.
void SetModulation(SDL_Texture* texture, Color color) {
    SDL_Color c = ToSdl(color);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
}

// SDL copies the pixels, so the caller may free the surface straight after. The result is null
// when SDL fails, which callers must test before drawing.
TexturePtr MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface, bool smooth) {
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface));
    if (texture) {
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.get(), smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    } else {
        Log::Warning(std::string("Cannot create a texture: ") + SDL_GetError());
    }
    return texture;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Shapes that share an edge value
// therefore land on the same pixel.
int Round(float value) { return static_cast<int>(std::lround(value)); }

// The point where the ray from the centre of the unit square at `degrees` (clockwise from +x,
// y down) leaves it.
SDL_FPoint SquareEdge(float degrees) {
    float radians = degrees * std::numbers::pi_v<float> / 180.0F;
    float dx = std::cos(radians);
    float dy = std::sin(radians);
    // The larger component is stretched to 0.5, the distance from the centre to a side. At 45
    // degrees both are about 0.707, so t is about 0.707 and the point is the bottom-right corner
    // (1,1). Sine and cosine are never both zero, so the division holds.
    float t = 0.5F / std::max(std::abs(dx), std::abs(dy));
    return SDL_FPoint{0.5F + dx * t, 0.5F + dy * t};
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer), fonts_(&FontLibrary::Shared()) {
    if (renderer_ == nullptr) {
        throw std::invalid_argument("SdlRenderer needs an SDL renderer");
    }
    // This blend mode serves the solid fills, the lines and the triangles without a texture;
    // textures carry their own.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SpritePainter white(4, 4);
    // The shape reaches past the 4x4 picture, so its edges fall outside and the texture is plain
    // white throughout.
    white.FillRoundedRect(-1, -1, 6, 6, 0, Color::White());
    // The temporary surface lives until the end of this statement, long enough for SDL to copy it.
    white_ = MakeTexture(renderer_, white.ToSurface().get(), true);
    SpritePainter circle(kCircleTextureSize, kCircleTextureSize);
    float half = static_cast<float>(kCircleTextureSize) * 0.5F;
    circle.FillCircle(half, half, half, Color::White());
    circle_ = MakeTexture(renderer_, circle.ToSurface().get(), true);
    circleSize_ = kCircleTextureSize;
    // Room for the largest ring: 128 segments need 256 vertices and 768 indices, so building one
    // does not reallocate.
    vertices_.reserve(kMaxRingSegments * 2 + 2);
    indices_.reserve(kMaxRingSegments * 6);
}

SdlRenderer::~SdlRenderer() { Shutdown(); }

// Textures go before the renderer, because SDL frees a renderer's textures with it and the owners
// here would then destroy them a second time. Setting renderer_ to null makes a repeat call
// harmless, which the destructor needs when a derived class has already called this.
void SdlRenderer::Shutdown() {
    texts_.Clear();
    sprites_.clear();
    white_.reset();
    circle_.reset();
    layer_.reset();
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
}

int SdlRenderer::Width() const {
    int w = 0;
    int h = 0;
    // This is the size in pixels, which on a high-density display can exceed the window's own
    // size.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderer::Height() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlRenderer::BeginCoveredFrame() {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // StartStats has to run before the first CountDraw of the frame.
    StartStats(w, h);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::BeginFrame(Color clear) {
    // The call is virtual, so a derived class's BeginCoveredFrame runs here too.
    BeginCoveredFrame();
    // The clear is counted as a draw over one full screen.
    CountDraw(Rect{0.0F, 0.0F, static_cast<float>(Width()), static_cast<float>(Height())});
    SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::OpenLayer() {
    int w = Width();
    int h = Height();
    // The texture is kept while the output size stays the same. After a failed creation layer_ is
    // null, so the next call tries again.
    if (!layer_ || layerWidth_ != w || layerHeight_ != h) {
        layer_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
        layerWidth_ = w;
        layerHeight_ = h;
        if (!layer_) {
            Log::Warning(std::string("Cannot create the screen layer: ") + SDL_GetError());
            // The render target is left alone here, so the following draws reach the screen, and
            // CloseLayer reports that by returning false.
            return;
        }
        // Without blending, ShowLayer replaces the screen's pixels instead of mixing with them.
        SDL_SetTextureBlendMode(layer_.get(), SDL_BLENDMODE_NONE);
        CountTexture();
    }
    SDL_SetRenderTarget(renderer_, layer_.get());
    // The layer starts unclipped, whatever clip the screen had; CloseLayer brings the current clip
    // back.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

bool SdlRenderer::CloseLayer() {
    if (!layer_) {
        return false;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    // The clip is applied again after the switch, so that the screen follows the top of the stack,
    // including pushes and pops made while the layer was open.
    ApplyClip();
    return true;
}

void SdlRenderer::ShowLayer() {
    if (layer_) {
        SDL_RenderCopy(renderer_, layer_.get(), nullptr, nullptr);
    }
}

void SdlRenderer::EndFrame() {
    // Clips still on the stack are dropped here, so they cannot narrow the next frame.
    if (CurrentClip() != nullptr) {
        ClearClips();
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    FinishStats();
    Present();
}

void SdlRenderer::FillRect(const Rect& rect, Color color) {
    if (RectIsEmpty(rect) || color.a <= 0.0F) {
        return;
    }
    CountDraw(rect);
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    // The size is the difference of the rounded edges, not the rounded size. With x 0.4 and width
    // 1.2 the edges 0.4 and 1.6 become 0 and 2, and a neighbour starting at 1.6 begins at pixel 2,
    // without a gap.
    SDL_Rect r{Round(rect.x), Round(rect.y), Round(RectRight(rect)) - Round(rect.x),
               Round(RectBottom(rect)) - Round(rect.y)};
    if (r.w > 0 && r.h > 0) {
        SDL_RenderFillRect(renderer_, &r);
    }
}

void SdlRenderer::FillRoundedRect(const Rect& rect, float radius, Color color) {
    if (RectIsEmpty(rect) || color.a <= 0.0F) {
        return;
    }
    // Every piece is snapped to whole pixels so that the pieces neither overlap nor leave seams.
    int left = Round(rect.x);
    int top = Round(rect.y);
    int right = Round(RectRight(rect));
    int bottom = Round(RectBottom(rect));
    // The radius is held to half of each side: a 100x30 rectangle with radius 40 gets min(40, 50,
    // 15) = 15.
    int r = std::min({Round(radius), (right - left) / 2, (bottom - top) / 2});
    // This comes before CountDraw because FillRect does its own counting; otherwise the shape
    // would count twice.
    if (r <= 0 || !circle_) {
        FillRect(rect, color);
        return;
    }
    CountDraw(rect);
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    // A full-height middle strip and two side strips leave four r x r squares free at the corners.
    // They must not overlap, or a translucent colour would show darker where it blends twice.
    std::array<SDL_Rect, 3> strips{SDL_Rect{left + r, top, right - left - 2 * r, bottom - top},
                                   SDL_Rect{left, top + r, r, bottom - top - 2 * r},
                                   SDL_Rect{right - r, top + r, r, bottom - top - 2 * r}};
    for (const SDL_Rect& strip : strips) {
        if (strip.w > 0 && strip.h > 0) {
            SDL_RenderFillRect(renderer_, &strip);
        }
    }
    SetModulation(circle_.get(), color);
    // Each corner is the matching quarter of the circle texture, scaled to r x r.
    int q = circleSize_ / 2;
    const std::array<std::pair<SDL_Rect, SDL_Rect>, 4> corners{{
        {SDL_Rect{0, 0, q, q}, SDL_Rect{left, top, r, r}},
        {SDL_Rect{q, 0, q, q}, SDL_Rect{right - r, top, r, r}},
        {SDL_Rect{0, q, q, q}, SDL_Rect{left, bottom - r, r, r}},
        {SDL_Rect{q, q, q, q}, SDL_Rect{right - r, bottom - r, r, r}},
    }};
    for (const auto& [src, dst] : corners) {
        SDL_RenderCopy(renderer_, circle_.get(), &src, &dst);
    }
}

SDL_Texture* SdlRenderer::TextureFor(const Sprite& sprite) {
    SpriteTexture& slot = sprites_[sprite.Id()];
    // A changed version replaces the texture, which destroys the old one, so a returned pointer
    // must not be kept across later calls for the same sprite.
    if (!slot.texture || slot.version != sprite.Version()) {
        slot.texture = MakeTexture(renderer_, sprite.Surface(), true);
        CountTexture();
        slot.version = sprite.Version();
    }
    return slot.texture.get();
}

void SdlRenderer::DrawSprite(const SpriteDraw& draw) {
    if (RectIsEmpty(draw.rect) || draw.color.a <= 0.0F) {
        return;
    }
    float amount = std::clamp(draw.fillAmount, 0.0F, 1.0F);
    if (draw.fillMethod != FillMethod::None && amount <= 0.0F) {
        return;
    }
    SDL_Texture* texture = draw.sprite != nullptr ? TextureFor(*draw.sprite) : white_.get();
    // A sprite without a texture is skipped before CountSprite, so it does not enter the figures.
    if (texture == nullptr) {
        return;
    }
    CountSprite(draw);
    // A full pie is the whole quad and takes the ordinary path below.
    if (draw.fillMethod == FillMethod::Radial360 && amount < 1.0F) {
        DrawRadial(texture, draw, amount);
        return;
    }
    SetModulation(texture, draw.color);
    int textureW = draw.sprite != nullptr ? draw.sprite->Width() : 4;
    int textureH = draw.sprite != nullptr ? draw.sprite->Height() : 4;
    const Rect& part = draw.source;
    SDL_Rect src{Round(part.x * static_cast<float>(textureW)), Round(part.y * static_cast<float>(textureH)), 0, 0};
    // Both edges are rounded and then subtracted, so neighbouring parts meet on the same texel: x
    // 0.5 and width 0.25 of 64 pixels give 32 to 48. At least one texel is kept for very thin
    // parts.
    src.w = std::max(1, Round((part.x + part.width) * static_cast<float>(textureW)) - src.x);
    src.h = std::max(1, Round((part.y + part.height) * static_cast<float>(textureH)) - src.y);
    bool whole = src.x == 0 && src.y == 0 && src.w == textureW && src.h == textureH;
    SDL_FRect dst{draw.rect.x, draw.rect.y, draw.rect.width, draw.rect.height};
    if (draw.fillMethod == FillMethod::Horizontal && amount < 1.0F) {
        dst.w = draw.rect.width * amount;
        int full = src.w;
        src.w = std::max(1, Round(static_cast<float>(full) * amount));
        // For the right origin, screen and texture strips both move to the far end. A rectangle at
        // x 100, 200 wide, filled to 0.25 draws 50 pixels from x 250; of 64 texels it takes 16
        // from 48.
        if (draw.fillOrigin == 1) {
            dst.x = RectRight(draw.rect) - dst.w;
            src.x += full - src.w;
        }
    }
    int flip = (draw.flipX ? SDL_FLIP_HORIZONTAL : 0) | (draw.flipY ? SDL_FLIP_VERTICAL : 0);
    if (draw.rotation != 0.0F || flip != 0) {
        // SDL measures the centre from dst, while the pivot belongs to the full rectangle. In the
        // strip at x 250 above, a pivot of 0.5 lies at x 200, so the centre is -50 and the strip
        // turns as part of the whole.
        SDL_FPoint center{draw.rect.x + draw.pivotX * draw.rect.width - dst.x,
                          draw.rect.y + draw.pivotY * draw.rect.height - dst.y};
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, draw.rotation, &center, static_cast<SDL_RendererFlip>(flip));
    } else if (draw.sprite != nullptr && draw.useBorder && whole && draw.fillMethod == FillMethod::None &&
               !draw.sprite->Border().IsZero()) {
        DrawSliced(texture, *draw.sprite, draw.rect, draw.borderScale);
    } else {
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
    }
}

void SdlRenderer::DrawSliced(SDL_Texture* texture, const Sprite& sprite, const Rect& rect, float borderScale) {
    const SpriteBorder& border = sprite.Border();
    float scale = std::max(borderScale, 0.0F);
    float left = static_cast<float>(border.left) * scale;
    float right = static_cast<float>(border.right) * scale;
    float top = static_cast<float>(border.top) * scale;
    float bottom = static_cast<float>(border.bottom) * scale;
    // Borders wider than the rectangle shrink together.
    if (left + right > rect.width && left + right > 0.0F) {
        float shrink = rect.width / (left + right);
        left *= shrink;
        right *= shrink;
    }
    if (top + bottom > rect.height && top + bottom > 0.0F) {
        float shrink = rect.height / (top + bottom);
        top *= shrink;
        bottom *= shrink;
    }
    // Adjacent cells share these rounded cut lines, so they meet without seams or overlap. The
    // texture cuts below keep the full border, so a shrunk border is squeezed rather than cropped.
    const std::array<int, 4> xs{Round(rect.x), Round(rect.x + left), Round(RectRight(rect) - right),
                                Round(RectRight(rect))};
    const std::array<int, 4> ys{Round(rect.y), Round(rect.y + top), Round(RectBottom(rect) - bottom),
                                Round(RectBottom(rect))};
    const std::array<int, 4> us{0, border.left, sprite.Width() - border.right, sprite.Width()};
    const std::array<int, 4> vs{0, border.top, sprite.Height() - border.bottom, sprite.Height()};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            SDL_Rect dst{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            SDL_Rect src{us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]};
            // Cells without area, as with a zero border or a middle that was squeezed out, are
            // skipped.
            if (dst.w > 0 && dst.h > 0 && src.w > 0 && src.h > 0) {
                SDL_RenderCopy(renderer_, texture, &src, &dst);
            }
        }
    }
}

void SdlRenderer::DrawRadial(SDL_Texture* texture, const SpriteDraw& draw, float amount) {
    static constexpr std::array<float, 4> kOriginDegrees{90.0F, 0.0F, 270.0F, 180.0F}; // bottom, right, top, left
    float start = kOriginDegrees[static_cast<std::size_t>(std::clamp(draw.fillOrigin, 0, 3))];
    float sweep = amount * 360.0F;
    // At most seven are used: the centre, the start, four corners and the end, since the sweep
    // stays below a full turn.
    std::array<SDL_FPoint, 8> points{};
    int count = 0;
    points[static_cast<std::size_t>(count++)] = SDL_FPoint{0.5F, 0.5F};
    points[static_cast<std::size_t>(count++)] = SquareEdge(start);
    if (draw.fillClockwise) {
        float end = start + sweep;
        // Begins at the first corner strictly past the start. From the bottom (90) with amount
        // 0.25 the end is 180, so the corner at 135 is added and the outline is (0.5,1), (0,1),
        // (0.5 up the left side).
        for (float corner = 45.0F + 90.0F * (std::floor((start - 45.0F) / 90.0F) + 1.0F); corner < end;
             corner += 90.0F) {
            points[static_cast<std::size_t>(count++)] = SquareEdge(corner);
        }
        points[static_cast<std::size_t>(count++)] = SquareEdge(end);
    } else {
        float end = start - sweep;
        // The mirror case takes the first corner strictly before the start: 45 when starting at
        // 90.
        for (float corner = 45.0F + 90.0F * (std::ceil((start - 45.0F) / 90.0F) - 1.0F); corner > end;
             corner -= 90.0F) {
            points[static_cast<std::size_t>(count++)] = SquareEdge(corner);
        }
        points[static_cast<std::size_t>(count++)] = SquareEdge(end);
    }

    float radians = draw.rotation * std::numbers::pi_v<float> / 180.0F;
    float cosA = std::cos(radians);
    float sinA = std::sin(radians);
    float pivotX = draw.rect.x + draw.pivotX * draw.rect.width;
    float pivotY = draw.rect.y + draw.pivotY * draw.rect.height;
    SDL_Color color = ToSdl(draw.color);
    vertices_.clear();
    indices_.clear();
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint& uv = points[static_cast<std::size_t>(i)];
        // Each point serves as both position in the rectangle and texture coordinate, so the pie
        // cuts the picture without distorting it. Rotation is taken about the pivot, and with y
        // down a positive angle turns clockwise.
        float x = draw.rect.x + uv.x * draw.rect.width - pivotX;
        float y = draw.rect.y + uv.y * draw.rect.height - pivotY;
        vertices_.push_back(
            SDL_Vertex{SDL_FPoint{pivotX + x * cosA - y * sinA, pivotY + x * sinA + y * cosA}, color, uv});
    }
    // A fan around the centre: the four points of a quarter pie make two triangles.
    for (int i = 1; i + 1 < count; ++i) {
        indices_.push_back(0);
        indices_.push_back(i);
        indices_.push_back(i + 1);
    }
    // Vertex colours carry the tint, so the texture's own modulation must be neutral.
    SetModulation(texture, Color::White());
    DrawTriangles(texture, count, static_cast<int>(indices_.size()));
}

void SdlRenderer::DrawTriangles(SDL_Texture* texture, int vertexCount, int indexCount) {
    if (vertexCount >= 3 && indexCount >= 3) {
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), vertexCount, indices_.data(), indexCount);
    }
}

void SdlRenderer::DrawLine(float x0, float y0, float x1, float y1, float width, Color color) {
    if (color.a <= 0.0F || width <= 0.0F) {
        return;
    }
    SDL_Color c = ToSdl(color);
    float dx = x1 - x0;
    float dy = y1 - y0;
    float length = std::sqrt(dx * dx + dy * dy);
    CountLine(x0, y0, x1, y1, width);
    // Thin lines use SDL's own line. The length test also keeps the division below away from zero.
    if (width <= 1.0F || length <= 0.0F) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderDrawLineF(renderer_, x0, y0, x1, y1);
        return;
    }
    // This is the line's normal, half the width long. From (0,0) to (10,0) with width 4 it is
    // (0,2), so the quad spans y -2 to 2.
    float nx = -dy / length * width * 0.5F;
    float ny = dx / length * width * 0.5F;
    vertices_.clear();
    indices_.clear();
    SDL_FPoint uv{0.0F, 0.0F};
    vertices_.push_back(SDL_Vertex{SDL_FPoint{x0 + nx, y0 + ny}, c, uv});
    vertices_.push_back(SDL_Vertex{SDL_FPoint{x1 + nx, y1 + ny}, c, uv});
    vertices_.push_back(SDL_Vertex{SDL_FPoint{x1 - nx, y1 - ny}, c, uv});
    vertices_.push_back(SDL_Vertex{SDL_FPoint{x0 - nx, y0 - ny}, c, uv});
    for (int index : {0, 1, 2, 0, 2, 3}) {
        indices_.push_back(index);
    }
    DrawTriangles(nullptr, 4, 6);
}

void SdlRenderer::FillCircle(float cx, float cy, float radius, Color color) {
    if (radius <= 0.0F || color.a <= 0.0F || !circle_) {
        return;
    }
    CountCircle(cx, cy, radius);
    SetModulation(circle_.get(), color);
    SDL_FRect dst{cx - radius, cy - radius, radius * 2.0F, radius * 2.0F};
    SDL_RenderCopyF(renderer_, circle_.get(), nullptr, &dst);
}

void SdlRenderer::StrokeCircle(float cx, float cy, float radius, float thickness, Color color) {
    if (radius <= 0.0F || thickness <= 0.0F || color.a <= 0.0F) {
        return;
    }
    // A ring this thick has no hole. FillCircle counts the draw itself, so CountRing comes after
    // this branch.
    if (thickness >= radius) {
        FillCircle(cx, cy, radius, color);
        return;
    }
    CountRing(cx, cy, radius, thickness);
    // Larger rings get more segments within fixed bounds: radius 20 gives 24, 100 gives 60 and 300
    // gives 128. The upper bound matches the reserved buffers.
    int segments = std::clamp(Round(radius * 0.6F), 24, kMaxRingSegments);
    float inner = radius - thickness;
    SDL_Color c = ToSdl(color);
    SDL_FPoint uv{0.0F, 0.0F};
    vertices_.clear();
    indices_.clear();
    for (int i = 0; i < segments; ++i) {
        float angle = static_cast<float>(i) * 2.0F * std::numbers::pi_v<float> / static_cast<float>(segments);
        float cosA = std::cos(angle);
        float sinA = std::sin(angle);
        vertices_.push_back(SDL_Vertex{SDL_FPoint{cx + cosA * radius, cy + sinA * radius}, c, uv});
        vertices_.push_back(SDL_Vertex{SDL_FPoint{cx + cosA * inner, cy + sinA * inner}, c, uv});
        int outerA = 2 * i;
        int innerA = 2 * i + 1;
        // The modulo joins the last segment to vertices 0 and 1, which closes the ring.
        int outerB = (2 * i + 2) % (2 * segments);
        int innerB = (2 * i + 3) % (2 * segments);
        for (int index : {outerA, outerB, innerA, innerA, outerB, innerB}) {
            indices_.push_back(index);
        }
    }
    DrawTriangles(nullptr, segments * 2, segments * 6);
}

void SdlRenderer::DrawText(std::string_view text, const Rect& rect, const TextStyle& style) {
    if (text.empty() || style.color.a <= 0.0F) {
        return;
    }
    // Colour is left out of the key because it is applied as modulation, so one texture serves
    // text of different colours. A wrap width of 0 means no wrapping; a wrapped one is floored, so
    // lines do not exceed the rectangle.
    TextCache::Key key{text, std::clamp(Round(style.fontSize), 1, 512), style.bold,
                       style.wrap ? std::max(1, static_cast<int>(std::floor(rect.width))) : 0,
                       HorizontalOf(style.alignment)};
    const TextCache::Entry* entry = texts_.Find(key);
    if (entry == nullptr) {
        TextCache::Entry made;
        SurfacePtr block = fonts_->Render(text, key.pixelSize, key.bold, key.wrapWidth, key.alignment);
        if (block) {
            made.width = block->w;
            made.height = block->h;
            made.texture = MakeTexture(renderer_, block.get(), false);
            CountTexture();
        }
        // A failed render is stored too, with no texture, so finding that entry again skips the
        // drawing without another attempt.
        entry = texts_.Insert(key, std::move(made));
    }
    if (!entry->texture) {
        return;
    }
    Rect block = TextBlock(rect, style.alignment, entry->width, entry->height);
    CountDraw(block);
    SetModulation(entry->texture.get(), style.color);
    // The block is copied at its own size on whole pixels, which suits the unsmoothed texture made
    // above.
    SDL_Rect dst{static_cast<int>(block.x), static_cast<int>(block.y), entry->width, entry->height};
    SDL_RenderCopy(renderer_, entry->texture.get(), nullptr, &dst);
}

void SdlRenderer::PushClip(const Rect& rect) {
    PushClipRect(rect);
    ApplyClip();
}

void SdlRenderer::PopClip() {
    PopClipRect();
    ApplyClip();
}

void SdlRenderer::ApplyClip() {
    const Rect* current = CurrentClip();
    if (current == nullptr) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& clip = *current;
    int left = Round(clip.x);
    int top = Round(clip.y);
    // Edges are rounded as in FillRect, and a negative size becomes 0.
    SDL_Rect r{left, top, std::max(0, Round(RectRight(clip)) - left), std::max(0, Round(RectBottom(clip)) - top)};
    SDL_RenderSetClipRect(renderer_, &r);
}

} // namespace engine
