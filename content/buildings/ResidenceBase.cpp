/*
 * Runs the life of a residence: filling it with people and turning taxes into coins. onGameStarted
 * and onConstructed both call populate and then start the tax timer. From then on update gathers
 * fractions of coins in the income slot, and when the timer runs out it moves them as whole coins
 * to the pay-out slot and calls collectTaxes, which goes through takeTaxes to the town's stock.
 * The class object is shared by its buildings, so the timer and the coins live in the building,
 * while the tax factor, interval and capacity live in the class.
 */
#include "content/buildings/ResidenceBase.h"

#include "content/buildings/BuildingHelpers.h"
#include "content/townsfolk/AnimalController.h"
#include "content/townsfolk/FemaleController.h"
#include "content/townsfolk/FemaleUnit.h"
#include "content/townsfolk/TownieController.h"
#include "game/eco/Economy.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/SoundComponent.h"
#include "game/world/Building.h"
#include "game/world/BuildingAction.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "game/world/UnitController.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace varnholt {

using game::eco::Resources;
using game::map::Building;
using game::map::ResourceSlot;
using game::map::ResourceSlotInfo;
using game::map::TileMap;
using game::map::Unit;
using game::map::UnitController;

namespace {

// A fresh 32-bit draw as u in [0, 1].
double randomClosedUnit()
{
    // The divisor is the largest 32-bit value, so 1 itself can come up. Code that scales and
    // truncates the result has to allow for that top value.
    return static_cast<double>(game::map::nextRandomUInt32()) / 4294967295.0;
}

// Whether a pet may appear on the tile: in the play area, on ground of flag bit 0 at all four
// corners, free of buildings, and with a catalogue building in the 10 x 10 window around it.
bool isPetTile(TileMap* map, int x, int y)
{
    const game::map::Tile* tile = map->getTile(x, y);
    if (!tile || !map->isInPlayArea(x, y) || tile->building || !tile->isWalkableGround()) {
        return false;
    }
    // For x = 20 the window covers columns 15 to 24, one more on the low side than on the high
    // side. Positions without a tile are passed over, so the window may hang over the map's edge.
    for (int wy = y - 5; wy <= y + 4; ++wy) {
        for (int wx = x - 5; wx <= x + 4; ++wx) {
            const game::map::Tile* near = map->getTile(wx, wy);
            if (near && near->building &&
                dynamic_cast<const AbstractBuildingClass*>(near->building->getBuildingClass())) {
                return true;
            }
        }
    }
    return false;
}

ResourceSlot* findCoinSlot(const Building* building, std::uint32_t flag)
{
    // Both parts of the search matter: the coin slots differ by flag, and the food slots carry the
    // Input flag as well.
    return building->findResourceSlot(&Resources::coins, flag);
}

} // namespace

ResidenceBase::ResidenceBase(const std::string& typeId, int level, int families, int width, int height)
    : AbstractBuildingClass(typeId, level, width, height, 0)
{
    for (const game::eco::Resource* food :
         {&Resources::water, &Resources::fish, &Resources::bread, &Resources::meat}) {
        addResourceSlot(ResourceSlotInfo(1.0f, food, ResourceSlotInfo::Input | ResourceSlotInfo::Consumable));
        updateOutputIcon();
    }
    const float unlimited = std::numeric_limits<float>::infinity();
    addResourceSlot(ResourceSlotInfo(unlimited, &Resources::coins, TaxPayoutFlag));
    addResourceSlot(ResourceSlotInfo(unlimited, &Resources::coins, ResourceSlotInfo::Input));
    const float count = static_cast<float>(families);
    // This has to be the first job added, because getHouseholdJob answers the front of the list.
    // The amounts grow with the house: five families mean 5 water, 5 fish and 5 bread.
    addJob(new FemaleUnit({{&Resources::water, count}},
                          {{&Resources::fish, count}, {&Resources::bread, count}}));
    // Two places per family, which populate splits into one woman and one man: two families give 4
    // places, five give 10.
    m_residentBaseCapacity = 2 * families;
    setKindNumber(2);
}

game::map::UnitClass* ResidenceBase::getHouseholdJob() const
{
    return getJobs().empty() ? nullptr : getJobs().front();
}

int ResidenceBase::getResidentCapacity(game::GameInstance* game) const
{
    // Without a game the extra family counts as locked. The bonus is even, so the split between
    // women and men stays equal.
    return m_residentBaseCapacity + (game && game->isKeyUnlocked(ExtraFamilyKey) ? 2 : 0);
}

void ResidenceBase::onGameStarted(Building* building)
{
    populate(building, building->getMap(), true);
    // The first pay-out comes a full interval after the start. The interval is whatever the
    // derived class set in its constructor.
    building->setClassTimer(m_taxInterval);
}

void ResidenceBase::onConstructed(Building* building, TileMap* map, int x, int y)
{
    AbstractBuildingClass::onConstructed(building, map, x, y);
    populate(building, map, false);
    building->setClassTimer(m_taxInterval);
}

void ResidenceBase::populate(Building* building, TileMap* map, bool quiet)
{
    if (!building || !map) {
        return;
    }
    game::map::UnitClass* household = getHouseholdJob();
    std::vector<game::map::Coordinate> spawnTiles = building->getAccessTiles();

    std::vector<Unit*> homelessWomen;
    std::vector<Unit*> homelessMen;
    // Only units with a controller and no home are candidates, sorted by controller type. Units
    // with other controllers, such as pets, are left out.
    for (Unit* unit : map->getUnits()) {
        const UnitController* controller = unit->getController();
        if (!controller || unit->getHome()) {
            continue;
        }
        if (controller->getSerialTypeName() == FemaleController::TypeName) {
            homelessWomen.push_back(unit);
        } else if (controller->getSerialTypeName() == TownieController::TypeName) {
            homelessMen.push_back(unit);
        }
    }

    const int capacity = getResidentCapacity(map->getGame());
    const int tileX = static_cast<int>(building->getX() + 0.5f);
    const int tileY = static_cast<int>(building->getY() + 0.5f);
    std::vector<Unit*> newUnits;
    bool movedIn = false;
    // Odd places go to women and even ones to men, counting down: a capacity of 4 is filled as
    // woman, man, woman, man.
    for (int place = capacity - 1; place >= 0; --place) {
        const bool woman = (place % 2) == 1;
        std::vector<Unit*>& homeless = woman ? homelessWomen : homelessMen;
        if (!homeless.empty()) {
            Unit* unit = homeless.front();
            // Taken off the list so that the next place cannot pick the same unit. The list keeps
            // the map's order, so the first one found moves in first.
            homeless.erase(homeless.begin());
            if (unit->getHome() != building) {
                unit->setHome(building);
                if (woman && household) {
                    unit->setJob(household, building);
                }
            }
            movedIn = true;
            continue;
        }
        auto* unit = new Unit();
        // A fallback position beside the building's origin; it stays only when there are no access
        // tiles left to hand out.
        unit->setPosition(static_cast<float>(tileX + 1), static_cast<float>(tileY));
        unit->setHome(building);
        if (woman && household) {
            unit->setJob(household, building);
        }
        UnitController* controller = woman ? static_cast<UnitController*>(new FemaleController())
                                           : static_cast<UnitController*>(new TownieController());
        unit->setController(controller);
        controller->applyAttributes(unit);
        unit->updateAppearance();
        newUnits.push_back(unit);
        if (!spawnTiles.empty()) {
            // With 4 tiles left, a draw of 0.6 gives 2.4 and so index 2. The tile is then erased,
            // so each access tile entry is handed out once.
            const auto index =
                static_cast<std::size_t>(randomUnit() * static_cast<double>(spawnTiles.size()));
            const game::map::Coordinate tile = spawnTiles[index];
            unit->setPosition(static_cast<float>(tile.x), static_cast<float>(tile.y));
            spawnTiles.erase(spawnTiles.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }

    // Values 0 to 50 pass, so a draw below 51/101 brings a pet, a chance of about 50.5 percent.
    // One homeless person moving in rules it out.
    if (!movedIn && static_cast<int>(randomClosedUnit() * 101.0) <= 50) {
        const int width = map->getWidth();
        const int height = map->getHeight();
        // The number of tries is bounded because a map may have no fitting tile; then the house
        // simply gets no pet.
        for (int attempt = 0; attempt < PetAttempts; ++attempt) {
            const int x = static_cast<int>(randomIndex(static_cast<std::size_t>(width) + 1));
            const int y = static_cast<int>(randomIndex(static_cast<std::size_t>(height) + 1));
            if (!isPetTile(map, x, y)) {
                continue;
            }
            auto* controller = new AnimalController(AnimalController::TypeName, AnimalController::KindPet);
            auto* pet = new Unit();
            pet->setPosition(static_cast<float>(x), static_cast<float>(y));
            pet->setController(controller);
            controller->applyAttributes(pet);
            pet->updateAppearance();
            newUnits.push_back(pet);
            break;
        }
    }

    // The new units are complete by now, so the lock covers only the step that hooks them up and
    // adds them to the map. The hook and the relocated state come before addObject.
    auto lock = map->lock();
    for (Unit* unit : newUnits) {
        unit->getController()->onBuildingHook(unit);
        if (!quiet) {
            unit->setState(Unit::StateRelocated);
        }
        map->addObject(unit);
    }
}

void ResidenceBase::update(Building* building, float dt)
{
    ResourceSlot* payout = findCoinSlot(building, TaxPayoutFlag);
    ResourceSlot* income = findCoinSlot(building, ResourceSlotInfo::Input);
    // A house at durability level 0, or one with an active action, earns nothing, and its tax
    // timer stands still as well.
    if (building->getDurabilityLevel() == 0) {
        return;
    }
    for (game::map::BuildingAction* action : building->getActions()) {
        if (action->isActive()) {
            return;
        }
    }
    game::GameInstance* game = building->getGame();
    if (income) {
        const float taxRate = game && game->getEconomy() ? game->getEconomy()->getTaxFactor() : 0.0f;
        // At a town tax rate of 1, a level 1 townhouse earns 1/12 coin per second, which makes 15
        // coins in its interval of 180 seconds.
        income->getStock()->add(taxRate * m_taxFactor * dt);
    }
    building->setClassTimer(building->getClassTimer() - dt);
    if (building->getClassTimer() > 0.0f) {
        return;
    }
    // The timer restarts at the full interval; time by which it ran past zero is not carried over.
    building->setClassTimer(m_taxInterval);
    if (payout && income) {
        const float taken = income->getStock()->take(income->getStock()->getUnreservedAmount()).amount;
        // Rounds to the nearest whole coin: 14.6 becomes 15 and 0.4 becomes 0. The income slot has
        // already given up the exact amount, so the rounding difference does not carry into the
        // next interval.
        int coins = static_cast<int>(taken + 0.5f);
        if (game && game->getModifiers() && game->getModifiers()->getValue("mod_taxes") > 0.0f && coins < 1) {
            // With the tax modifier above zero, an interval pays at least one coin, even if the
            // income rounded to none.
            coins = 1;
        }
        payout->getStock()->setClamped(static_cast<float>(coins));
    }
    // A bonus of 1 doubles the payment: 15 coins in the pay-out slot put 30 into the town's stock.
    collectTaxes(building, 1.0f);
}

bool ResidenceBase::hasCollectableTaxes(Building* building)
{
    if (!building || !building->getMap() ||
        !dynamic_cast<const ResidenceBase*>(building->getBuildingClass())) {
        return false;
    }
    for (const ResourceSlot* slot : building->getResourceSlots()) {
        const game::eco::Stock* stock = slot->getStock();
        if (slot->getDefinition()->hasFlag(TaxPayoutFlag) && stock->getAmount() >= 1.0f &&
            stock->getReservations().empty()) {
            return true;
        }
    }
    return false;
}

game::eco::ResourceList ResidenceBase::takeTaxes(Building* building, float bonus)
{
    game::eco::ResourceList taken;
    if (!building || !building->getMap() ||
        !dynamic_cast<const ResidenceBase*>(building->getBuildingClass())) {
        return taken;
    }
    game::GameInstance* game = building->getGame();
    game::eco::GlobalStock* town = game ? game->getGlobalStock() : nullptr;
    for (ResourceSlot* slot : building->getResourceSlots()) {
        game::eco::Stock* stock = slot->getStock();
        // The same test as in hasCollectableTaxes: a single reservation holds back the whole slot,
        // not just the reserved part.
        if (!slot->getDefinition()->hasFlag(TaxPayoutFlag) || stock->getAmount() < 1.0f ||
            !stock->getReservations().empty()) {
            continue;
        }
        // Only whole coins leave the slot: of 7.6 coins 7 are taken and 0.6 stay. The bonus is
        // applied to the 7 afterwards.
        const float whole = std::floor(stock->getUnreservedAmount());
        stock->take(whole);
        const float paid = (bonus + 1.0f) * whole;
        const game::eco::Resource* resource = slot->getDefinition()->resource;
        game::eco::Stock* townStock = town ? town->getStock(resource) : nullptr;
        if (townStock && townStock->getResource() == resource) {
            townStock->add(paid);
        }
        taken.add(resource, paid);
    }
    // The treasury is touched only when a pay-out slot gave something, so a treasury with coins
    // does not make a collection by itself.
    if (!taken.empty()) {
        if (ResourceSlot* treasury = findCoinSlot(building, TreasuryFlag)) {
            game::eco::Stock* stock = treasury->getStock();
            taken.add(stock->take(stock->getUnreservedAmount()));
        }
    }
    if (game) {
        // Runs after the treasury was added, so the amounts reported include both the bonus and
        // the treasury's coins.
        for (const game::eco::ResourceAmount& amount : taken) {
            game->notifyTaxCollected(amount);
        }
    }
    return taken;
}

bool ResidenceBase::collectTaxes(Building* building, float bonus)
{
    // Also covers a null building and one without a map, so the code below can use the building
    // freely.
    if (!hasCollectableTaxes(building)) {
        return false;
    }
    if (takeTaxes(building, bonus).empty()) {
        return false;
    }
    game::GameInstance* game = building->getGame();
    if (game::SoundComponent* sound = game ? game->getSoundComponent() : nullptr) {
        sound->playSound(CoinSound, nullptr);
    }
    return true;
}

} // namespace varnholt
