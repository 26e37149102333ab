// Texture atlases of the skeletal-animation layer: pages (one texture each) and named regions
// in them. Text atlases use the LibGDX layout (a page name, its "key: value" lines, then regions
// with indented attributes; several pages separated by blank lines). Page images are read and
// turned into textures through two host hooks (see SpineHooks.h).
#pragma once

#include <string>
#include <vector>

namespace cocos2d {
class Texture2D;
}

namespace spine {

enum AtlasFormat {
    ATLAS_UNKNOWN_FORMAT = 0,
    ATLAS_ALPHA,
    ATLAS_INTENSITY,
    ATLAS_LUMINANCE_ALPHA,
    ATLAS_RGB565,
    ATLAS_RGBA4444,
    ATLAS_RGB888,
    ATLAS_RGBA8888,
};

enum AtlasFilter {
    ATLAS_UNKNOWN_FILTER = 0,
    ATLAS_NEAREST,
    ATLAS_LINEAR,
    ATLAS_MIPMAP,
    ATLAS_MIPMAP_NEAREST_NEAREST,
    ATLAS_MIPMAP_LINEAR_NEAREST,
    ATLAS_MIPMAP_NEAREST_LINEAR,
    ATLAS_MIPMAP_LINEAR_LINEAR,
};

enum AtlasWrap { ATLAS_MIRRORED_REPEAT = 0, ATLAS_CLAMP_TO_EDGE, ATLAS_REPEAT };

struct AtlasPage {
    std::string name;
    AtlasFormat format = ATLAS_RGBA8888;
    AtlasFilter minFilter = ATLAS_LINEAR;
    AtlasFilter magFilter = ATLAS_LINEAR;
    AtlasWrap uWrap = ATLAS_CLAMP_TO_EDGE;
    AtlasWrap vWrap = ATLAS_CLAMP_TO_EDGE;
    // Retained by the page; released when the atlas is destroyed.
    cocos2d::Texture2D* texture = nullptr;
    int width = 0;
    int height = 0;
};

struct AtlasRegion {
    std::string name;
    // Position in the page; width and height are the image's own (unturned) size.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Texture coordinates, v from the top of the image. Rotated regions (stored turned 90
    // degrees clockwise) keep the two corners exchanged: (u, v) is then the bottom-right one.
    float u = 0.0f;
    float v = 0.0f;
    float u2 = 0.0f;
    float v2 = 0.0f;
    int offsetX = 0;
    int offsetY = 0;
    int originalWidth = 0;
    int originalHeight = 0;
    int index = -1;
    bool rotate = false;
    AtlasPage* page = nullptr;
};

class Atlas {
public:
    Atlas() = default;
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // Reads a text atlas; page images are loaded relative to the atlas file's folder. Null when
    // the file cannot be read or names no page.
    static Atlas* createFromFile(const std::string& path);
    static Atlas* createFromText(const std::string& text, const std::string& directory);

    AtlasPage* addPage(const std::string& name);
    AtlasRegion* addRegion(const std::string& name, AtlasPage* page);
    const AtlasRegion* findRegion(const std::string& name) const;

    const std::vector<AtlasPage*>& getPages() const { return pages; }
    const std::vector<AtlasRegion*>& getRegions() const { return regions; }

private:
    std::vector<AtlasPage*> pages;
    std::vector<AtlasRegion*> regions;
};

} // namespace spine
