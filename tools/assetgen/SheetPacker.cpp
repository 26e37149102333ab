#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace assetgen {

namespace {

struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;
};

} // namespace

std::vector<SheetPlace> packSheet(const std::vector<std::pair<int, int>>& sizes, int width, int gap,
                                  int* height)
{
    std::vector<SheetPlace> places(sizes.size());
    // Row by row in the given order leaves a tall band above every short frame that follows a
    // tall one; the tallest first, each on the first shelf it fits, keeps the shelves full.
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&sizes](std::size_t a, std::size_t b) { return sizes[a].second > sizes[b].second; });
    std::vector<Shelf> shelves;
    int bottom = 0;
    for (std::size_t index : order) {
        const int w = sizes[index].first;
        const int h = sizes[index].second;
        if (w > width) {
            return {};
        }
        auto shelf = std::find_if(shelves.begin(), shelves.end(), [w, h, width](const Shelf& s) {
            return s.x + w <= width && h <= s.height;
        });
        if (shelf == shelves.end()) {
            const int y = shelves.empty() ? 0 : shelves.back().y + shelves.back().height + gap;
            shelves.push_back({y, h, 0});
            shelf = shelves.end() - 1;
        }
        places[index] = {shelf->x, shelf->y};
        shelf->x += w + gap;
        bottom = std::max(bottom, shelf->y + h);
    }
    // As high as the frames need (a multiple of four): a power of two would leave up to half the
    // sheet empty, and it would be decoded, uploaded and held all the same.
    if (height) {
        *height = std::max(4, (bottom + 3) / 4 * 4);
    }
    return places;
}

bool writeSpriteSheet(Context& ctx, const std::string& relBase, const std::vector<SheetFrame>& frames,
                      int width, int gap)
{
    std::vector<std::pair<int, int>> sizes;
    sizes.reserve(frames.size());
    for (const SheetFrame& frame : frames) {
        sizes.emplace_back(frame.raster.width, frame.raster.height);
    }
    int height = 0;
    const std::vector<SheetPlace> places = packSheet(sizes, width, gap, &height);
    if (places.size() != frames.size()) {
        return false;
    }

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
