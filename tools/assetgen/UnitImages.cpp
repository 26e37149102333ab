// Placeholder context icons of units: the plain townie and the ill townie.
#include "tools/assetgen/AssetGen.h"

namespace {

using assetgen::Raster;
using assetgen::rgba;

// A round head over a body, in the given colours.
Raster figure(uint32_t body, uint32_t face)
{
    Raster r(40, 40, 0);
    r.fillCircle(20, 20, 19, rgba(60, 45, 30));
    r.fillRect(12, 20, 16, 14, body);
    r.fillCircle(20, 13, 7, face);
    return r;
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
