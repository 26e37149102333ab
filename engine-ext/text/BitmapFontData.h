// A parsed distance-field bitmap font: the ".fnt" text file (key=value lines in the manner of
// the common bitmap-font text format) with its page textures, glyphs and kerning pairs, shared
// per path through a process-wide cache. Also the process-wide native glyph table: characters a
// font lacks are rendered by the platform's rasteriser into one square alpha texture (the native
// glyph atlas) that the label binds as its second texture. Main thread only.
//
// Conventions of the game's ".fnt" files: "chnl" is the channel index (0 red to 3 alpha),
// "padding" (up, right, down, left) is the empty margin around every glyph, and "yoffset" is the
// depth of the glyph's lower edge below the baseline, padding excluded.
#pragma once

#include "engine-ext/text/BitmapGlyph.h"

#include <GL/glew.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qvutil {
class FilePath;
}

namespace cocos2d {

class Texture2D;

class BitmapFontData {
public:
    // Code point of the replacement character drawn for glyphs no font has.
    static constexpr uint32_t kReplacement = 0xFFFD;

    // The font of a ".fnt" file from the cache, read on first use; empty when the file gives no
    // loaded font (nothing is cached then, so a later call reads the file again).
    static std::shared_ptr<BitmapFontData> getShared(const qvutil::FilePath& file);

    // The native glyph of a code point, rendered and packed into the atlas on the first request;
    // the invalid record when the rasteriser cannot render it or the atlas has no room.
    static BitmapGlyph getNativeGlyph(uint32_t codePoint);
    // Empties the native glyph table and clears the atlas pixels (the director's reset).
    static void resetNativeGlyphs();
    // The atlas texture, 0 until the first native glyph.
    static GLuint getNativeAtlasTexture();

    BitmapFontData() = default;
    // Reads the file; an unreadable file gives an empty font.
    explicit BitmapFontData(const qvutil::FilePath& file);
    ~BitmapFontData();
    BitmapFontData(const BitmapFontData&) = delete;
    BitmapFontData& operator=(const BitmapFontData&) = delete;

    // Reads a ".fnt" file into this font. Without loadPages the page lines are passed over
    // (for tools and tests that have no GL context).
    void parse(const qvutil::FilePath& file, bool loadPages = true);
    // Reads one line of a ".fnt" file.
    void parseLine(const std::string& line, const qvutil::FilePath& file, bool loadPages);

    // At least one glyph and one page texture.
    bool isLoaded() const { return !glyphs.empty() && !pages.empty(); }

    // The font's own glyph, or null.
    const BitmapGlyph* findGlyph(uint32_t codePoint) const;
    // The kerning of a pair in font pixels, 0 when none.
    int getKerning(uint32_t first, uint32_t second) const;
    // Pixel size of the first page texture, (0, 0) without pages.
    int firstPageWidth() const;
    int firstPageHeight() const;

    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int paddingLeft = 0;
    int paddingRight = 0;
    int paddingUp = 0;
    int paddingDown = 0;
    std::vector<Texture2D*> pages; // retained
    std::map<uint32_t, BitmapGlyph> glyphs;
    std::map<uint32_t, std::map<uint32_t, int>> kernings;
};

// The glyph a label draws for a code point: the soft hyphen as "-", else the font's glyph, else
// the native glyph, else the font's replacement glyph when useReplacement is set, else the
// invalid record.
BitmapGlyph lookUpGlyph(const BitmapFontData* font, uint32_t codePoint, bool useReplacement);

} // namespace cocos2d
