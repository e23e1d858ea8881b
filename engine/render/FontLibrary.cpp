/*
 * Measures, wraps, fits and renders UTF-8 text with SDL_ttf faces that are opened on demand and
 * kept in a cache. Arrange is the core: it splits text into lines and each line into runs of one
 * face, and the measuring, fitting and rendering calls work from that Layout. A Layout holds raw
 * font pointers owned by the cache, so it must be used up before other faces or sizes are opened,
 * which may close them. Failures travel as null faces and come out as zero sizes, empty line lists
 * or a null surface. Nothing here takes a lock, so calls on one library must not overlap between
 * threads.
 */
#include "engine/render/FontLibrary.h"

#include "engine/Log.h"
#include "engine/Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace engine {
namespace {

constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 512;

// Decodes UTF-8; each invalid byte reads as U+FFFD, as the input field counts it.
template <class U32String>
void DecodeUtf8Into(std::string_view text, U32String& out) {
    out.clear();
    // A code point takes at least one byte, so the byte count is an upper bound and push_back
    // never reallocates.
    out.reserve(text.size());
    char32_t cp = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // Decode advances pos itself; the loop has no other step.
        Utf8::Decode(text, pos, cp);
        out.push_back(cp);
    }
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    DecodeUtf8Into(text, out);
    return out;
}

// Appends one code point; the few bytes go through a string short enough to stay in place.
template <class String>
void AppendCodePoint(String& out, char32_t cp) {
    std::string bytes;
    Utf8::Append(bytes, cp);
    out.append(bytes);
}

// Scripts written without spaces: a line may break before and after each of these characters.
bool IsBreakableAnywhere(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Closing punctuation stays on the line of the character before it.
bool MayNotStartLine(char32_t cp) {
    // The ASCII marks matter when they follow a character of a script without spaces: Arrange then
    // withholds the break between the two.
    static constexpr std::u32string_view kClosing = U"、。，．：；！？）」』】〕〉》〙〗｝］＞・ー々〜,.:;!?)]}";
    return kClosing.find(cp) != std::u32string_view::npos;
}

// Open caches by the exact size it is given, so sizes from callers pass through here first.
int ClampSize(int pixelSize) { return std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize); }

// A glyph whose metrics cannot be read counts as zero wide, so it never causes a wrap by itself.
int Advance(TTF_Font* font, char32_t cp) {
    int advance = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), nullptr, nullptr, nullptr, nullptr, &advance) != 0) {
        return 0;
    }
    return advance;
}

// Measures the run as a whole, so kerning between its glyphs counts; a sum of single advances can
// differ slightly. Empty or unmeasurable runs are 0 wide.
template <class String>
int RunWidth(TTF_Font* font, const String& utf8) {
    int width = 0;
    int height = 0;
    if (utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &width, &height) != 0) {
        return 0;
    }
    return width;
}

// Copies the glyph coverage of `src` into `dst` at (x, y), keeping the larger alpha where runs meet.
void CompositeCoverage(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    // Both surfaces must be 32-bit ARGB8888, since the loops read and write whole pixels with
    // alpha in the top byte. Parts of src that fall outside dst are clipped.
    SDL_LockSurface(dst);
    SDL_LockSurface(src);
    for (int sy = 0; sy < src->h; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= dst->h) {
            continue;
        }
        // Rows are stepped by pitch in bytes, because a surface row may be padded beyond its
        // width.
        const auto* srcRow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                             static_cast<std::ptrdiff_t>(sy) * src->pitch);
        auto* dstRow =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + static_cast<std::ptrdiff_t>(dy) * dst->pitch);
        for (int sx = 0; sx < src->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= dst->w) {
                continue;
            }
            Uint32 srcAlpha = srcRow[sx] >> 24U;
            Uint32 dstAlpha = dstRow[dx] >> 24U;
            // Taking the maximum lets a transparent pixel of a later run leave an earlier glyph
            // intact: 200 under 0 stays 200. The colour is written as white, so only alpha carries
            // the shape.
            dstRow[dx] = (std::max(srcAlpha, dstAlpha) << 24U) | 0x00FFFFFFU;
        }
    }
    SDL_UnlockSurface(src);
    SDL_UnlockSurface(dst);
}

} // namespace

// The paths are not checked here; a file that is missing shows up in Open as a warning and a null
// face.
FontFiles FontFiles::Default() {
    return FontFiles{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                     "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
}

// A failed start is not fatal: Open then gives null for every face, and the text calls return
// empty results.
FontLibrary::FontLibrary(FontFiles files) : files_(std::move(files)) {
    if (TTF_Init() == 0) {
        initialised_ = true;
    } else {
        Log::Error(std::string("Cannot start the font engine: ") + TTF_GetError());
    }
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed before TTF_Quit shuts the engine down. Entries for files that failed to
    // open hold null.
    for (auto& [key, open] : fonts_) {
        if (open.font != nullptr) {
            TTF_CloseFont(open.font);
        }
    }
    if (initialised_) {
        TTF_Quit();
    }
}

// Built on first use and destroyed at program exit, which is when its fonts close.
FontLibrary& FontLibrary::Shared() {
    static FontLibrary library;
    return library;
}

// Only the regular face counts, even though FacesFor can manage with the fallback alone.
bool FontLibrary::IsAvailable() { return Open(Face::Regular, 16) != nullptr; }

// Returns the cached font or opens it. The cache keeps ownership, so callers must not close the
// result.
TTF_Font* FontLibrary::Open(Face face, int pixelSize) {
    auto key = std::make_pair(static_cast<int>(face), pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        // The rising counter marks this entry as the most recently used; eviction below picks the
        // smallest value.
        it->second.lastUse = ++uses_;
        return it->second.font;
    }
    if (fonts_.size() >= MaxOpenFaces) {
        // Callers hold a face only within one call, and at most two at a time (a size's primary
        // and fallback), so the least recently used one is free to close.
        auto oldest = fonts_.begin();
        for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
            if (it->second.lastUse < oldest->second.lastUse) {
                oldest = it;
            }
        }
        if (oldest->second.font != nullptr) {
            TTF_CloseFont(oldest->second.font);
        }
        fonts_.erase(oldest);
    }
    TTF_Font* font = nullptr;
    if (initialised_) {
        const std::filesystem::path& file = face == Face::Regular ? files_.regular
                                            : face == Face::Bold  ? files_.bold
                                                                  : files_.fallback;
        font = TTF_OpenFont(file.string().c_str(), pixelSize);
        // The insert succeeds only the first time a path fails, so a missing file warns once, not
        // once per size. A repeated failure falls through to the next branch, which therefore
        // tests font again.
        if (font == nullptr && warned_.insert(file.string()).second) {
            Log::Warning("Cannot open font " + file.string() + ": " + TTF_GetError());
        } else if (font != nullptr && face == Face::FallbackBold) {
            // The fallback has no bold face of its own.
            TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        }
    }
    // A null font is stored as well, so a file that failed is not tried again until its entry is
    // evicted.
    fonts_.emplace(key, OpenFont{font, ++uses_});
    return font;
}

// Primary is null only when no usable face opened, so callers need to test just that one; fallback
// may be null on its own.
FontLibrary::Faces FontLibrary::FacesFor(int pixelSize, bool bold) {
    Faces faces;
    faces.primary = Open(bold ? Face::Bold : Face::Regular, pixelSize);
    if (faces.primary == nullptr && bold) {
        faces.primary = Open(Face::Regular, pixelSize);
    }
    faces.fallback = Open(bold ? Face::FallbackBold : Face::Fallback, pixelSize);
    if (faces.primary == nullptr) {
        faces.primary = faces.fallback;
    }
    return faces;
}

// The fallback's metrics count even if the text never uses it, so the height depends on size and
// weight and not on the characters. With ascents 15 and 17 and descents 4 and 5, the result is at
// least 22.
int FontLibrary::LineHeight(int pixelSize, bool bold) {
    Faces faces = FacesFor(ClampSize(pixelSize), bold);
    if (faces.primary == nullptr) {
        return 0;
    }
    int ascent = TTF_FontAscent(faces.primary);
    // SDL_ttf reports the descent as a negative number.
    int descent = -TTF_FontDescent(faces.primary);
    if (faces.fallback != nullptr) {
        ascent = std::max(ascent, TTF_FontAscent(faces.fallback));
        descent = std::max(descent, -TTF_FontDescent(faces.fallback));
    }
    return std::max(TTF_FontLineSkip(faces.primary), ascent + descent);
}

// Requires a non-null primary. ASCII skips the glyph lookup, and a character that neither face has
// stays with the primary.
TTF_Font* FontLibrary::FaceFor(const Faces& faces, char32_t cp) {
    if (cp < 0x80 || TTF_GlyphIsProvided32(faces.primary, static_cast<Uint32>(cp)) != 0 || faces.fallback == nullptr) {
        return faces.primary;
    }
    return TTF_GlyphIsProvided32(faces.fallback, static_cast<Uint32>(cp)) != 0 ? faces.fallback : faces.primary;
}

// A wrapWidth of 0 or less turns wrapping off. With wordsOnly, a word wider than wrapWidth stays
// whole and makes its line too wide; without it, the word is split where it overflows.
FontLibrary::Layout FontLibrary::Arrange(std::string_view text, int pixelSize, bool bold, int wrapWidth,
                                         bool wordsOnly) {
    Layout layout(&memory_);
    pixelSize = ClampSize(pixelSize);
    Faces faces = FacesFor(pixelSize, bold);
    if (faces.primary == nullptr || text.empty()) {
        return layout;
    }
    layout.lineHeight = LineHeight(pixelSize, bold);
    // The larger ascent is the baseline shared by every run of a line, whichever face it uses.
    layout.ascent = TTF_FontAscent(faces.primary);
    if (faces.fallback != nullptr) {
        layout.ascent = std::max(layout.ascent, TTF_FontAscent(faces.fallback));
    }

    auto pick = [&faces](char32_t cp) { return FaceFor(faces, cp); };
    auto emit = [&](const std::pmr::u32string& paragraph, std::size_t begin, std::size_t end) {
        // Trailing spaces are dropped before measuring, so they affect neither width nor
        // alignment.
        while (end > begin && paragraph[end - 1] == U' ') {
            --end;
        }
        Line line(&memory_);
        for (std::size_t i = begin; i < end; ++i) {
            TTF_Font* font = pick(paragraph[i]);
            // A new run starts only when the face changes, so each run can be measured and drawn
            // with a single font.
            if (line.runs.empty() || line.runs.back().font != font) {
                line.runs.push_back(Run{font, std::pmr::string(&memory_)});
            }
            AppendCodePoint(line.runs.back().utf8, paragraph[i]);
        }
        for (const Run& run : line.runs) {
            line.width += RunWidth(run.font, run.utf8);
        }
        layout.width = std::max(layout.width, line.width);
        layout.lines.push_back(std::move(line));
    };

    std::pmr::u32string all(&memory_);
    DecodeUtf8Into(text, all);
    std::pmr::u32string paragraph(&memory_);
    std::size_t position = 0;
    // The bound includes all.size() so that a final newline yields one more, empty line: "a\n"
    // gives two lines.
    while (position <= all.size()) {
        std::size_t newline = all.find(U'\n', position);
        std::size_t paragraphEnd = newline == std::u32string::npos ? all.size() : newline;
        paragraph.clear();
        for (std::size_t i = position; i < paragraphEnd; ++i) {
            char32_t cp = all[i];
            if (cp == U'\r') {
                continue;
            }
            paragraph.push_back(cp == U'\t' ? U' ' : cp);
        }
        if (paragraph.empty()) {
            // A blank line has no runs but still counts towards the height.
            emit(paragraph, 0, 0);
        }
        std::size_t start = 0;
        const std::size_t n = paragraph.size();
        // Each pass lays out one line. With advances of 10 and wrapWidth 35, "ab cd" reaches 30
        // after the space, sets lastBreak to 3 and overflows at 'c', so "ab" is emitted and the
        // next line starts at 3.
        while (start < n) {
            int width = 0;
            std::size_t lastBreak = std::u32string::npos;
            std::size_t i = start;
            bool overlong = false;
            for (; i < n; ++i) {
                char32_t cp = paragraph[i];
                if (i > start && IsBreakableAnywhere(cp) && !MayNotStartLine(cp)) {
                    lastBreak = i;
                }
                // An overlong word ends at its first break opportunity.
                if (overlong && lastBreak == i) {
                    break;
                }
                int advance = Advance(pick(cp), cp);
                // Spaces may hang past the edge because emit trims them. Requiring i > start puts
                // at least one character on each line, so the loop always moves on.
                if (!overlong && wrapWidth > 0 && i > start && cp != U' ' && width + advance > wrapWidth) {
                    if (!wordsOnly || (lastBreak != std::u32string::npos && lastBreak > start)) {
                        break;
                    }
                    overlong = true;
                }
                width += advance;
                // lastBreak is the index where the next line would begin, hence i + 1.
                if (cp == U' ' || (IsBreakableAnywhere(cp) && !(i + 1 < n && MayNotStartLine(paragraph[i + 1])))) {
                    lastBreak = i + 1;
                }
            }
            if (i >= n) {
                emit(paragraph, start, n);
                break;
            }
            // Without a break opportunity the line is cut right before the character that
            // overflowed.
            std::size_t cut = (lastBreak != std::u32string::npos && lastBreak > start) ? lastBreak : i;
            emit(paragraph, start, cut);
            start = cut;
            // Spaces at a wrap are swallowed, while those that open a paragraph are kept as
            // indentation.
            while (start < n && paragraph[start] == U' ') {
                ++start;
            }
        }
        if (newline == std::u32string::npos) {
            break;
        }
        position = newline + 1;
    }
    return layout;
}

// Always appends the ellipsis, dropping characters from the end until the result fits. With every
// glyph 10 wide and a width of 45, "abcdef" becomes "abc…". If nothing fits, the bare ellipsis is
// returned even when it is wider than width.
std::string FontLibrary::Ellipsised(const std::string& line, int pixelSize, bool bold, int width) {
    static constexpr std::string_view kEllipsis = "\u2026";
    std::u32string chars = DecodeUtf8(line);
    while (!chars.empty()) {
        while (!chars.empty() && chars.back() == U' ') {
            chars.pop_back();
        }
        std::string candidate;
        for (char32_t cp : chars) {
            Utf8::Append(candidate, cp);
        }
        candidate += kEllipsis;
        if (LineAdvance(candidate, pixelSize, bold) <= width) {
            return candidate;
        }
        if (!chars.empty()) {
            chars.pop_back();
        }
    }
    return std::string(kEllipsis);
}

FittedText FontLibrary::Fit(std::string_view text, int pixelSize, int minPixelSize, bool bold, int boxWidth,
                            int boxHeight, bool wrap) {
    FittedText fitted;
    FitInto(fitted, text, pixelSize, minPixelSize, bold, boxWidth, boxHeight, wrap);
    return fitted;
}

void FontLibrary::FitInto(FittedText& fitted, std::string_view text, int pixelSize, int minPixelSize, bool bold,
                          int boxWidth, int boxHeight, bool wrap) {
    // The object may hold an earlier result, and width is built up by max at the end, so it has to
    // start from 0.
    fitted.width = 0;
    fitted.shrunk = false;
    fitted.cut = false;
    pixelSize = ClampSize(pixelSize);
    // pixelSize must be clamped first, as it is the upper bound here; a minimum above the wanted
    // size is lowered to it.
    minPixelSize = std::clamp(minPixelSize, kMinPixelSize, pixelSize);
    boxWidth = std::max(1, boxWidth);
    boxHeight = std::max(1, boxHeight);
    Layout layout(&memory_);
    int size = pixelSize;
    bool fits = false;
    while (true) {
        // Words are kept whole so that a long one makes the layout too wide and forces a smaller
        // size instead of being split.
        layout = Arrange(text, size, bold, wrap ? boxWidth : 0, true);
        const int height = layout.lineHeight * static_cast<int>(layout.lines.size());
        // One line may stand a little taller than its box; more lines must fit in it.
        const int allowed = layout.lines.size() <= 1 ? boxHeight + layout.lineHeight / 3 : boxHeight;
        fits = layout.width <= boxWidth && height <= allowed;
        if (fits || size <= minPixelSize) {
            break;
        }
        // The size drops by about 8 percent and at least one pixel, so the loop ends: 20, 18, 16,
        // 14 and so on down to the minimum.
        size = std::max(minPixelSize, std::min(size - 1, static_cast<int>(static_cast<float>(size) * 0.92F)));
    }
    fitted.pixelSize = size;
    fitted.shrunk = size < pixelSize;
    fitted.lineHeight = layout.lineHeight;
    // Line strings are overwritten in place so that they keep their memory.
    fitted.lines.resize(layout.lines.size());
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        std::string& joined = fitted.lines[i];
        joined.clear();
        for (const Run& run : layout.lines[i].runs) {
            joined += run.utf8;
        }
    }
    // Reached only at the minimum size. The height test also keeps the division below from
    // dividing by zero.
    if (!fits && layout.lineHeight > 0) {
        // The last line may overhang the box by up to a third of a line: at line height 20, a box
        // of 55 keeps (55 + 6) / 20 = 3 lines and one of 50 keeps 2.
        const std::size_t maxLines =
            std::max<std::size_t>(1, static_cast<std::size_t>((boxHeight + layout.lineHeight / 3) / layout.lineHeight));
        if (fitted.lines.size() > maxLines) {
            fitted.lines.resize(maxLines);
            // The last kept line gets an ellipsis even if it fits, to show that text was dropped
            // after it.
            fitted.lines.back() = Ellipsised(fitted.lines.back() + " ", size, bold, boxWidth);
            fitted.cut = true;
        }
        // Catches words that are still wider than the box at the smallest size.
        for (std::string& line : fitted.lines) {
            if (LineAdvance(line, size, bold) > boxWidth) {
                line = Ellipsised(line, size, bold, boxWidth);
                fitted.cut = true;
            }
        }
    }
    // Measured again because the ellipsis may have changed the lines since Arrange.
    for (const std::string& line : fitted.lines) {
        fitted.width = std::max(fitted.width, LineAdvance(line, size, bold));
    }
    fitted.height = layout.lineHeight * static_cast<int>(fitted.lines.size());
}

std::vector<std::string> FontLibrary::WrapLines(std::string_view text, int pixelSize, bool bold, int wrapWidth) {
    std::vector<std::string> lines;
    // Binding to the data member lines keeps the temporary Layout alive for the whole loop.
    for (const Line& line : Arrange(text, pixelSize, bold, wrapWidth).lines) {
        std::string joined;
        for (const Run& run : line.runs) {
            joined += run.utf8;
        }
        lines.push_back(std::move(joined));
    }
    return lines;
}

// Uses the same layout and height formula as Render, so the size matches the surface drawn for the
// same arguments.
TextSize FontLibrary::Measure(std::string_view text, int pixelSize, bool bold, int wrapWidth) {
    Layout layout = Arrange(text, pixelSize, bold, wrapWidth);
    return TextSize{layout.width, layout.lineHeight * static_cast<int>(layout.lines.size())};
}

// Measures text as one line, grouping runs by face as Arrange does. Unlike there, trailing spaces
// count and newlines do not break.
int FontLibrary::LineAdvance(std::string_view text, int pixelSize, bool bold) {
    Faces faces = FacesFor(ClampSize(pixelSize), bold);
    if (faces.primary == nullptr) {
        return 0;
    }
    int width = 0;
    TTF_Font* runFont = nullptr;
    std::pmr::string run(&memory_);
    char32_t cp = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        Utf8::Decode(text, pos, cp);
        TTF_Font* font = FaceFor(faces, cp);
        if (font != runFont && !run.empty()) {
            width += RunWidth(runFont, run);
            run.clear();
        }
        runFont = font;
        AppendCodePoint(run, cp);
    }
    if (!run.empty()) {
        width += RunWidth(runFont, run);
    }
    return width;
}

SurfacePtr FontLibrary::Render(std::string_view text, int pixelSize, bool bold, int wrapWidth,
                               HorizontalAlignment alignment) {
    Layout layout = Arrange(text, pixelSize, bold, wrapWidth);
    if (layout.width <= 0 || layout.lines.empty()) {
        return nullptr;
    }
    int height = layout.lineHeight * static_cast<int>(layout.lines.size());
    SurfacePtr block(SDL_CreateRGBSurfaceWithFormat(0, layout.width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!block) {
        return nullptr;
    }
    // Transparent white: every pixel shares one colour and only alpha varies, so the result can be
    // tinted by multiplying.
    SDL_FillRect(block.get(), nullptr, 0x00FFFFFFU);
    const SDL_Color white{255, 255, 255, 255};
    int lineTop = 0;
    for (const Line& line : layout.lines) {
        int x = alignment == HorizontalAlignment::Left     ? 0
                : alignment == HorizontalAlignment::Center ? (layout.width - line.width) / 2
                                                           : layout.width - line.width;
        for (const Run& run : line.runs) {
            SurfacePtr rendered(TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), white));
            if (!rendered) {
                continue;
            }
            if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
                // The conversion reads the old surface before reset frees it.
                rendered.reset(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
                if (!rendered) {
                    continue;
                }
            }
            // Lowers runs with a smaller ascent onto the shared baseline: with a layout ascent of
            // 17, a font of ascent 15 is drawn 2 pixels down.
            CompositeCoverage(block.get(), rendered.get(), x, lineTop + layout.ascent - TTF_FontAscent(run.font));
            // Advances by the same measure that made up line.width, which keeps centred and
            // right-aligned lines in place.
            x += RunWidth(run.font, run.utf8);
        }
        lineTop += layout.lineHeight;
    }
    return block;
}

} // namespace engine
