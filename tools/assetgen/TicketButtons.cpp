// Placeholder button icons of the notification tickets: the build button of the capacity hints
// and the statistics button of the tavern-supply hints.
#include "tools/assetgen/AssetGen.h"

namespace {

using assetgen::Raster;
using assetgen::rgba;

bool generateTicketButtons(assetgen::Context& ctx)
{
    // A hammer-like cross on a green disc.
    Raster build(40, 40, 0);
    build.fillCircle(20, 20, 19, rgba(40, 70, 40));
    build.fillCircle(20, 20, 16, rgba(90, 170, 80));
    build.fillRect(18, 10, 4, 22, rgba(120, 80, 40));
    build.fillRect(11, 10, 18, 6, rgba(170, 170, 180));
    // Three bars on a blue disc.
    Raster statistics(40, 40, 0);
    statistics.fillCircle(20, 20, 19, rgba(30, 40, 80));
    statistics.fillCircle(20, 20, 16, rgba(80, 120, 200));
    statistics.fillRect(11, 22, 5, 8, rgba(240, 240, 240));
    statistics.fillRect(18, 15, 5, 15, rgba(240, 240, 240));
    statistics.fillRect(25, 10, 5, 20, rgba(240, 240, 240));
    return ctx.writePng("images/hud/but_build_2.png", build) &&
           ctx.writePng("images/hud/but_statistics.png", statistics);
}

} // namespace

ASSETGEN_REGISTER("game_ticket_buttons", generateTicketButtons);
