// The generated town with its townhouses and tax collector's office plays while the path finder's
// worker searches, and the game thread draws the shared generator between frames as the
// presentation does. Run under ThreadSanitizer by tools/tsan.sh: a search on the worker that drew
// the game thread's generator (the collectors' choice of a residence's slot) is reported there.
#include "content/buildings/ResidenceBase.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/CollectorTasks.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <gtest/gtest.h>

TEST(TownThreads, CollectorsVisitTheResidencesWhileTheGameThreadDrawsTheSharedGenerator)
{
    vhtown::useBuiltResources();
    vhtown::HeadlessGame game;
    vhtown::TownOptions options;
    options.size = 64;
    options.buildings = 80;
    options.units = 60;
    options.seed = 5;
    vhtown::generateTown(game, options);
    game.setSeasonById("summer");
    game.start(true);
    int residences = 0;
    int offices = 0;
    for (const game::map::Building* building : game.getMap()->getBuildings()) {
        const game::map::BuildingClass* type = building->getBuildingClass();
        residences += dynamic_cast<const varnholt::ResidenceBase*>(type) != nullptr;
        offices += type == &varnholt::getStaticBuildings().collectors[0];
    }
    ASSERT_GT(residences, 1);
    ASSERT_GT(offices, 0);

    // Three game minutes in frames of a tenth of a second.
    for (int frame = 0; frame < 1800; ++frame) {
        game.update(0.1f, 0.1f);
        vhtown::letPathFinderWork(game);
        for (int n = 0; n < 8; ++n) {
            game::map::nextRandomUInt32();
        }
    }
    const vhtown::TownStatistics stats = vhtown::getTownStatistics(game);
    const auto visits = stats.tasksByKind.find(varnholt::VisitCollectorTask::TypeName);
    EXPECT_TRUE(visits != stats.tasksByKind.end() && visits->second > 0) << "no collector reached a treasury";
    game.destroySubsystems();
}
