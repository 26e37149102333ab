#include "content/buildings/StaticBuildings.h"

#include "content/buildings/AbstractBuildingClass.h"
#include "content/buildings/AmbientCatalogue.h"
#include "game/instance/MapPopulator.h"
#include "game/instance/VarnholtGameInstance.h"

#include <algorithm>
#include <initializer_list>

namespace varnholt {

namespace {

// Makes each level the upgrade target of the one before, unless it is listed already.
void linkLevels(std::initializer_list<game::map::BuildingClass*> levels)
{
    game::map::BuildingClass* previous = nullptr;
    for (game::map::BuildingClass* level : levels) {
        if (previous) {
            std::vector<game::map::BuildingClass*>& targets = previous->getMemberClasses();
            if (std::find(targets.begin(), targets.end(), level) == targets.end()) {
                targets.push_back(level);
            }
        }
        previous = level;
    }
}

std::vector<std::unique_ptr<VolatileDecoration>> makeDecorations(std::size_t first, std::size_t last)
{
    std::vector<std::unique_ptr<VolatileDecoration>> decorations;
    for (std::size_t i = first; i <= last; ++i) {
        decorations.push_back(std::make_unique<VolatileDecoration>(VolatileDecoration::getIds()[i]));
    }
    return decorations;
}

} // namespace

StaticBuildings::StaticBuildings()
    : burnedGrounds{BurnedGround(1), BurnedGround(2), BurnedGround(3), BurnedGround(4), BurnedGround(5)},
      ruinsAndWaypoint(makeDecorations(0, 7)), battlefieldRemains(makeDecorations(8, 28))
{
    decoForests.push_back(std::make_unique<DecoForestSmall>());
    decoForests.push_back(std::make_unique<DecoForestBig>());

    // ---- Storage and trade ----
    for (int level = 1; level <= 3; ++level) {
        tradeGuilds.push_back(std::make_unique<TradeGuild>(level));
    }
    linkLevels({tradeGuilds[0].get(), tradeGuilds[1].get(), tradeGuilds[2].get()});
    for (int level = 1; level <= 3; ++level) {
        headquarters.push_back(std::make_unique<Headquarters>(level));
    }
    linkLevels({headquarters[0].get(), headquarters[1].get(), headquarters[2].get()});
    // ---- end of storage and trade ----

    // ---- Producers and gatherers ----
    for (int level = 1; level <= 3; ++level) {
        bakeries.push_back(std::make_unique<Bakery>(level));
    }
    linkLevels({bakeries[0].get(), bakeries[1].get(), bakeries[2].get()});
    for (int level = 1; level <= 3; ++level) {
        blacksmiths.push_back(std::make_unique<Blacksmith>(level));
    }
    linkLevels({blacksmiths[0].get(), blacksmiths[1].get(), blacksmiths[2].get()});
    for (int level = 1; level <= 3; ++level) {
        coalers.push_back(std::make_unique<Coaler>(level));
    }
    linkLevels({coalers[0].get(), coalers[1].get(), coalers[2].get()});
    for (int level = 1; level <= 3; ++level) {
        butchers.push_back(std::make_unique<Butcher>(level));
    }
    linkLevels({butchers[0].get(), butchers[1].get(), butchers[2].get()});
    // ---- end of producers and gatherers ----

    ambientObjects = makeAmbientCatalogue(ruinsAndWaypoint, &dixi);
}

std::vector<game::Type*> StaticBuildings::packageTypes() const
{
    auto* self = const_cast<StaticBuildings*>(this);
    std::vector<game::Type*> types;
    auto add = [&types](game::Type* type) { types.push_back(type); };
    // One line per class, in package order; a class not written yet has only its comment.
    // farm, warehouse, residence_00, residence_01, lumberjack, hunters_cabin, windmill, sawmill
    // (levels 1-3 each)
    for (const auto& bakery : self->bakeries) {
        add(bakery.get());
    }
    // sheepwalk, herbgarden, mine, church, tavern (levels 1-3), well, market
    for (const auto& guild : self->tradeGuilds) {
        add(guild.get());
    }
    for (const auto& blacksmith : self->blacksmiths) {
        add(blacksmith.get());
    }
    // vineyard, tailor, mint
    for (const auto& castle : self->headquarters) {
        add(castle.get());
    }
    add(&self->headquartersPlace);
    // jousting, collector, carpenter, firewatch, medicus, weaver (levels 1-3 each)
    for (const auto& coaler : self->coalers) {
        add(coaler.get());
    }
    // goldsmith, fishing_lodge (levels 1-3 each)
    for (const auto& butcher : self->butchers) {
        add(butcher.get());
    }
    // pigfarm, armory, tanner, monestary, barracks, watchtower, banditcamp, hopsfarm, winefarm,
    // fairground, archery_contest, jugglercamp (levels 1-3 each)
    add(&self->ruin);
    // ruin_mine
    // battleground
    for (BurnedGround& ground : self->burnedGrounds) {
        add(&ground);
    }
    // deer_corpse, bunny_corpse
    add(&self->constructionSite);
    // const_mine
    // const_fishing_lodge
    add(&self->constructionPlaceholder);
    // build_street, build_street_stone
    // cornfield_1x1, vinefield_1x1, hopfield_1x1
    // forest_1x1, forest_2x2
    // nuggets_vein_00, ore_vein_00
    for (const auto& decoration : ruinsAndWaypoint) {
        add(decoration.get());
    }
    add(&self->dixi);
    for (const auto& decoration : battlefieldRemains) {
        add(decoration.get());
    }
    for (const auto& forest : decoForests) {
        add(forest.get());
    }
    for (const auto& ambient : ambientObjects) {
        add(ambient.get());
    }
    return types;
}

StaticBuildings& getStaticBuildings()
{
    static StaticBuildings* instance = [] {
        registerDecoBuildingClass();
        registerDecoFameBuildingClass();
        auto* statics = new StaticBuildings();
        VarnholtGameInstance::setGlobalBuildingTypes([] { return getStaticBuildings().packageTypes(); });
        MapPopulator::setAnimalBlockerTest([](const game::map::BuildingClass* buildingClass) {
            return dynamic_cast<const AbstractBuildingClass*>(buildingClass) ||
                   dynamic_cast<const DecoBuildingClass*>(buildingClass) ||
                   dynamic_cast<const DecoFameBuildingClass*>(buildingClass);
        });
        return statics;
    }();
    return *instance;
}

} // namespace varnholt
