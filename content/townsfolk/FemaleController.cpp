/*
 * Turns a household's running-out needs into errands. Each need is a level that consumeNeeds
 * lowers with time; once it is at or below zero, gatherWorkTasks (food, water) or gatherNeedTasks
 * (jewels, clothes, market) answers with weighted candidate tasks, or reports satisfaction 0 to
 * the economy when there is nowhere to go. Either way the need is refilled as soon as it is
 * handled, not when the errand ends, so one shortage does not produce a new errand on every pass.
 * Saved games hold the levels in a fixed order that write and read share.
 */
#include "content/townsfolk/FemaleController.h"

#include "content/townsfolk/PickUpAndConsumeTask.h"
#include "content/townsfolk/TownsfolkHooks.h"
#include "game/eco/Economy.h"
#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ConsumingVisitTasks.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <array>

namespace varnholt {

using game::map::Building;
using game::map::Unit;

namespace {

// Falls back to the neutral factor 1 when the unit, its game or the modifier set is absent. The
// result multiplies the drain rates and divides the water supply.
float femaleModifier(const Unit* unit, const char* name)
{
    game::GameInstance* game = unit ? unit->getGame() : nullptr;
    return game && game->getModifiers() ? game->getModifiers()->getValue(name) : 1.0f;
}

// Records the need at level 0, the opposite of the 1.0 a fulfilled errand sets. The unit must not
// be null; a missing game or economy makes the call do nothing.
void reportFemaleUnsatisfied(Unit* unit, const std::string& need)
{
    game::GameInstance* game = unit->getGame();
    if (game && game->getEconomy()) {
        game->getEconomy()->satisfyNeed(unit, need, 0.0f);
    }
}

// Picks the first slot that both holds the resource and is flagged as input, skipping slots
// without a definition. Null when there is none, and gatherWorkTasks hands that null on to the
// task.
game::map::ResourceSlot* inputSlotFor(const Building* workplace, const game::eco::Resource* resource)
{
    for (game::map::ResourceSlot* slot : workplace->getResourceSlots()) {
        const game::map::ResourceSlotInfo* definition = slot->getDefinition();
        if (definition && definition->resource == resource &&
            definition->hasFlag(game::map::ResourceSlotInfo::Input)) {
            return slot;
        }
    }
    return nullptr;
}

} // namespace

FemaleController::FemaleController() : BasicTownieController(TypeName)
{
    if (TownsfolkPresentation* presentation = getTownsfolkPresentation()) {
        setSkin(presentation->findSkin(SkinFile));
    }
}

float FemaleController::householdFactor(const Unit* unit)
{
    // Without a residence the level counts as 0, which falls into the default factor 1, as does
    // any level other than 2 or 3.
    const Building* workplace = unit ? unit->getWorkplace() : nullptr;
    const int level = workplace ? workplace->getBuildingClass()->getLevel() : 0;
    switch (level) {
    case 2:
        return 2.0f;
    case 3:
        return 4.0f;
    default:
        return 1.0f;
    }
}

void FemaleController::onGameStarted(Unit* unit)
{
    // The base start comes first, then each need gets its own draw, so that the five needs run out
    // at different moments and differ from woman to woman.
    BasicTownieController::onGameStarted(unit);
    foodNeed = static_cast<float>(drawProbability());
    waterNeed = static_cast<float>(drawProbability());
    marketNeed = static_cast<float>(drawProbability());
    clothesNeed = static_cast<float>(drawProbability());
    jewelsNeed = static_cast<float>(drawProbability());
}

void FemaleController::onBuildingHook(Unit* unit)
{
    BasicTownieController::onBuildingHook(unit);
    // Half a draw brings the first errands forward compared with onGameStarted. A food draw of 0.8
    // gives 0.4, which at 0.3 per minute is used up after 80 seconds.
    foodNeed = 0.5f * static_cast<float>(drawProbability());
    waterNeed = 0.5f * static_cast<float>(drawProbability());
    marketNeed = 0.5f * static_cast<float>(drawProbability());
    clothesNeed = 0.5f * static_cast<float>(drawProbability());
    jewelsNeed = 0.5f * static_cast<float>(drawProbability());
}

void FemaleController::write(Unit* unit, game::DataChunk& chunk,
                             game::map::TileMapSerializingContext& context)
{
    // Runs before the first value is written, so that any change it makes to the needs is part of
    // the save.
    flushNeeds(unit);
    BasicTownieController::write(unit, chunk, context);
    // The values carry no names in the chunk, so their order is the format: a float added or moved
    // here without the same change in read shifts everything after it.
    chunk.write32(homeNeed);
    chunk.write32(foodNeed);
    chunk.write32(waterNeed);
    chunk.write32(marketNeed);
    chunk.write32(entertainmentNeed);
    chunk.write32(religionNeed);
    chunk.write32(clothesNeed);
    chunk.write32(jewelsNeed);
    writeIllness(chunk);
}

void FemaleController::read(Unit* unit, game::DataChunk& chunk,
                            game::map::TileMapDeSerializingContext& context)
{
    BasicTownieController::read(unit, chunk, context);
    // The lower bound is negative because consumeNeeds does not stop at zero: a need can be saved
    // below it while it waits for its errand.
    game::eco::readSavedFloat(chunk, homeNeed, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    game::eco::readSavedFloat(chunk, foodNeed, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    game::eco::readSavedFloat(chunk, waterNeed, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    game::eco::readSavedFloat(chunk, marketNeed, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    game::eco::readSavedFloat(chunk, entertainmentNeed, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    game::eco::readSavedFloat(chunk, religionNeed, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    game::eco::readSavedFloat(chunk, clothesNeed, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    game::eco::readSavedFloat(chunk, jewelsNeed, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    readIllness(chunk, context.getVersion());
}

void FemaleController::consumeNeeds(Unit* unit, float seconds)
{
    BasicTownieController::consumeNeeds(unit, seconds);
    // The base part has already run at this point; a unit that is not on a map keeps her five
    // household needs unchanged.
    if (!unit || !unit->getMap()) {
        return;
    }
    // The rates below are per minute. With a modifier of 1, 30 seconds take 0.15 from food, so a
    // full level lasts 200 seconds; market lasts about 171, clothes 750 and jewels 800.
    const float t = seconds / 60.0f;
    marketNeed -= femaleModifier(unit, "mod_consumption_rate_market") * 0.35f * t;
    clothesNeed -= femaleModifier(unit, "mod_consumption_rate_clothes") * 0.08f * t;
    jewelsNeed -= femaleModifier(unit, "mod_consumption_rate_jewels") * 0.075f * t;
    foodNeed -= femaleModifier(unit, "mod_consumption_rate_food") * 0.3f * t;
    waterNeed -= femaleModifier(unit, "mod_consumption_rate_water") * 0.3f * t;
}

TaskCandidates FemaleController::gatherWorkTasks(Unit* unit, float workWeight, float leisureWeight)
{
    // Food and water are judged independently, so one pass can return candidates for both. The
    // tasks are created here and leave with the returned list.
    TaskCandidates candidates;
    game::GameInstance* game = unit->getGame();
    Building* workplace = unit->getWorkplace();
    const float household = householdFactor(unit);
    if (foodNeed <= 0.0f) {
        if (workplace && game) {
            struct Food {
                const game::eco::Resource* resource;
                float inTown;
            };
            std::vector<Food> foods;
            for (const char* id : {"bread", "fish", "meat"}) {
                const game::eco::Resource* resource = game::eco::Resource::findByName(id);
                if (resource) {
                    foods.push_back({resource, game->getResourceAmountInTown(resource)});
                }
            }
            std::vector<Food> choice;
            // Only foods with at least one unit in town count. If none has that much, all known
            // foods stay in the choice, so that she still gets an errand.
            std::copy_if(foods.begin(), foods.end(), std::back_inserter(choice),
                         [](const Food& food) { return food.inTown >= 1.0f; });
            if (choice.empty()) {
                choice = foods;
            }
            for (const Food& food : choice) {
                auto* task = new PickUpAndConsumeTask(unit, {food.resource, household},
                                                      inputSlotFor(workplace, food.resource), 2);
                task->setNeed("food", 1.0f);
                // The stock is the weight: 30 bread and 10 fish give candidates of 30 and 10. The
                // floor of 1 matters in the fallback, where each food is below one unit and all
                // end up equal.
                candidates.emplace_back(std::max(1.0f, food.inTown), task);
            }
        } else {
            // With no residence to carry food into, or no game to ask for stocks, the need is
            // reported as unmet and she waits instead.
            reportFemaleUnsatisfied(unit, "food");
            unit->changeState(Unit::StateVisibleWait, 5.0f);
        }
        // Refilled outside the branches, so a failed attempt is also repeated only after the level
        // has drained again.
        foodNeed = 1.0f;
    }
    if (waterNeed <= 0.0f) {
        const game::eco::Resource* water = game::eco::Resource::findByName("water");
        if (workplace && water) {
            game::map::ResourceSlot* slot =
                workplace->findResourceSlot(water, game::map::ResourceSlotInfo::Input);
            const auto wells = static_cast<float>(findUsableBuildings(unit, {family::Well}).size());
            const int population = townPopulation(unit);
            float amount = 1.0f;
            // An empty town would mean a division by zero; the amount then stays at full.
            if (population != 0) {
                // One well supplies 36 inhabitants at modifier 1. Two wells for 144 people give 72
                // / 144 = 0.5, and a consumption modifier of 2 halves that to 0.25. No wells give
                // 0, yet the errand is still offered.
                amount = std::clamp(wells * 36.0f / static_cast<float>(population) /
                                        femaleModifier(unit, "mod_consumption_rate_water"),
                                    0.0f, 1.0f);
            }
            auto* task = new PickUpAndConsumeTask(unit, {water, household}, slot, 0x12);
            task->setNeed("water", amount);
            candidates.emplace_back(1.0f, task);
        } else {
            reportFemaleUnsatisfied(unit, "water");
            unit->changeState(Unit::StateVisibleWait, 5.0f);
        }
        waterNeed = 1.0f;
    }
    return candidates;
}

TaskCandidates FemaleController::gatherNeedTasks(Unit* unit, float workWeight, float leisureWeight)
{
    // Must come before the base call, which then finds this need full on every pass; set
    // afterwards, a drained level would already have been seen.
    tavernNeed = 1.0f;
    TaskCandidates candidates = BasicTownieController::gatherNeedTasks(unit, workWeight, leisureWeight);
    game::map::TileMap* map = unit->getMap();
    if (!map) {
        return candidates;
    }
    // A draw from 0 to 1 gives a stay of 7.5 to 15 before the crowd factor, for example 11.25 for
    // a draw of 0.5.
    const float visit =
        static_cast<float>((drawProbability() + 1.0) * 7.5) * crowdFactor(townPopulation(unit));
    const float household = householdFactor(unit);
    const std::vector<Building*> markets = findUsableBuildings(unit, {family::Marketplace});
    float capacity = 0.0f;
    // Adds up the room of all usable marketplaces; set against the inhabitants of the whole map,
    // it decides how much a visit satisfies.
    for (const Building* market : markets) {
        capacity += static_cast<float>(market->getBuildingClass()->getAccommodation(market));
    }
    const int inhabitants = map->countInhabitants();
    const float share = crowdShare(capacity, inhabitants);
    const game::map::Tile* tile = map->getTile(unit->getTileX(), unit->getTileY());
    // She is already at a marketplace, so no further errand is added. The needs are left as they
    // are, and one that is due gets its turn in a later pass.
    if (tile && isOfFamily(tile->building, family::Marketplace)) {
        return candidates;
    }
    auto* product = dynamic_cast<VarnholtGameInstance*>(unit->getGame());
    // The goods name serves both as resource and as need. The trip also counts as a market visit,
    // so marketNeed is refilled with it, but only if a marketplace exists; the goods need itself
    // is refilled in both cases.
    auto goodsErrand = [&](const char* goods, float& need) {
        if (!markets.empty()) {
            if (product) {
                product->marketCapacity = static_cast<std::int32_t>(capacity);
            }
            const game::eco::Resource* resource = game::eco::Resource::findByName(goods);
            auto* task = new game::map::VisitBuildingAndConsumeTask(unit, {resource, household});
            task->setWorkTime(visit);
            task->setVisitNeed("market", share);
            task->setGoodsNeed(goods, 1.0f);
            candidates.emplace_back(1.0f, task);
            marketNeed = 1.0f;
        } else {
            reportFemaleUnsatisfied(unit, goods);
        }
        need = 1.0f;
    };
    // The chain allows one errand per pass, with jewels before clothes before a plain visit. If
    // jewels and clothes are both due, clothes stay below zero until the next pass.
    if (jewelsNeed <= 0.0f) {
        goodsErrand("jewelry", jewelsNeed);
    } else if (clothesNeed <= 0.0f) {
        goodsErrand("cloths", clothesNeed);
    } else if (marketNeed <= 0.0f) {
        if (!markets.empty()) {
            game::GameInstance* game = unit->getGame();
            game::map::BuildingClass* marketClass =
                game && game->getTypes() ? game->getTypes()->findBuildingClass(family::Marketplace) : nullptr;
            // Targets the marketplace class rather than one of the buildings found; the class is
            // null when the game has no types list.
            auto* task = new game::map::VisitBuildingTask(unit, marketClass);
            task->setWorkTime(visit);
            task->setHidden(true);
            task->setNeed("market", share);
            candidates.emplace_back(1.0f, task);
        } else {
            reportFemaleUnsatisfied(unit, "market");
        }
        marketNeed = 1.0f;
    }
    return candidates;
}

} // namespace varnholt
