#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <sstream>

namespace assetgen {

namespace {

constexpr int Gap = 1;

struct Place {
    int x = 0;
    int y = 0;
};

} // namespace

bool writeSpriteSheet(Context& ctx, const std::string& relBase, const std::vector<SheetFrame>& frames,
                      int width)
{
    std::vector<Place> places;
    places.reserve(frames.size());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const SheetFrame& frame : frames) {
        if (frame.raster.width > width) {
            return false;
        }
        if (x + frame.raster.width > width) {
            x = 0;
            y += rowHeight + Gap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += frame.raster.width + Gap;
        rowHeight = std::max(rowHeight, frame.raster.height);
    }
    // As high as the frames need (a multiple of four): a power of two would leave up to half the
    // sheet empty, and it would be decoded, uploaded and held all the same.
    const int height = std::max(4, (y + rowHeight + 3) / 4 * 4);

    Raster sheet(width, height, 0);
    const std::string imageName = relBase.substr(relBase.find_last_of('/') + 1) + ".png";
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"" << imageName << "\" width=\"" << width << "\" height=\"" << height
        << "\">\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const SheetFrame& frame = frames[i];
        sheet.blit(frame.raster, places[i].x, places[i].y);
        xml << "    <sprite n=\"" << frame.name << "\" x=\"" << places[i].x << "\" y=\"" << places[i].y
            << "\" w=\"" << frame.raster.width << "\" h=\"" << frame.raster.height << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    return ctx.writePng(relBase + ".png", sheet) && ctx.writeText(relBase + ".xml", xml.str());
}

} // namespace assetgen
