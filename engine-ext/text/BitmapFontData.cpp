/*
 * Reads bitmap font files line by line into glyph, kerning and page tables, and supplies glyphs
 * that a font lacks from a shared atlas. getShared() parses a path once and keeps the loaded font
 * for the life of the process. A glyph record copies the size, line height and paddings known at
 * that moment, so the "info" and "common" lines must come before the "char" lines. lookUpGlyph()
 * joins both sources: it asks the font first, then getNativeGlyph(), which may render a character
 * and upload it and so needs a current GL context.
 */
#include "engine-ext/text/BitmapFontData.h"

#include "engine-ext/text/NativeGlyphAtlas.h"
#include "engine/base/BoundedNumber.h"
#include "engine/core/Director.h"
#include "engine/gl/GLStateCache.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "platform/files/FilePath.h"
#include "platform/glyphs/GlyphRasteriser.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace cocos2d {

namespace {

constexpr uint32_t kSoftHyphen = 0xAD;
constexpr uint32_t kHyphen = 0x2D;
constexpr size_t kMaxPageNameLength = 255;
// Every number of a font file lies within this: code points, pixel positions and paddings, so
// that the sums made from them below stay far from overflowing.
constexpr int kMaxFontNumber = 1 << 24;

// GL name of the native atlas, shared by all fonts; 0 until uploadAtlas() has run once.
GLuint s_atlasTexture = 0;

bool startsWith(const std::string& line, const char* keyword)
{
    return line.compare(0, std::strlen(keyword), keyword) == 0;
}

// The integer right after the first occurrence of key in the line; false (value untouched) when
// the key is missing, no number follows it or the number is beyond kMaxFontNumber.
bool readValue(const std::string& line, const char* key, int* value)
{
    const size_t at = line.find(key);
    if (at == std::string::npos) {
        return false;
    }
    return parseBoundedInt(line.c_str() + at + std::strlen(key), -kMaxFontNumber, kMaxFontNumber, value);
}

// Four comma-separated integers after the key.
void readPadding(const std::string& line, int values[4])
{
    // Values read before a malformed or missing part are kept: "padding=8,8,8" sets three entries
    // and leaves the fourth as the caller filled it.
    const size_t at = line.find("padding=");
    if (at == std::string::npos) {
        return;
    }
    const char* p = line.c_str() + at + std::strlen("padding=");
    for (int i = 0; i < 4; ++i) {
        const char* end = nullptr;
        if (!parseBoundedInt(p, -kMaxFontNumber, kMaxFontNumber, &values[i], &end)) {
            return;
        }
        p = end;
        if (*p != ',') {
            return;
        }
        ++p;
    }
}

std::string textureKey(const qvutil::FilePath& file)
{
    std::ostringstream key;
    key << file;
    return key.str();
}

std::map<std::string, std::shared_ptr<BitmapFontData>>& fontCache()
{
    static std::map<std::string, std::shared_ptr<BitmapFontData>> cache;
    return cache;
}

// Uploads the atlas rows from `top` on, `rows` of them, which hold the glyph just made: the whole
// atlas (4 MiB) is sent only when the texture is new.
void uploadAtlas(const std::vector<uint8_t>& pixels, int top, int rows)
{
    const int size = NativeGlyphAtlas::kSize;
    // A name that GL no longer knows, as after a lost context, counts as new. The full upload
    // below then brings back the glyphs packed earlier as well, since the pixel array still holds
    // them.
    const bool fresh = s_atlasTexture == 0 || !glIsTexture(s_atlasTexture);
    if (fresh) {
        glGenTextures(1, &s_atlasTexture);
    }
    GL::bindTexture2D(s_atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (fresh) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, size, size, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels.data());
        return;
    }
    // The strip spans the full atlas width, so its rows lie one after another in the array and a
    // single offset finds them: with a side of 2048, row 100 starts at byte 204800.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, size, rows, GL_ALPHA, GL_UNSIGNED_BYTE,
                    pixels.data() + std::size_t(top) * size);
}

} // namespace

std::shared_ptr<BitmapFontData> BitmapFontData::getShared(const qvutil::FilePath& file)
{
    auto& cache = fontCache();
    const std::string key = file.getPath();
    auto it = cache.find(key);
    if (it != cache.end()) {
        return it->second;
    }
    auto font = std::make_shared<BitmapFontData>(file);
    if (!font->isLoaded()) {
        return nullptr;
    }
    cache.emplace(key, font);
    return font;
}

BitmapFontData::BitmapFontData(const qvutil::FilePath& file)
{
    parse(file, true);
}

// Balances the retain made for each page in parseLine(). Copying is deleted, so no second object
// can release the same pages.
BitmapFontData::~BitmapFontData()
{
    for (Texture2D* page : pages) {
        page->release();
    }
}

void BitmapFontData::parse(const qvutil::FilePath& file, bool loadPages)
{
    qvutil::InputStreamHandle stream = file.openInputStream();
    std::string line;
    while (stream.isOpen()) {
        const bool more = stream->readLine(&line);
        // The last line of a file without a final line feed comes with the end of the stream.
        if (more || !line.empty()) {
            parseLine(line, file, loadPages);
        }
        if (!more) {
            break;
        }
    }
    if (stream) {
        stream->close();
    }
}

void BitmapFontData::parseLine(const std::string& line, const qvutil::FilePath& file, bool loadPages)
{
    if (startsWith(line, "info")) {
        readValue(line, "size=", &size);
        // Starts from the present values, so a line without paddings, or with too few, changes
        // nothing it does not name.
        int padding[4] = {paddingUp, paddingRight, paddingDown, paddingLeft};
        readPadding(line, padding);
        paddingUp = padding[0];
        paddingRight = padding[1];
        paddingDown = padding[2];
        paddingLeft = padding[3];
    } else if (startsWith(line, "common")) {
        readValue(line, "lineHeight=", &lineHeight);
        readValue(line, "base=", &base);
        int count = 0;
        // The count merely reserves room; the "page" lines decide how many pages there are. A
        // count of 64 or more is ignored here, so a bad number cannot cause a huge allocation.
        if (readValue(line, "pages=", &count) && count > 0 && count < 64) {
            pages.reserve(size_t(count));
        }
    } else if (startsWith(line, "page")) {
        if (!loadPages) {
            return;
        }
        int id = 0;
        readValue(line, "id=", &id);
        const size_t open = line.find('"');
        // Without an opening quote, close becomes npos too, and the test below stops before the
        // length is computed from it.
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos || close - open - 1 > kMaxPageNameLength || id < 0) {
            return;
        }
        const std::string name = line.substr(open + 1, close - open - 1);
        // Page names are relative to the font file's directory and are looked up in the same
        // location as the font.
        const qvutil::FilePath image(file.getDirectory().getPath() + "/" + name, file.getLocation());
        if (!image.isValid()) {
            return;
        }
        // The page channels hold independent fields, so the alpha must not be multiplied in.
        const bool premultiply = Image::isPNGPremultipliedAlphaEnabled();
        // The setting is global to PNG loading, so it is put back straight after this load, before
        // the null check can return, and other images keep their own treatment.
        Image::setPNGPremultipliedAlphaEnabled(false);
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureKey(image));
        Image::setPNGPremultipliedAlphaEnabled(premultiply);
        if (!texture) {
            return;
        }
        // The vector stores bare pointers, so the font needs a reference of its own; the
        // destructor gives it back.
        texture->retain();
        // Clamped to the end because insert() accepts no position beyond it. Pages listed as 0, 1,
        // 2 land at those indices; a lone page with id 5 lands at index 0.
        const size_t at = std::min(size_t(id), pages.size());
        pages.insert(pages.begin() + long(at), texture);
    } else if (startsWith(line, "chars")) {
        // Must be tested before "char", which is a prefix of it: otherwise "chars count=95" would
        // be stored as a glyph for code 0. "kernings" precedes "kerning" for the same reason.
        return;
    } else if (startsWith(line, "char")) {
        int code = 0;
        readValue(line, "id=", &code);
        BitmapGlyph glyph;
        readValue(line, "x=", &glyph.x);
        readValue(line, "y=", &glyph.y);
        readValue(line, "width=", &glyph.width);
        readValue(line, "height=", &glyph.height);
        readValue(line, "xoffset=", &glyph.xOffset);
        readValue(line, "yoffset=", &glyph.yOffset);
        readValue(line, "xadvance=", &glyph.xAdvance);
        readValue(line, "page=", &glyph.page);
        readValue(line, "chnl=", &glyph.channel);
        // The rectangle includes the padding, so it starts that much further left of the pen. With
        // paddings of 8, xoffset=2 becomes -6 and xadvance=30 becomes 46.
        glyph.xOffset -= paddingLeft;
        glyph.xAdvance += paddingLeft + paddingRight;
        glyph.size = size;
        glyph.lineHeight = lineHeight;
        glyph.base = base;
        glyph.padding = paddingLeft;
        glyph.valid = true;
        // A repeated id replaces the earlier glyph.
        glyphs[uint32_t(code)] = glyph;
    } else if (startsWith(line, "kernings")) {
        return;
    } else if (startsWith(line, "kerning")) {
        int first = 0;
        int second = 0;
        int amount = 0;
        readValue(line, "first=", &first);
        readValue(line, "second=", &second);
        readValue(line, "amount=", &amount);
        kernings[uint32_t(first)][uint32_t(second)] = amount;
    }
}

// The pointer leads into the font's own map: it stays valid while the entry exists, and later
// insertions do not move it.
const BitmapGlyph* BitmapFontData::findGlyph(uint32_t codePoint) const
{
    auto it = glyphs.find(codePoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

// The order of the pair matters: (A, V) and (V, A) are separate entries. Lookups use find(), since
// operator[] would insert empty entries.
int BitmapFontData::getKerning(uint32_t first, uint32_t second) const
{
    auto outer = kernings.find(first);
    if (outer == kernings.end()) {
        return 0;
    }
    auto inner = outer->second.find(second);
    return inner == outer->second.end() ? 0 : inner->second;
}

int BitmapFontData::firstPageWidth() const
{
    return pages.empty() ? 0 : pages.front()->getPixelsWide();
}

int BitmapFontData::firstPageHeight() const
{
    return pages.empty() ? 0 : pages.front()->getPixelsHigh();
}

BitmapGlyph BitmapFontData::getNativeGlyph(uint32_t codePoint)
{
    NativeGlyphAtlas& atlas = NativeGlyphAtlas::shared();
    if (const BitmapGlyph* glyph = atlas.find(codePoint)) {
        return *glyph;
    }
    qvplatform::GlyphBitmapInfo info;
    // When rendering fails nothing is added to the atlas, so a later request for the code point
    // asks the rasteriser again.
    const uint8_t* bitmap = qvplatform::renderGlyphBitmap(codePoint, &info);
    if (!bitmap) {
        return BitmapGlyph();
    }
    const BitmapGlyph glyph = atlas.add(codePoint, bitmap, info);
    // An invalid record means that nothing was packed, so there are no rows to send.
    if (glyph.valid) {
        uploadAtlas(atlas.pixels(), glyph.y, glyph.height);
        // The director's reset empties the table; hook into the director that runs now.
        static Director* hooked = nullptr;
        Director* director = Director::getInstance();
        if (director != hooked) {
            director->addResetHook([] { BitmapFontData::resetNativeGlyphs(); });
            hooked = director;
        }
    }
    return glyph;
}

// The GL texture keeps its name. The next native glyph overwrites its rows there, or starts a new
// texture if the name has gone.
void BitmapFontData::resetNativeGlyphs()
{
    NativeGlyphAtlas::shared().reset();
}

GLuint BitmapFontData::getNativeAtlasTexture()
{
    return s_atlasTexture;
}

BitmapGlyph lookUpGlyph(const BitmapFontData* font, uint32_t codePoint, bool useReplacement)
{
    // Replaced before either lookup, so a font's own soft hyphen glyph is not used.
    if (codePoint == kSoftHyphen) {
        codePoint = kHyphen;
    }
    // A null font is allowed: the native glyph is then the one source, and the replacement step is
    // skipped.
    if (font) {
        if (const BitmapGlyph* glyph = font->findGlyph(codePoint)) {
            return *glyph;
        }
    }
    const BitmapGlyph native = BitmapFontData::getNativeGlyph(codePoint);
    if (native.valid) {
        return native;
    }
    if (useReplacement && font) {
        if (const BitmapGlyph* glyph = font->findGlyph(BitmapFontData::kReplacement)) {
            return *glyph;
        }
    }
    return native;
}

} // namespace cocos2d
