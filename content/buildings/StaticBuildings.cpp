/*
 * Makes, links, lists and destroys the single set of static building-class objects.
 * getStaticBuildings constructs the set under a mutex on first use, installs the hooks that other
 * systems need, and only then publishes the pointer; destroyStaticBuildings withdraws the pointer,
 * clears the hooks that point into the set, and deletes it. Two orders are kept apart: the member
 * declarations in the header fix the order of making and destroying, while packageTypes fixes the
 * order in the type package.
 */
#include "content/buildings/StaticBuildings.h"

#include "content/buildings/AbstractBuildingClass.h"
#include "content/buildings/AmbientCatalogue.h"
#include "content/buildings/AnimalCorpse.h"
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

// Both ends are inclusive: 0 to 7 gives eight decorations and 8 to 28 gives twenty-one. The id
// table must reach at least to last, since the index is not checked.
std::vector<std::unique_ptr<VolatileDecoration>> makeDecorations(std::size_t first, std::size_t last)
{
    std::vector<std::unique_ptr<VolatileDecoration>> decorations;
    for (std::size_t i = first; i <= last; ++i) {
        decorations.push_back(std::make_unique<VolatileDecoration>(VolatileDecoration::getIds()[i]));
    }
    return decorations;
}

// A class's levels 1 to 3, each the upgrade target of the one before.
template <typename Class> std::vector<std::unique_ptr<Class>> makeLevels()
{
    std::vector<std::unique_ptr<Class>> levels;
    for (int level = 1; level <= 3; ++level) {
        levels.push_back(std::make_unique<Class>(level));
    }
    // The links refer to the objects on the heap, so they stay valid when the vector is moved into
    // its OwnedList: only the owning pointers move.
    linkUpgradeTargets(*levels[0], *levels[1], *levels[2]);
    return levels;
}

std::vector<std::unique_ptr<OreVein>> makeVeins()
{
    std::vector<std::unique_ptr<OreVein>> veins;
    veins.push_back(std::make_unique<OreVein>(&game::eco::Resources::nuggets));
    veins.push_back(std::make_unique<OreVein>(&game::eco::Resources::ore));
    return veins;
}

std::vector<std::unique_ptr<DecoBuildingClass>> makeDecoForests()
{
    std::vector<std::unique_ptr<DecoBuildingClass>> forests;
    forests.push_back(std::make_unique<DecoForestSmall>());
    forests.push_back(std::make_unique<DecoForestBig>());
    return forests;
}

// A function-local static is built on the first call, so the observer can be set or read at any
// time, whatever the order in which globals are initialised.
StaticBuildings::DestructionObserver& destructionObserver()
{
    static StaticBuildings::DestructionObserver observer;
    return observer;
}

} // namespace

void notifyStaticDestroyed(const game::Type* object)
{
    // Calling an empty std::function throws, and this runs inside OwnedList's destructor, where an
    // escaping exception ends the program. An installed observer must not throw either.
    if (destructionObserver()) {
        destructionObserver()(object);
    }
}

// Everything is made in the order of the members' declarations; the members that the list below
// leaves out are made by their own initialisers at their place.
StaticBuildings::StaticBuildings()
    : oreVeins(makeVeins()), headquarters(makeLevels<Headquarters>()), farms(makeLevels<Farm>()),
      warehouses(makeLevels<Warehouse>()), residences(makeLevels<Residence>()),
      countryHomes(makeLevels<Residence01>()), lumberjacks(makeLevels<Lumberjack>()),
      huntersHomes(makeLevels<HuntersHome>()), windmills(makeLevels<Windmill>()),
      sawmills(makeLevels<Sawmill>()), bakeries(makeLevels<Bakery>()), mines(makeLevels<Mine>()),
      taverns(makeLevels<Tavern>()), tradeGuilds(makeLevels<TradeGuild>()),
      blacksmiths(makeLevels<Blacksmith>()), tailors(makeLevels<Tailor>()), vineyards(makeLevels<Vineyard>()),
      mints(makeLevels<Mint>()), weavers(makeLevels<Weaver>()), coalers(makeLevels<Coaler>()),
      fisherHuts(makeLevels<FisherHut>()), butchers(makeLevels<Butcher>()), pigfarms(makeLevels<Pigfarm>()),
      tanneries(makeLevels<Tannery>()), monasteries(makeLevels<Monastery>()),
      hopsfarms(makeLevels<Hopsfarm>()), winefarms(makeLevels<Winefarm>()),
      artistCamps(makeLevels<Travelingartist>()), ruinsAndWaypoint(makeDecorations(0, 7)),
      battlefieldRemains(makeDecorations(8, 28)), decoForests(makeDecoForests()),
      ambientObjects(makeAmbientCatalogue(ruinsAndWaypoint, &dixi))
{
    // makeLevels has linked the owned lists already; the arrays hold their objects in place and
    // are linked here, once all members exist. Their addresses stay fixed because the struct can
    // be neither copied nor moved. The ambient catalogue is built from ruinsAndWaypoint and dixi,
    // so it must stay declared after both.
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
    // All three tower levels refer to the level 1 barracks. The barracks are declared before the
    // towers, so they are destroyed after them and the pointer does not outlive its target.
    for (Guardtower& tower : guardtowers) {
        tower.addRequiredInfluence(&barracks[0], Guardtower::MissingBarracksKey);
    }
}

// The members go in the reverse order of their declaration, each list from its last object.
StaticBuildings::~StaticBuildings() = default;

// Passing an empty observer turns the notifications off again.
void StaticBuildings::setDestructionObserver(DestructionObserver observer)
{
    destructionObserver() = std::move(observer);
}

// The returned pointers are borrowed and become stale once destroyStaticBuildings has run. The
// order differs from that of making: the headquarters are made before the farms but listed after
// the mints, and the vineyards come before the tailors here although they are made after them.
// Moving a line changes the package order, so a new class needs its place chosen here as well as
// in the header.
std::vector<game::Type*> StaticBuildings::packageTypes() const
{
    // In a const method the direct members and array elements are const, but the package takes
    // non-const pointers. The cast is valid because getStaticBuildings creates the object as
    // non-const.
    auto* self = const_cast<StaticBuildings*>(this);
    std::vector<game::Type*> types;
    auto add = [&types](game::Type* type) { types.push_back(type); };
    // For arrays that hold their objects by value. Both references matter: a copied level would
    // put the address of a temporary into the list.
    auto addLevels = [&add](auto& levels) {
        for (auto& level : levels) {
            add(&level);
        }
    };
    // One line per class, in package order; a class not written yet has only its comment.
    auto addOwned = [&add](const auto& levels) {
        // For lists of owning pointers: get() lends the address and leaves ownership with the
        // list.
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
    // The two corpses are not members of this struct; AnimalCorpse hands them out, so they are
    // listed here but not destroyed with the members.
    add(&AnimalCorpse::deer());
    add(&AnimalCorpse::bunny());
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
    // The remaining lists need no cast, as a const unique_ptr still gives a non-const pointer.
    for (const auto& decoration : ruinsAndWaypoint) {
        add(decoration.get());
    }
    // The dixi sits between the two decoration lists, as it does in the order of making.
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

// Serialises making and destroying. It is not recursive, so nothing that runs while it is held may
// call getStaticBuildings when the pointer is null.
std::mutex staticsMutex;
// Null means not made. As a raw pointer it deletes nothing at program exit; only
// destroyStaticBuildings does.
std::atomic<StaticBuildings*> staticsInstance{nullptr};

} // namespace

StaticBuildings& getStaticBuildings()
{
    // The usual path takes no lock. The acquire pairs with the release store below, so a thread
    // that sees the pointer also sees the finished objects and hooks.
    if (StaticBuildings* made = staticsInstance.load(std::memory_order_acquire)) {
        return *made;
    }
    std::lock_guard<std::mutex> lock(staticsMutex);
    // Another thread may have made the objects while this one waited for the lock. Relaxed order
    // is enough here because the mutex already orders the two threads.
    if (StaticBuildings* made = staticsInstance.load(std::memory_order_relaxed)) {
        return *made;
    }
    // These registrations run again each time the objects are made anew after a destroy, so they
    // have to tolerate repetition.
    registerDecoBuildingClass();
    registerDecoFameBuildingClass();
    // The pointer is still null and the mutex held, so a building constructor must not call
    // getStaticBuildings: it would try to lock the same mutex again.
    auto* statics = new StaticBuildings();
    // The lambda captures nothing and looks the objects up when it is called, so it never holds a
    // stale pointer; called after a destroy, it makes them anew.
    VarnholtGameInstance::setGlobalBuildingTypes([] { return getStaticBuildings().packageTypes(); });
    game::map::TileMap::setSickTownieTest(&isSickTownie);
    // These are pointers into the set itself, the level 1 tower, the level 1 camp and the battle
    // ground, which is why destroyStaticBuildings has to clear them.
    setRaidBuildingClasses({&statics->guardtowers[0], &statics->banditcamps[0], &statics->battleGround});
    // Decides by the object's type, so a further class derived from ResidenceBase counts without a
    // change here. A null class gives false, since dynamic_cast of null is null.
    PlagueGameEvent::setResidenceTest([](const game::map::BuildingClass* buildingClass) {
        return dynamic_cast<const ResidenceBase*>(buildingClass) != nullptr;
    });
    // Any one of the three types is enough. Like the residence test, it captures no pointer into
    // the set and can stay installed after a destroy.
    MapPopulator::setAnimalBlockerTest([](const game::map::BuildingClass* buildingClass) {
        return dynamic_cast<const AbstractBuildingClass*>(buildingClass) ||
               dynamic_cast<const DecoBuildingClass*>(buildingClass) ||
               dynamic_cast<const DecoFameBuildingClass*>(buildingClass);
    });
    // Stored last: an earlier store would let other threads use the set through the lock-free path
    // before the hooks are in place.
    staticsInstance.store(statics, std::memory_order_release);
    return *statics;
}

void destroyStaticBuildings()
{
    // Held until the delete is done, so a getStaticBuildings on another thread that finds null
    // waits and then makes a new set.
    std::lock_guard<std::mutex> lock(staticsMutex);
    // Taking the pointer out first closes the lock-free path before anything is torn down. A
    // second call finds null and returns.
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

// Scopes are not counted: the end of one destroys the objects even if another is still open, so a
// program should hold just one.
StaticBuildingsScope::~StaticBuildingsScope()
{
    destroyStaticBuildings();
}

} // namespace varnholt
