/*
 * Turns a code point into a grey bitmap with metrics in two stages: fontconfig is searched for an
 * installed font that has the character, then FreeType opens that face, renders the glyph and
 * closes the face again. Nothing is cached per character, so each render that gets past the early
 * checks repeats the search. The library handle and the output bitmap are shared by all calls
 * without locking, and a later render overwrites the pixels of the one before.
 */
#include "platform/glyphs/GlyphRasteriser.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>
#include <vector>

namespace qvplatform {

namespace {

constexpr int kPixelHeight = 128;
// Bitmap pixels per distance-field pixel: 128 pixels of character height become 32.
constexpr int kFieldScale = 4;
// Counted in distance-field pixels, so it is applied after the division by kFieldScale.
constexpr int kFieldMargin = 8;

// Process-wide state, made on first use and kept for the life of the process.
struct RasteriserState {
    FT_Library library = nullptr;
    // Remembers a failed start of FreeType, so that it is not tried again for every glyph.
    bool libraryFailed = false;
    bool fontconfigReady = false;
    std::vector<uint8_t> bitmap; // grown as needed, never shrunk
};

RasteriserState& state()
{
    static RasteriserState s;
    return s;
}

FT_Library library()
{
    RasteriserState& s = state();
    if (!s.library && !s.libraryFailed) {
        if (FT_Init_FreeType(&s.library) != 0) {
            s.library = nullptr;
            s.libraryFailed = true;
        }
    }
    return s.library;
}

bool hasChar(FcPattern* font, uint32_t codePoint)
{
    // The set still belongs to the font pattern and must not be destroyed here.
    FcCharSet* charset = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch && charset &&
           FcCharSetHasChar(charset, codePoint);
}

// The blocks of the Han, kana and full-width characters, whose shapes differ between the CJK
// languages.
bool isCjk(uint32_t codePoint)
{
    return (codePoint >= 0x2E80 && codePoint <= 0x9FFF) || (codePoint >= 0xF900 && codePoint <= 0xFAFF) ||
           (codePoint >= 0xFE30 && codePoint <= 0xFE4F) || (codePoint >= 0xFF00 && codePoint <= 0xFFEF);
}

long quarter(double pixels)
{
    // Rounds to the nearest whole number with halves away from zero: 10 gives 3 and -10 gives -3.
    return std::lround(pixels / kFieldScale);
}

} // namespace

FallbackFace findFallbackFontFace(uint32_t codePoint)
{
    FallbackFace face;
    RasteriserState& s = state();
    if (!s.fontconfigReady) {
        // A failure is not remembered here, so the next call tries again.
        if (!FcInit()) {
            return face;
        }
        s.fontconfigReady = true;
    }

    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    if (!pattern || !wanted) {
        if (pattern) {
            FcPatternDestroy(pattern);
        }
        if (wanted) {
            FcCharSetDestroy(wanted);
        }
        return face;
    }
    FcCharSetAddChar(wanted, codePoint);
    // The pattern takes its own reference, which is why wanted is still destroyed separately at
    // the end.
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    if (isCjk(codePoint)) {
        // Japanese is the game's one CJK language: its glyph forms, whatever the desktop's locale.
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    }
    // The sort expects both substitutions done: first the configured rules, then defaults for
    // whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    // The sorted list puts the fonts covering the character first; take the first that really
    // has it, since the best match may lack it when nothing installed covers it.
    FcResult result = FcResultNoMatch;
    // FcTrue drops fonts that add no characters to those before them; the first font with the
    // wanted character adds it and so stays in the list.
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcPattern* font = fonts->fonts[i];
            FcChar8* file = nullptr;
            if (!hasChar(font, codePoint) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
                !file) {
                continue;
            }
            int index = 0;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            // Copied into the string now, because the file name belongs to the font set destroyed
            // below.
            face.file = reinterpret_cast<const char*>(file);
            face.index = index;
            break;
        }
        FcFontSetDestroy(fonts);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return face;
}

const uint8_t* renderGlyphBitmap(uint32_t codePoint, GlyphBitmapInfo* info)
{
    if (codePoint > 0xFFFF || !info) {
        return nullptr;
    }
    FT_Library lib = library();
    if (!lib) {
        return nullptr;
    }
    const FallbackFace fallback = findFallbackFontFace(codePoint);
    if (fallback.file.empty()) {
        return nullptr;
    }

    FT_Face face = nullptr;
    if (FT_New_Face(lib, fallback.file.c_str(), fallback.index, &face) != 0) {
        return nullptr;
    }
    const uint8_t* result = nullptr;
    const FT_UInt glyphIndex = FT_Get_Char_Index(face, codePoint);
    // Glyph 0 is the font's missing-character shape and counts as not found. The width of 0 makes
    // FreeType use the height for both, and other pixel modes are refused because the copy below
    // reads one grey byte per pixel.
    if (glyphIndex != 0 && FT_Set_Pixel_Sizes(face, 0, kPixelHeight) == 0 &&
        FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER) == 0 &&
        face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        const int width = int(bm.width);
        const int height = int(bm.rows);
        if (width > 0 && height > 0) {
            std::vector<uint8_t>& buffer = state().bitmap;
            const size_t needed = size_t(width) * height;
            if (buffer.size() < needed) {
                buffer.resize(needed);
            }
            // Source rows may be padded beyond the width, so the source steps by pitch while the
            // copy steps by width and leaves no gaps.
            const int pitch = std::abs(bm.pitch);
            for (int y = 0; y < height; ++y) {
                // A negative pitch means the rows are stored bottom up.
                const int sourceRow = bm.pitch >= 0 ? y : height - 1 - y;
                const uint8_t* src = bm.buffer + size_t(sourceRow) * pitch;
                uint8_t* dst = &buffer[size_t(y) * width];
                // Worked values: 255 gives 64 and is stored as 192, 128 gives 32 and is stored as
                // 96, and 1 rounds down to 0.
                for (int x = 0; x < width; ++x) {
                    // 65 grey levels scaled by 3, so full coverage reads 192.
                    dst[x] = uint8_t(((src[x] * 64 + 127) / 255) * 3);
                }
            }
            const FT_Size_Metrics& m = face->size->metrics;
            info->width = width;
            info->height = height;
            // FreeType gives the advance in 64ths of a pixel: 4608 is 72 pixels, which makes 18
            // plus two margins, 34.
            info->xAdvance = int(quarter(slot->advance.x / 64.0)) + 2 * kFieldMargin;
            info->xOffset = int(quarter(slot->bitmap_left)) - kFieldMargin;
            // bitmap_top is the height of the top row above the baseline, so 100 rows with a top
            // of 90 reach 10 pixels below it, stored as 3.
            info->yOffset = int(quarter(height - slot->bitmap_top));
            info->base = int(quarter(m.ascender / 64.0));
            info->lineHeight = int(quarter(m.height / 64.0));
            // Set only once the pixels and info are complete; on every null return info is left as
            // the caller passed it.
            result = buffer.data();
        }
    }
    // Also frees the glyph slot and its bitmap, so the pixels had to be copied out before this.
    FT_Done_Face(face);
    return result;
}

} // namespace qvplatform
