// Process entry of the game: everything it runs lives in the libraries. The world model makes its
// drawables through the hooks that the drawables install here, before anything else runs.
#include "app/ProcessEntry.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "game/drawables/tiles/TileFrameList.h"

int main(int argc, char** argv)
{
    // The static building classes exist before any game does, and until main ends.
    const varnholt::StaticBuildingsScope buildingClasses;
    game::drawables::installDrawableHooks();
    varnholt::installBuildingDrawables();
    varnholt::installTownsfolkPresentation();
    game::scenes::mapscene::installTileFrameListLoader();
    return varnholt::processMain(argc, argv);
}
