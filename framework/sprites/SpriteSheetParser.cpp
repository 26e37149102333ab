/*
 * Two independent readers turn sheet descriptions into frame data. The XML reader is driven by SAX
 * events: a sprite's start tag opens a record, its child elements fill the number lists through
 * the text handler, and its end tag hands the record to the callback. The atlas reader walks a
 * buffer line by line, reading a page header and then the regions, and adds each finished region
 * to the cache itself. Its region loop works with one line of lookahead, since a region ends only
 * where a line that is not its attribute appears.
 */
#include "framework/sprites/SpriteSheetParser.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/BoundedNumber.h"
#include "engine/core/Director.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "framework/core/StringUtils.h"
#include "framework/sprites/SpriteSheet.h"
#include "framework/xml/XmlFiles.h"

#include <cstdlib>
#include <cstring>

namespace qvutil {

namespace {

const std::string kPng = ".png";

// The suffix must already be lower case, as only the text is lowered: "HERO.PNG" matches ".png".
bool endsWithLower(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && toLower(text.substr(text.size() - suffix.size())) == suffix;
}

// Each piece goes through atoi, so a piece that does not start with a number becomes 0 and keeps
// its place in the list.
std::vector<int> readIntegers(std::string text)
{
    // Line breaks and tabs inside the element separate numbers like spaces do.
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    std::vector<std::string> pieces;
    // A text with a single number may give no pieces, so the whole text is then taken as one;
    // blank text leaves the list empty.
    if (split(text, " ", pieces, false) == 0 && !trim(text).empty()) {
        pieces.push_back(text);
    }
    std::vector<int> values;
    values.reserve(pieces.size());
    for (const auto& piece : pieces) {
        values.push_back(std::atoi(piece.c_str()));
    }
    return values;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string skipBlanks(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    return text.substr(i);
}

} // namespace

// Simple XML sheets

SpriteSheetParser_SimpleXml::SpriteSheetParser_SimpleXml(bool keepPngExtension, TextureCallback onTexture,
                                                         SpriteCallback onSprite)
    : keepPngExtension(keepPngExtension), onTexture(std::move(onTexture)), onSprite(std::move(onSprite))
{
}

bool SpriteSheetParser_SimpleXml::parse(const std::string& path, int location)
{
    std::string file = path;
    if (!(file.size() >= 4 && file.compare(file.size() - 4, 4, ".xml") == 0)) {
        file += ".xml";
    }
    // State left from an earlier or aborted parse is cleared, so one reader can parse several
    // files.
    state = Outside;
    current.reset();
    cocos2d::SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    return glimmerix::parseXmlFile(FilePath(file, location), parser);
}

void SpriteSheetParser_SimpleXml::startElement(void*, const char* name, const char** atts)
{
    const std::string element = name ? name : "";
    if (element == "TextureAtlas") {
        state = InAtlas;
        TextureData data;
        // SAX passes attributes as alternating names and values ended by a null pointer, and the
        // whole array may be null.
        for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2) {
            const std::string key = atts[i];
            if (key == "imagePath") {
                data.imagePath = atts[i + 1];
            } else if (key == "width") {
                data.width = std::atoi(atts[i + 1]);
            } else if (key == "height") {
                data.height = std::atoi(atts[i + 1]);
            }
        }
        if (onTexture) {
            onTexture(data);
        }
    } else if (element == "sprite") {
        state = InSprite;
        current.reset(new SpriteData());
        for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2) {
            const std::string key = atts[i];
            const char* value = atts[i + 1];
            if (key == "n") {
                current->name = value;
            } else if (key == "x") {
                current->x = float(std::atof(value));
            } else if (key == "y") {
                current->y = float(std::atof(value));
            } else if (key == "w") {
                current->w = float(std::atof(value));
            } else if (key == "h") {
                current->h = float(std::atof(value));
            } else if (key == "oX") {
                current->oX = float(std::atof(value));
            } else if (key == "oY") {
                current->oY = float(std::atof(value));
            } else if (key == "oW") {
                current->oW = float(std::atof(value));
            } else if (key == "oH") {
                current->oH = float(std::atof(value));
            } else if (key == "r") {
                current->rotated = value[0] == 'y';
            }
        }
        // The name is adjusted after the loop, since attributes can come in any order. With the
        // setting on, "hero" becomes "hero.png" and "HERO.PNG" stays; with it off, "HERO.PNG"
        // becomes "HERO".
        std::string& spriteName = current->name;
        if (keepPngExtension) {
            if (!endsWithLower(spriteName, kPng)) {
                spriteName += kPng;
            }
        } else if (endsWithLower(spriteName, kPng)) {
            spriteName.erase(spriteName.size() - kPng.size());
        }
    } else if (element == "vertices") {
        state = InVertices;
    } else if (element == "verticesUV") {
        state = InVerticesUV;
    } else if (element == "triangles") {
        state = InTriangles;
    }
}

void SpriteSheetParser_SimpleXml::endElement(void*, const char* name)
{
    const std::string element = name ? name : "";
    if (element == "vertices" || element == "verticesUV" || element == "triangles") {
        // Going back to InSprite keeps the white space between child elements from being read as a
        // number list.
        state = InSprite;
    } else if (element == "sprite") {
        if (current && onSprite) {
            // The record is destroyed just after this call, so a callback must copy whatever it
            // wants to keep.
            onSprite(*current);
        }
        state = Outside;
        current.reset();
    }
}

void SpriteSheetParser_SimpleXml::textHandler(void*, const char* s, int len)
{
    // Text outside a sprite has no record to go to and is ignored.
    if (!current || !s || len <= 0) {
        return;
    }
    // SAX text is not null-terminated, so the length has to bound the copy.
    const std::string text(s, size_t(len));
    switch (state) {
    case InVertices:
        current->vertices = readIntegers(text);
        break;
    case InVerticesUV:
        current->verticesUV = readIntegers(text);
        break;
    case InTriangles:
        current->triangles = readIntegers(text);
        break;
    default:
        break;
    }
}

// LibGDX text atlases

bool splitAtlasAttribute(const std::string& line, std::string* key, std::string* value)
{
    // The first colon splits the line, so later ones stay in the value: "  xy: 2, 4" gives "xy"
    // and "2, 4". Blanks at the end of either part are kept.
    const auto colon = line.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    *key = skipBlanks(line.substr(0, colon));
    *value = skipBlanks(line.substr(colon + 1));
    return true;
}

void readAtlasPair(const std::string& value, float* a, float* b)
{
    *a = 0.0f;
    *b = 0.0f;
    // Both results were cleared above, so this early return leaves (0, 0) instead of the caller's
    // old numbers.
    const auto comma = value.find(',');
    if (comma == std::string::npos) {
        return;
    }
    cocos2d::parseBoundedFloat(value.c_str(), -kMaxAtlasNumber, kMaxAtlasNumber, a);
    // When the comma is the last character, this points at the string's terminator, which is still
    // valid to read.
    cocos2d::parseBoundedFloat(value.c_str() + comma + 1, -kMaxAtlasNumber, kMaxAtlasNumber, b);
}

SpriteSheetParser_LibGDX::SpriteSheetParser_LibGDX(cocos2d::SpriteFrameCache* frameCache,
                                                   cocos2d::Texture2D* texture)
    : frameCache(frameCache), texture(texture)
{
    // This reference is matched by the destructor, which also releases a texture that parse loads
    // itself.
    if (texture) {
        texture->retain();
    }
}

SpriteSheetParser_LibGDX::~SpriteSheetParser_LibGDX()
{
    if (texture) {
        texture->release();
    }
}

// Moves to the next line by setting lineStart and lineEnd around it, without its line break; an
// empty line still counts as a line. Once it returns false, the two pointers still mark the
// previous line.
bool SpriteSheetParser_LibGDX::nextLine()
{
    if (!cursor || cursor >= end) {
        return false;
    }
    lineStart = cursor;
    const char* p = cursor;
    while (p < end && *p != '\r' && *p != '\n') {
        ++p;
    }
    lineEnd = p;
    // "\r\n" is consumed as one break, and a lone "\r" or "\n" also ends a line. "\n\r" counts as
    // two breaks, with an empty line between them.
    if (p < end && *p == '\r') {
        ++p;
    }
    if (p < end && *p == '\n' && (p == lineEnd || p[-1] == '\r')) {
        ++p;
    }
    cursor = p;
    return true;
}

std::string SpriteSheetParser_LibGDX::currentLine() const
{
    return std::string(lineStart, size_t(lineEnd - lineStart));
}

bool SpriteSheetParser_LibGDX::parse(const FilePath& atlasFile)
{
    if (!frameCache) {
        return false;
    }
    atlasPath = atlasFile.getPath();
    buffer = glimmerix::readFile(atlasFile);
    if (buffer.empty()) {
        return false;
    }
    // The line pointers refer into the member buffer, so they hold only until the next parse
    // replaces it.
    cursor = reinterpret_cast<const char*>(buffer.data);
    end = cursor + buffer.size;

    // Header: the page name, then its key:value lines.
    std::string pageName;
    // Empty lines before the page name are skipped; a file with nothing but empty lines is refused
    // below.
    while (nextLine()) {
        pageName = currentLine();
        if (!pageName.empty()) {
            break;
        }
    }
    if (pageName.empty()) {
        return false;
    }
    auto format = cocos2d::Texture2D::PixelFormat::RGBA8888;
    bool haveLine = false;
    std::string line;
    while (nextLine()) {
        line = currentLine();
        std::string key;
        std::string value;
        // The first line without a colon ends the header. It is already consumed, so haveLine
        // passes it on to the region loop, which takes it as a region name or skips it when empty.
        if (!splitAtlasAttribute(line, &key, &value)) {
            haveLine = true;
            break;
        }
        if (key == "format") {
            if (value == "RGBA8888") {
                format = cocos2d::Texture2D::PixelFormat::RGBA8888;
            } else if (value == "RGBA4444") {
                format = cocos2d::Texture2D::PixelFormat::RGBA4444;
            } else if (value == "RGB888") {
                format = cocos2d::Texture2D::PixelFormat::RGB888;
            } else if (value == "RGB565") {
                format = cocos2d::Texture2D::PixelFormat::RGB565;
            }
        }
    }

    if (!texture) {
        const std::string dir = atlasFile.getDirectory().getPath();
        std::string imagePath = dir;
        if (!imagePath.empty() && imagePath.back() != '/') {
            imagePath += "/";
        }
        imagePath += pageName;
        const auto previous = cocos2d::Texture2D::getDefaultAlphaPixelFormat();
        // The default pixel format is global to the engine, so it is set only around this load and
        // then restored; otherwise later images would take on this page's format.
        cocos2d::Texture2D::setDefaultAlphaPixelFormat(format);
        texture = cocos2d::Director::getInstance()->getTextureCache()->addImage(
            engineFileName(FilePath(imagePath, atlasFile.getLocation())));
        cocos2d::Texture2D::setDefaultAlphaPixelFormat(previous);
        if (texture) {
            // Balances the release in the destructor, just as the constructor does for a texture
            // passed in.
            texture->retain();
        }
    }

    // Regions: a name line, then its indented attribute lines.
    while (haveLine) {
        if (line.empty() || isBlank(line[0])) {
            haveLine = nextLine();
            line = haveLine ? currentLine() : std::string();
            continue;
        }
        const std::string regionName = line;
        bool rotated = false;
        float xy[2] = {0, 0};
        float size[2] = {0, 0};
        float orig[2] = {0, 0};
        float offset[2] = {0, 0};
        bool hasOrig = false;
        // Cleared before the attributes are read, so it becomes true only if a line is left over
        // for the next round; at the end of the file it stays false and the outer loop stops.
        haveLine = false;
        while (nextLine()) {
            line = currentLine();
            std::string key;
            std::string value;
            // This line has been read but not used. It stays in `line` for the outer loop, because
            // calling nextLine again there would lose a region's name.
            if (line.empty() || !isBlank(line[0]) || !splitAtlasAttribute(line, &key, &value)) {
                haveLine = true;
                break;
            }
            if (key == "rotate") {
                rotated = value == "true";
            } else if (key == "xy") {
                readAtlasPair(value, &xy[0], &xy[1]);
            } else if (key == "size") {
                readAtlasPair(value, &size[0], &size[1]);
            } else if (key == "orig") {
                readAtlasPair(value, &orig[0], &orig[1]);
                hasOrig = true;
            } else if (key == "offset") {
                readAtlasPair(value, &offset[0], &offset[1]);
            }
        }
        // A region without "orig" counts as untrimmed, so the half sizes cancel out and the frame
        // offset comes from "offset" alone.
        if (!hasOrig) {
            orig[0] = size[0];
            orig[1] = size[1];
        }
        if (texture) {
            // Distance between the centres of the trimmed and the original image: size 30, offset
            // 4 and orig 40 give 15 + 4 - 20 = -1 for x. The y value is worked out the same way
            // and then negated.
            const cocos2d::Vec2 frameOffset(size[0] / 2 + offset[0] - orig[0] / 2,
                                            -(size[1] / 2 + offset[1] - orig[1] / 2));
            auto* frame = new cocos2d::SpriteFrame();
            frame->initWithTexture(texture, cocos2d::Rect(xy[0], xy[1], size[0], size[1]), rotated,
                                   frameOffset, cocos2d::Size(orig[0], orig[1]));
            frameCache->addSpriteFrame(frame, regionName);
            // The cache holds its own reference, so the one from `new` is given up here.
            frame->release();
        }
        if (!haveLine) {
            break;
        }
        // A non-indented line that ended the attributes is the next region's name; an indented
        // line without a colon is passed over by the loop above.
    }
    return true;
}

} // namespace qvutil
