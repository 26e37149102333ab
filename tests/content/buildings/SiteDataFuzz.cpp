/*
 * Feeds raw bytes to ConstructionSite::readSiteData() as if they were a site's saved data. Its
 * result and the error text are ignored, so an input fails only by stopping the process, for
 * instance through a crash or a sanitizer report. The world is static and lives on from input to
 * input, while the chunk and the site are new each time.
 */
#include "SiteDataFuzz.h"

#include "content/buildings/AbstractBuildingClass.h"
#include "content/buildings/StaticBuildings.h"
#include "game/eco/Resource.h"
#include "game/world/Building.h"
#include "game/world/TypesList.h"
#include "platform/chunks/DataChunk.h"
#include "tests/support/game/TestGame.h"

#include <memory>

namespace buildingtest {

namespace {

struct FuzzWorld {
    FuzzWorld() : target("building_fuzz", 1, 2, 2, 0)
    {
        target.addConstructionCost(&game::eco::Resources::wood, 10.0f);
        target.addConstructionCost(&game::eco::Resources::stone, 4.0f);
        game.getTypes()->addPackage("fuzz", game::TypesList::makeUnownedPackage("fuzz", {&target}));
    }
    // Declared before the game, so it is destroyed after it: the game's types list holds this
    // address in an unowned package.
    varnholt::AbstractBuildingClass target;
    gametest::TestGameInstance game;
};

} // namespace

int fuzzSiteData(const std::uint8_t* data, std::size_t size)
{
    static FuzzWorld world;
    game::DataChunk chunk;
    for (std::size_t i = 0; i < size; ++i) {
        chunk.write8(data[i]);
    }
    std::unique_ptr<game::map::Building> site(
        new game::map::Building(&world.game, "site", &varnholt::getStaticBuildings().constructionSite));
    std::string error;
    varnholt::ConstructionSite::readSiteData(site.get(), chunk, &world.game, &error);
    return 0;
}

} // namespace buildingtest

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return buildingtest::fuzzSiteData(data, size);
}
