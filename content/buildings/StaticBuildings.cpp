#include "content/buildings/StaticBuildings.h"

#include "content/buildings/AbstractBuildingClass.h"
#include "content/buildings/AmbientCatalogue.h"
#include "content/buildings/ResidenceBase.h"
#include "content/townsfolk/RaidFx.h"
#include "content/townsfolk/TownEvents.h"
#include "game/eco/Resource.h"
#include "game/instance/MapPopulator.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/TileMap.h"

#include <atomic>
#include <mutex>
#include <type_traits>

namespace varnholt {

namespace {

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
    // ---- Storage and trade ----
    for (int level = 1; level <= 3; ++level) {
        made(tradeGuilds, std::make_unique<TradeGuild>(level));
    }
    linkUpgradeTargets(*tradeGuilds[0], *tradeGuilds[1], *tradeGuilds[2]);
    for (int level = 1; level <= 3; ++level) {
        made(headquarters, std::make_unique<Headquarters>(level));
    }
    linkUpgradeTargets(*headquarters[0], *headquarters[1], *headquarters[2]);
    // ---- end of storage and trade ----

    // --- Town services and public buildings ---
    linkUpgradeTargets(churches[0], churches[1], churches[2]);
    linkUpgradeTargets(markets[0], markets[1], markets[2]);
    linkUpgradeTargets(joustingSites[0], joustingSites[1], joustingSites[2]);
    linkUpgradeTargets(collectors[0], collectors[1], collectors[2]);
    linkUpgradeTargets(carpenters[0], carpenters[1], carpenters[2]);
    linkUpgradeTargets(firestations[0], firestations[1], firestations[2]);
    linkUpgradeTargets(medicalCenters[0], medicalCenters[1], medicalCenters[2]);
    linkUpgradeTargets(goldsmiths[0], goldsmiths[1], goldsmiths[2]);
    linkUpgradeTargets(armories[0], armories[1], armories[2]);
    linkUpgradeTargets(barracks[0], barracks[1], barracks[2]);
    linkUpgradeTargets(guardtowers[0], guardtowers[1], guardtowers[2]);
    linkUpgradeTargets(banditcamps[0], banditcamps[1], banditcamps[2]);
    linkUpgradeTargets(fairgrounds[0], fairgrounds[1], fairgrounds[2]);
    linkUpgradeTargets(archeryContests[0], archeryContests[1], archeryContests[2]);
    for (Guardtower& tower : guardtowers) {
        tower.addRequiredInfluence(&barracks[0], Guardtower::MissingBarracksKey);
    }
    // --- end of the town services and public buildings ---
    // ---- Producers and gatherers ----
    made(oreVeins, std::make_unique<OreVein>(&game::eco::Resources::nuggets));
    made(oreVeins, std::make_unique<OreVein>(&game::eco::Resources::ore));
    for (int level = 1; level <= 3; ++level) {
        made(farms, std::make_unique<Farm>(level));
    }
    linkUpgradeTargets(*farms[0], *farms[1], *farms[2]);
    for (int level = 1; level <= 3; ++level) {
        made(lumberjacks, std::make_unique<Lumberjack>(level));
    }
    linkUpgradeTargets(*lumberjacks[0], *lumberjacks[1], *lumberjacks[2]);
    for (int level = 1; level <= 3; ++level) {
        made(huntersHomes, std::make_unique<HuntersHome>(level));
    }
    linkUpgradeTargets(*huntersHomes[0], *huntersHomes[1], *huntersHomes[2]);
    for (int level = 1; level <= 3; ++level) {
        made(bakeries, std::make_unique<Bakery>(level));
    }
    linkUpgradeTargets(*bakeries[0], *bakeries[1], *bakeries[2]);
    for (int level = 1; level <= 3; ++level) {
        made(mines, std::make_unique<Mine>(level));
    }
    linkUpgradeTargets(*mines[0], *mines[1], *mines[2]);
    for (int level = 1; level <= 3; ++level) {
        made(blacksmiths, std::make_unique<Blacksmith>(level));
    }
    linkUpgradeTargets(*blacksmiths[0], *blacksmiths[1], *blacksmiths[2]);
    for (int level = 1; level <= 3; ++level) {
        made(coalers, std::make_unique<Coaler>(level));
    }
    linkUpgradeTargets(*coalers[0], *coalers[1], *coalers[2]);
    for (int level = 1; level <= 3; ++level) {
        made(fisherHuts, std::make_unique<FisherHut>(level));
    }
    linkUpgradeTargets(*fisherHuts[0], *fisherHuts[1], *fisherHuts[2]);
    for (int level = 1; level <= 3; ++level) {
        made(butchers, std::make_unique<Butcher>(level));
    }
    linkUpgradeTargets(*butchers[0], *butchers[1], *butchers[2]);
    for (int level = 1; level <= 3; ++level) {
        made(hopsfarms, std::make_unique<Hopsfarm>(level));
    }
    linkUpgradeTargets(*hopsfarms[0], *hopsfarms[1], *hopsfarms[2]);
    // ---- end of producers and gatherers ----
    // ---- Residences ----
    for (int level = 1; level <= 3; ++level) {
        made(residences, std::make_unique<Residence>(level));
    }
    linkUpgradeTargets(*residences[0], *residences[1], *residences[2]);
    for (int level = 1; level <= 3; ++level) {
        made(countryHomes, std::make_unique<Residence01>(level));
    }
    linkUpgradeTargets(*countryHomes[0], *countryHomes[1], *countryHomes[2]);
    // ---- end of residences ----
    // ---- Production, storage and well ----
    auto makeLevels = [this](auto& levels) {
        using Class = typename std::decay_t<decltype(levels)>::value_type::element_type;
        for (int level = 1; level <= 3; ++level) {
            made(levels, std::make_unique<Class>(level));
        }
        linkUpgradeTargets(*levels[0], *levels[1], *levels[2]);
    };
    makeLevels(sawmills);
    makeLevels(mints);
    makeLevels(monasteries);
    makeLevels(pigfarms);
    makeLevels(tailors);
    makeLevels(tanneries);
    makeLevels(taverns);
    makeLevels(artistCamps);
    makeLevels(warehouses);
    // ---- end of production, storage and well ----
    // ---- Fields and second production table ----
    for (int level = 1; level <= 3; ++level) {
        made(vineyards, std::make_unique<Vineyard>(level));
        made(weavers, std::make_unique<Weaver>(level));
        made(windmills, std::make_unique<Windmill>(level));
        made(winefarms, std::make_unique<Winefarm>(level));
    }
    linkUpgradeTargets(*vineyards[0], *vineyards[1], *vineyards[2]);
    linkUpgradeTargets(*weavers[0], *weavers[1], *weavers[2]);
    linkUpgradeTargets(*windmills[0], *windmills[1], *windmills[2]);
    linkUpgradeTargets(*winefarms[0], *winefarms[1], *winefarms[2]);
    // ---- end of fields and second production table ----

    // After the class objects: the two decorative forests, then the ambient objects.
    made(decoForests, std::make_unique<DecoForestSmall>());
    made(decoForests, std::make_unique<DecoForestBig>());
    for (auto& ambient : makeAmbientCatalogue(ruinsAndWaypoint, &dixi)) {
        made(ambientObjects, std::move(ambient));
    }
}

StaticBuildings::~StaticBuildings()
{
    // What the constructor's body made goes first, from the last made to the first (the ambient
    // objects, the decorative forests, then the class objects); the members made before the body
    // follow in the reverse order of their declaration.
    for (auto it = m_destroyers.rbegin(); it != m_destroyers.rend(); ++it) {
        (*it)();
    }
    for (auto* decorations : {&battlefieldRemains, &ruinsAndWaypoint}) {
        while (!decorations->empty()) {
            notifyDestroyed(decorations->back().get());
            decorations->pop_back();
        }
    }
}

void StaticBuildings::setDestructionObserver(DestructionObserver observer)
{
    destructionObserver() = std::move(observer);
}

StaticBuildings::DestructionObserver& StaticBuildings::destructionObserver()
{
    static DestructionObserver observer;
    return observer;
}

void StaticBuildings::notifyDestroyed(const game::Type* object)
{
    if (destructionObserver()) {
        destructionObserver()(object);
    }
}

std::vector<game::Type*> StaticBuildings::packageTypes() const
{
    auto* self = const_cast<StaticBuildings*>(this);
    std::vector<game::Type*> types;
    auto add = [&types](game::Type* type) { types.push_back(type); };
    auto addLevels = [&add](auto& levels) {
        for (auto& level : levels) {
            add(&level);
        }
    };
    // One line per class, in package order; a class not written yet has only its comment.
    auto addOwned = [&add](const auto& levels) {
        for (const auto& level : levels) {
            add(level.get());
        }
    };
    addOwned(self->farms);
    addOwned(self->warehouses);
    addOwned(self->residences);
    addOwned(self->countryHomes);
    addOwned(self->lumberjacks);
    addOwned(self->huntersHomes);
    addOwned(self->windmills);
    addOwned(self->sawmills);
    for (const auto& bakery : self->bakeries) {
        add(bakery.get());
    }
    add(&self->sheepwalk);
    add(&self->herbgarden);
    addOwned(self->mines);
    addLevels(self->churches);
    for (const auto& tavern : self->taverns) {
        add(tavern.get());
    }
    add(&self->well);
    addLevels(self->markets);
    for (const auto& guild : self->tradeGuilds) {
        add(guild.get());
    }
    for (const auto& blacksmith : self->blacksmiths) {
        add(blacksmith.get());
    }
    addOwned(self->vineyards);
    for (const auto& tailor : self->tailors) {
        add(tailor.get());
    }
    for (const auto& mint : self->mints) {
        add(mint.get());
    }
    for (const auto& castle : self->headquarters) {
        add(castle.get());
    }
    add(&self->headquartersPlace);
    addLevels(self->joustingSites);
    addLevels(self->collectors);
    addLevels(self->carpenters);
    addLevels(self->firestations);
    addLevels(self->medicalCenters);
    addOwned(self->weavers);
    for (const auto& coaler : self->coalers) {
        add(coaler.get());
    }
    addLevels(self->goldsmiths);
    addOwned(self->fisherHuts);
    for (const auto& butcher : self->butchers) {
        add(butcher.get());
    }
    for (const auto& pigfarm : self->pigfarms) {
        add(pigfarm.get());
    }
    addLevels(self->armories);
    for (const auto& tannery : self->tanneries) {
        add(tannery.get());
    }
    for (const auto& monastery : self->monasteries) {
        add(monastery.get());
    }
    addLevels(self->barracks);
    addLevels(self->guardtowers);
    addLevels(self->banditcamps);
    addOwned(self->hopsfarms);
    addOwned(self->winefarms);
    addLevels(self->fairgrounds);
    addLevels(self->archeryContests);
    for (const auto& camp : self->artistCamps) {
        add(camp.get());
    }
    add(&self->ruin);
    add(&self->ruinMine);
    add(&self->battleGround);
    for (BurnedGround& ground : self->burnedGrounds) {
        add(&ground);
    }
    // deer_corpse, bunny_corpse
    add(&self->constructionSite);
    add(&self->mineSite);
    add(&self->fisherHutSite);
    add(&self->constructionPlaceholder);
    add(&self->dirtStreet);
    add(&self->stoneStreet);
    add(&self->cornfield);
    add(&self->vinefield);
    add(&self->hopsfield);
    add(&self->smallForest);
    add(&self->bigForest);
    addOwned(self->oreVeins);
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

namespace {

std::mutex staticsMutex;
std::atomic<StaticBuildings*> staticsInstance{nullptr};

} // namespace

StaticBuildings& getStaticBuildings()
{
    if (StaticBuildings* made = staticsInstance.load(std::memory_order_acquire)) {
        return *made;
    }
    std::lock_guard<std::mutex> lock(staticsMutex);
    if (StaticBuildings* made = staticsInstance.load(std::memory_order_relaxed)) {
        return *made;
    }
    registerDecoBuildingClass();
    registerDecoFameBuildingClass();
    auto* statics = new StaticBuildings();
    VarnholtGameInstance::setGlobalBuildingTypes([] { return getStaticBuildings().packageTypes(); });
    game::map::TileMap::setSickTownieTest(&isSickTownie);
    setRaidBuildingClasses({&statics->guardtowers[0], &statics->banditcamps[0], &statics->battleGround});
    PlagueGameEvent::setResidenceTest([](const game::map::BuildingClass* buildingClass) {
        return dynamic_cast<const ResidenceBase*>(buildingClass) != nullptr;
    });
    MapPopulator::setAnimalBlockerTest([](const game::map::BuildingClass* buildingClass) {
        return dynamic_cast<const AbstractBuildingClass*>(buildingClass) ||
               dynamic_cast<const DecoBuildingClass*>(buildingClass) ||
               dynamic_cast<const DecoFameBuildingClass*>(buildingClass);
    });
    staticsInstance.store(statics, std::memory_order_release);
    return *statics;
}

void destroyStaticBuildings()
{
    std::lock_guard<std::mutex> lock(staticsMutex);
    StaticBuildings* statics = staticsInstance.exchange(nullptr, std::memory_order_acq_rel);
    if (!statics) {
        return;
    }
    // Nothing that outlives the objects may point at them: the kept package and the raid classes
    // go first (a later make installs them anew).
    VarnholtGameInstance::releaseGlobalBuildingsPackage();
    setRaidBuildingClasses({});
    delete statics;
}

StaticBuildingsScope::StaticBuildingsScope()
{
    getStaticBuildings();
}

StaticBuildingsScope::~StaticBuildingsScope()
{
    destroyStaticBuildings();
}

} // namespace varnholt
