// Context icons of units: the plain townie and the ill townie.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/FigureArt.h"

namespace {

using assetgen::Raster;
using assetgen::rgba;

// Head and shoulders on a badge, in the given colours.
Raster figure(uint32_t body, uint32_t face)
{
    return assetgen::paintPortrait("townie", body, face, 40);
}

bool generateContextIcons(assetgen::Context& ctx)
{
    const bool townie =
        ctx.writePng("images/hud/context_townie.png", figure(rgba(70, 110, 170), rgba(235, 200, 160)));
    return ctx.writePng("images/hud/context_ill.png", figure(rgba(110, 140, 90), rgba(170, 210, 120))) &&
           townie;
}

} // namespace

ASSETGEN_REGISTER("unit_context_icons", generateContextIcons);
