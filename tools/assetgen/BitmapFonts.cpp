// The game's distance-field bitmap font "fonts/NotoSerif.fnt" and its page image, drawn from
// Debian's Noto Serif. Each glyph is rendered by FreeType at 128 pixels and turned into a signed
// distance field at a quarter of that size (font size 32) by the same code the game uses for its
// native glyphs, with a margin of 8 field pixels on every side. Fields are packed into the red,
// green and blue channels of one 512 x 512 page.
//
// The ".fnt" follows the game's own conventions: "chnl" is the channel index (0 red, 1 green,
// 2 blue), "padding" is the field margin, and "yoffset" is the depth of the glyph's lower edge
// below the baseline.
#include "engine-ext/text/DistanceField.h"
#include "tools/assetgen/AssetGen.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf";
constexpr int kRenderHeight = 128;
constexpr int kFieldScale = cocos2d::DistanceField::kScale;
constexpr int kPadding = cocos2d::DistanceField::kMargin / kFieldScale;
constexpr int kPageSize = 512;
constexpr int kChannels = 3;
constexpr int kGap = 2;

std::vector<uint32_t> characterSet()
{
    std::vector<uint32_t> codes;
    for (uint32_t c = 0x20; c <= 0x7E; ++c) {
        codes.push_back(c);
    }
    for (uint32_t c = 0xA0; c <= 0x17F; ++c) {
        if (c != 0xAD) { // the label draws the soft hyphen with "-"
            codes.push_back(c);
        }
    }
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u,
                       0x2026u, 0x2039u, 0x203Au, 0x20ACu, 0x2122u, 0xFFFDu}) {
        codes.push_back(c);
    }
    return codes;
}

int quarter(double pixels)
{
    return int(std::lround(pixels / kFieldScale));
}

// Shelf packing of fields into the channels of one page.
class PagePacker {
public:
    // False when the page is full.
    bool place(int w, int h, int* x, int* y, int* channel)
    {
        while (m_channel < kChannels) {
            if (m_x + w + kGap > kPageSize) {
                m_y += m_shelf + kGap;
                m_x = kGap;
                m_shelf = 0;
            }
            if (m_y + h + kGap <= kPageSize && w + 2 * kGap <= kPageSize) {
                *x = m_x;
                *y = m_y;
                *channel = m_channel;
                m_x += w + kGap;
                m_shelf = std::max(m_shelf, h);
                return true;
            }
            ++m_channel;
            m_x = kGap;
            m_y = kGap;
            m_shelf = 0;
        }
        return false;
    }

private:
    int m_channel = 0;
    int m_x = kGap;
    int m_y = kGap;
    int m_shelf = 0;
};

bool generateNotoSerif(assetgen::Context& ctx)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, kFontFile, 0, &face) != 0) {
        std::fprintf(stderr, "assetgen: cannot open %s (package fonts-noto-core)\n", kFontFile);
        FT_Done_FreeType(library);
        return false;
    }
    bool ok = FT_Set_Pixel_Sizes(face, 0, kRenderHeight) == 0;

    const FT_Size_Metrics& metrics = face->size->metrics;
    const int lineHeight = quarter(metrics.height / 64.0);
    const int base = quarter(metrics.ascender / 64.0);

    assetgen::Raster page(kPageSize, kPageSize, assetgen::rgba(0, 0, 0, 255));
    PagePacker packer;
    std::string chars;
    int charCount = 0;
    std::vector<uint32_t> present;

    auto addChar = [&](uint32_t code, int x, int y, int w, int h, int xoffset, int yoffset, int xadvance,
                       int channel) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d "
                      "xadvance=%d page=0 chnl=%d\n",
                      code, x, y, w, h, xoffset, yoffset, xadvance, channel);
        chars += line;
        ++charCount;
    };

    // The newline has a glyph without pixels, so that the label sees it and breaks there.
    addChar(10, 0, 0, 0, 0, 0, 0, 0, 0);

    for (uint32_t code : characterSet()) {
        if (!ok) {
            break;
        }
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        const int advance = quarter(slot->advance.x / 64.0);
        present.push_back(code);
        if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
            addChar(code, 0, 0, 0, 0, 0, 0, advance, 0);
            continue;
        }
        const int bw = int(bm.width);
        const int bh = int(bm.rows);
        std::vector<uint8_t> coverage(size_t(bw) * bh);
        for (int y = 0; y < bh; ++y) {
            const uint8_t* src = bm.buffer + size_t(y) * bm.pitch;
            std::copy(src, src + bw, &coverage[size_t(y) * bw]);
        }
        const cocos2d::DistanceField field = cocos2d::DistanceField::build(coverage.data(), bw, bh);
        int x = 0;
        int y = 0;
        int channel = 0;
        if (!packer.place(field.width, field.height, &x, &y, &channel)) {
            std::fprintf(stderr, "assetgen: the font page is full at U+%04X\n", code);
            ok = false;
            break;
        }
        for (int j = 0; j < field.height; ++j) {
            for (int i = 0; i < field.width; ++i) {
                page.pixels[(size_t(y + j) * kPageSize + (x + i)) * 4 + channel] =
                    field.pixels[size_t(j) * field.width + i];
            }
        }
        addChar(code, x, y, field.width, field.height, quarter(slot->bitmap_left),
                quarter(bh - slot->bitmap_top), advance, channel);
    }

    // Kerning from the font's kerning table, when it has one.
    std::string kernings;
    int kerningCount = 0;
    if (ok && FT_HAS_KERNING(face)) {
        for (uint32_t first : present) {
            for (uint32_t second : present) {
                FT_Vector k;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, first), FT_Get_Char_Index(face, second),
                                   FT_KERNING_UNSCALED, &k) != 0) {
                    continue;
                }
                const int amount = quarter(double(k.x) * kRenderHeight / face->units_per_EM);
                if (amount != 0) {
                    char line[96];
                    std::snprintf(line, sizeof line, "kerning first=%u second=%u amount=%d\n", first, second,
                                  amount);
                    kernings += line;
                    ++kerningCount;
                }
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok) {
        return false;
    }

    char head[512];
    std::snprintf(head, sizeof head,
                  "info face=\"Noto Serif\" size=%d bold=0 italic=0 charset=\"\" unicode=1 "
                  "stretchH=100 smooth=1 aa=1 padding=%d,%d,%d,%d spacing=%d,%d\n"
                  "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=1\n"
                  "page id=0 file=\"NotoSerif_0.png\"\n"
                  "chars count=%d\n",
                  kRenderHeight / kFieldScale, kPadding, kPadding, kPadding, kPadding, kGap, kGap,
                  lineHeight + 2 * kPadding, base, kPageSize, kPageSize, charCount);
    std::string text = head + chars;
    if (kerningCount > 0) {
        text += "kernings count=" + std::to_string(kerningCount) + "\n" + kernings;
    }
    return ctx.writePng("fonts/NotoSerif_0.png", page) && ctx.writeText("fonts/NotoSerif.fnt", text);
}

} // namespace

ASSETGEN_REGISTER("font_noto_serif", generateNotoSerif);
