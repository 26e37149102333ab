// The two sprite-sheet description readers: the simple XML sheet (SAX events, with callbacks for
// the root element and for each sprite, shared with the skeleton atlas loader) and the LibGDX
// text atlas, whose regions go straight into a sprite-frame cache.
#pragma once

#include "engine/xml/SAXParser.h"
#include "framework/core/ReadFile.h"
#include "platform/files/FilePath.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d {
class SpriteFrameCache;
class Texture2D;
} // namespace cocos2d

namespace qvutil {

class SpriteSheetParser_SimpleXml : public cocos2d::SAXDelegator {
public:
    struct TextureData {
        std::string imagePath;
        int width = 0;
        int height = 0;
    };

    struct SpriteData {
        std::string name;
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
        float oW = 0.0f;
        float oH = 0.0f;
        float oX = 0.0f;
        float oY = 0.0f;
        bool rotated = false;
        std::vector<int> vertices;
        std::vector<int> verticesUV;
        std::vector<int> triangles;
    };

    using TextureCallback = std::function<void(const TextureData&)>;
    using SpriteCallback = std::function<void(const SpriteData&)>;

    SpriteSheetParser_SimpleXml(bool keepPngExtension, TextureCallback onTexture, SpriteCallback onSprite);

    // Parses "<path>.xml" (or `path` when it already ends with ".xml"); false for a missing or
    // malformed file.
    bool parse(const std::string& path, int location);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

private:
    enum State { Outside = 0, InAtlas = 1, InSprite = 2, InVertices = 3, InVerticesUV = 4, InTriangles = 5 };

    bool keepPngExtension;
    TextureCallback onTexture;
    SpriteCallback onSprite;
    int state = Outside;
    std::unique_ptr<SpriteData> current;
};

class SpriteSheetParser_LibGDX {
public:
    // Retains the texture (may be null: the page image is then loaded) and the cache.
    SpriteSheetParser_LibGDX(cocos2d::SpriteFrameCache* frameCache, cocos2d::Texture2D* texture);
    ~SpriteSheetParser_LibGDX();
    SpriteSheetParser_LibGDX(const SpriteSheetParser_LibGDX&) = delete;
    SpriteSheetParser_LibGDX& operator=(const SpriteSheetParser_LibGDX&) = delete;

    // True when the file could be read and named a page; frames are added as they are read.
    bool parse(const FilePath& atlasFile);

private:
    bool nextLine();
    std::string currentLine() const;

    cocos2d::SpriteFrameCache* frameCache;
    cocos2d::Texture2D* texture;
    std::string atlasPath;
    glimmerix::ByteBuffer buffer;
    const char* cursor = nullptr;
    const char* lineStart = nullptr;
    const char* lineEnd = nullptr;
    const char* end = nullptr;
};

// The key and value of an atlas "key: value" line (leading blanks removed from both); false when
// the line holds no colon.
bool splitAtlasAttribute(const std::string& line, std::string* key, std::string* value);
// Atlas positions and sizes lie within this; a number beyond it reads as 0.
constexpr float kMaxAtlasNumber = 1 << 20;
// Two numbers "a, b"; (0, 0) without a comma, and 0 for a number that is missing or beyond
// kMaxAtlasNumber, so that callers may convert them to int.
void readAtlasPair(const std::string& value, float* a, float* b);

} // namespace qvutil
