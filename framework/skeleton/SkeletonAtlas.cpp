/*
 * Parses the text of an atlas into pages and regions, loads each page's texture through a host
 * hook, and finds regions by name. createFromFile reads the bytes and hands text and folder to
 * createFromText, which cuts the text into lines and walks them with one shared index. Whether a
 * page is currently open decides if a line names a page or a region, and a blank line closes the
 * page. The atlas owns both lists, and regions point to their pages, so those pointers hold as
 * long as the atlas lives.
 */
#include "framework/skeleton/SkeletonAtlas.h"

#include "engine/base/BoundedNumber.h"
#include "engine/textures/Texture2D.h"
#include "framework/skeleton/SpineHooks.h"
#include "framework/sprites/SpriteSheetParser.h"

#include <cstdlib>

namespace spine {

namespace {

// Accepts "\n", "\r" and "\r\n" as line ends and keeps blank lines as empty strings, because
// createFromText reads them as page separators: "a\r\n\r\nb" gives "a", "" and "b". A line break
// at the very end adds no further line.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string::npos) {
            stop = text.size();
        }
        lines.push_back(text.substr(start, stop - start));
        // Without this step a "\r\n" would count as two breaks, and the empty line between them
        // would close the page.
        if (stop + 1 < text.size() && text[stop] == '\r' && text[stop + 1] == '\n') {
            ++stop;
        }
        start = stop + 1;
    }
    return lines;
}

// Indentation is what ties an attribute to the region above it; an empty line does not count as
// indented.
bool isBlankStart(const std::string& line)
{
    return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

bool isEmptyLine(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

// The names stand in the order of AtlasFilter from ATLAS_NEAREST on, so position i is enumerator i
// + 1: "MipMap" at position 2 gives 3, ATLAS_MIPMAP. Keep the array and the enum in step. Unknown
// names read as linear.
AtlasFilter filterOf(const std::string& name)
{
    static const char* names[] = {"Nearest",
                                  "Linear",
                                  "MipMap",
                                  "MipMapNearestNearest",
                                  "MipMapLinearNearest",
                                  "MipMapNearestLinear",
                                  "MipMapLinearLinear"};
    for (int i = 0; i < 7; ++i) {
        if (name == names[i]) {
            return AtlasFilter(i + 1);
        }
    }
    return ATLAS_LINEAR;
}

// Names match exactly, case included; whatever is not listed, "RGBA8888" among it, takes the last
// return.
AtlasFormat formatOf(const std::string& name)
{
    if (name == "Alpha") {
        return ATLAS_ALPHA;
    }
    if (name == "Intensity") {
        return ATLAS_INTENSITY;
    }
    if (name == "LuminanceAlpha") {
        return ATLAS_LUMINANCE_ALPHA;
    }
    if (name == "RGB565") {
        return ATLAS_RGB565;
    }
    if (name == "RGBA4444") {
        return ATLAS_RGBA4444;
    }
    if (name == "RGB888") {
        return ATLAS_RGB888;
    }
    return ATLAS_RGBA8888;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

// Regions go first, though their deletion never touches the page pointer they hold. A page without
// a texture is simply deleted.
Atlas::~Atlas()
{
    for (AtlasRegion* region : regions) {
        delete region;
    }
    for (AtlasPage* page : pages) {
        if (page->texture) {
            page->texture->release();
        }
        delete page;
    }
}

// The list holds pointers, so the returned page stays where it is while further pages are added.
AtlasPage* Atlas::addPage(const std::string& name)
{
    auto* page = new AtlasPage();
    page->name = name;
    pages.push_back(page);
    return page;
}

AtlasRegion* Atlas::addRegion(const std::string& name, AtlasPage* page)
{
    auto* region = new AtlasRegion();
    region->name = name;
    region->page = page;
    regions.push_back(region);
    return region;
}

// Linear search in file order: of several regions with the same name, the first is returned,
// whatever its index.
const AtlasRegion* Atlas::findRegion(const std::string& name) const
{
    for (const AtlasRegion* region : regions) {
        if (region->name == name) {
            return region;
        }
    }
    return nullptr;
}

Atlas* Atlas::createFromFile(const std::string& path)
{
    int length = 0;
    char* bytes = spineReadFile(path.c_str(), &length);
    if (!bytes) {
        return nullptr;
    }
    // The text is copied by length before the buffer, which the caller of spineReadFile must free,
    // is given back.
    const std::string text(bytes, size_t(length));
    std::free(bytes);
    // "ui/hero.atlas" gives the folder "ui"; a path without a slash gives an empty folder, and
    // page names are then used as they are.
    const auto slash = path.rfind('/');
    return createFromText(text, slash == std::string::npos ? std::string() : path.substr(0, slash));
}

// The caller owns the returned atlas. Each turn of the main loop consumes at least one line, so it
// ends for any text.
Atlas* Atlas::createFromText(const std::string& text, const std::string& directory)
{
    const std::vector<std::string> lines = splitLines(text);
    auto* atlas = new Atlas();
    AtlasPage* page = nullptr;
    size_t i = 0;
    while (i < lines.size()) {
        const std::string& line = lines[i];
        if (isEmptyLine(line)) {
            page = nullptr;
            ++i;
            continue;
        }
        if (!page) {
            page = atlas->addPage(trimmed(line));
            ++i;
            std::string key;
            std::string value;
            // Page attributes need no indentation. The first line that does not split into key and
            // value ends the header and is read next as a region name.
            while (i < lines.size() && qvutil::splitAtlasAttribute(lines[i], &key, &value)) {
                value = trimmed(value);
                if (key == "format") {
                    page->format = formatOf(value);
                } else if (key == "size") {
                    float w = 0;
                    float h = 0;
                    qvutil::readAtlasPair(value, &w, &h);
                    page->width = int(w);
                    page->height = int(h);
                } else if (key == "filter") {
                    // With a single name, substr up to npos takes the whole value, and that filter
                    // serves both directions.
                    const auto comma = value.find(',');
                    page->minFilter = filterOf(trimmed(value.substr(0, comma)));
                    page->magFilter = comma == std::string::npos ? page->minFilter
                                                                 : filterOf(trimmed(value.substr(comma + 1)));
                } else if (key == "repeat") {
                    page->uWrap = value.find('x') != std::string::npos ? ATLAS_REPEAT : ATLAS_CLAMP_TO_EDGE;
                    page->vWrap = value.find('y') != std::string::npos ? ATLAS_REPEAT : ATLAS_CLAMP_TO_EDGE;
                }
                ++i;
            }
            const std::string imagePath = directory.empty() ? page->name : directory + "/" + page->name;
            // Runs after the header loop so that the hook finds the page's format, size, filters
            // and wraps already filled in.
            spineCreatePageTexture(page, imagePath.c_str());
            continue;
        }
        AtlasRegion* region = atlas->addRegion(trimmed(line), page);
        ++i;
        float xy[2] = {0, 0};
        float size[2] = {0, 0};
        // Negative marks "orig" as missing; the original size then falls back to the region's own
        // size, as for an untrimmed image.
        float orig[2] = {-1, -1};
        float offset[2] = {0, 0};
        std::string key;
        std::string value;
        while (i < lines.size() && isBlankStart(lines[i]) &&
               qvutil::splitAtlasAttribute(lines[i], &key, &value)) {
            value = trimmed(value);
            if (key == "rotate") {
                region->rotate = value == "true";
            } else if (key == "xy") {
                qvutil::readAtlasPair(value, &xy[0], &xy[1]);
            } else if (key == "size") {
                qvutil::readAtlasPair(value, &size[0], &size[1]);
            } else if (key == "orig") {
                qvutil::readAtlasPair(value, &orig[0], &orig[1]);
            } else if (key == "offset") {
                qvutil::readAtlasPair(value, &offset[0], &offset[1]);
            } else if (key == "index") {
                // Text refused as an integer from -1 to the limit leaves -1, the same as a region
                // without an index.
                if (!cocos2d::parseBoundedInt(value.c_str(), -1, int(qvutil::kMaxAtlasNumber),
                                              &region->index)) {
                    region->index = -1;
                }
            }
            ++i;
        }
        region->x = int(xy[0]);
        region->y = int(xy[1]);
        region->width = int(size[0]);
        region->height = int(size[1]);
        region->originalWidth = orig[0] < 0 ? region->width : int(orig[0]);
        region->originalHeight = orig[1] < 0 ? region->height : int(orig[1]);
        region->offsetX = int(offset[0]);
        region->offsetY = int(offset[1]);
        // "size" is the image's own size; a rotated region covers it turned in the page.
        const float w = region->rotate ? size[1] : size[0];
        const float h = region->rotate ? size[0] : size[1];
        // A page without a size divides by 1, which avoids a division by zero and leaves the
        // coordinates in pixels.
        const float pw = page->width > 0 ? float(page->width) : 1.0f;
        const float ph = page->height > 0 ? float(page->height) : 1.0f;
        // On a 200 x 200 page, a rotated region at 20, 40 with size 100, 60 covers 60 x 100
        // pixels: u 0.1, u2 0.4, v 0.2, v2 0.7. The exchange below then makes them u 0.4, u2 0.1,
        // v 0.7, v2 0.2.
        region->u = xy[0] / pw;
        region->v = xy[1] / ph;
        region->u2 = (xy[0] + w) / pw;
        region->v2 = (xy[1] + h) / ph;
        if (region->rotate) {
            std::swap(region->u, region->u2);
            std::swap(region->v, region->v2);
        }
    }
    // Any line that is not blank opens a page when none is open, so this is reached for text that
    // is empty or wholly blank.
    if (atlas->pages.empty()) {
        delete atlas;
        return nullptr;
    }
    return atlas;
}

} // namespace spine
