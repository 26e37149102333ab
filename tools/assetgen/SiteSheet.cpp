// The ground pieces of the construction sites' and the placeholders' patches on their own sheet,
// "images/tilesets/construction_site", drawn at the map ground's density (four texels per point,
// a 1 x 1 piece is a diamond of 128 x 64 texels). The pieces are named like the map's ground
// pieces, with every corner at level 1: each mix of the ground around ('g') with bare earth ('c')
// or with the placement mark ('p'), the further bare pieces on which the builders work, and a
// piece for a site one tile wide. The game lays a site's patch from this sheet alone, so these
// pieces never take the place of the map's own.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/SiteArt.h"

#include <string>
#include <vector>

namespace {

constexpr int kPieceWidth = 128;
constexpr int kPieceHeight = 64;

assetgen::SheetFrame piece(const std::string& corners, int variant)
{
    const std::string name = "tile_1x1_" + corners + "_1_0_0" + std::to_string(variant) + ".png";
    return {name, assetgen::paintSitePiece(corners, variant, kPieceWidth, kPieceHeight)};
}

bool generateSiteSheet(assetgen::Context& ctx)
{
    std::vector<assetgen::SheetFrame> frames;
    for (char mark : {'c', 'p'}) {
        for (int mask = 1; mask < 16; ++mask) {
            std::string corners;
            for (int corner = 0; corner < 4; ++corner) {
                corners += ((mask >> (3 - corner)) & 1) ? mark : 'g';
            }
            frames.push_back(piece(corners, 0));
        }
    }
    for (int variant = 1; variant <= 5; ++variant) {
        frames.push_back(piece("cccc", variant));
    }
    frames.push_back(piece("gcgc", 1));
    frames.push_back(piece("ggcc", 1));
    frames.push_back(piece("gggg", 0));
    return assetgen::writeSpriteSheet(ctx, "images/tilesets/construction_site", frames, 2048);
}

} // namespace

ASSETGEN_REGISTER("construction site tiles", generateSiteSheet);
