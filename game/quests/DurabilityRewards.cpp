/*
 * Parses and applies three rewards that change durability inside a rectangle. The two derived
 * rewards let the base parse the area and the range first and then read their own attributes. The
 * plain reward changes the buildings directly, while lightning and avalanche hand the work to a
 * map object from an installed factory, or apply planned DurabilityChange records themselves when
 * they get no object. Percentages, strike counts and delays come from the shared generator, and
 * only the shuffle of lightning targets has an engine of its own.
 */
#include "game/quests/DurabilityRewards.h"

#include "game/instance/GameInstance.h"
#include "game/instance/Theme.h"
#include "game/instance/ViewShake.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

namespace varnholt {

namespace {

// Holds the installed factory in a function-local static, which is built on first use, so it can
// be set at any time, even during static initialization. The reference lets the setter replace it,
// and an empty function means that none is installed.
RewardLightningStrike::StrikeFactory& strikeFactory()
{
    static RewardLightningStrike::StrikeFactory factory;
    return factory;
}

RewardAvalanche::AvalancheFactory& avalancheFactory()
{
    static RewardAvalanche::AvalancheFactory factory;
    return factory;
}

// Separate from the shared generator, so shuffling takes no numbers from that sequence and
// reseeding here leaves it untouched.
std::mt19937& shuffleEngine()
{
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// An attribute with empty text counts as missing. Looking it up with find keeps the test from
// inserting an entry, which operator[] would do.
bool present(const game::AttributeMap& attributes, const char* name)
{
    const auto found = attributes.find(name);
    return found != attributes.end() && !found->second.empty();
}

// Skips leading white space and stops at the next, so " true now" gives "true"; blank text gives
// an empty string.
std::string firstWord(const std::string& text)
{
    std::istringstream stream(text);
    std::string word;
    stream >> word;
    return word;
}

} // namespace

// ---- set-durabilitychange ----

bool RewardSetDurabilityChange::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    if (!present(attributes, "topLeftX") || !present(attributes, "topLeftY") ||
        !present(attributes, "bottomRightX") || !present(attributes, "bottomRightY")) {
        return false;
    }
    areaX = game::parseFloatText(attributes["topLeftX"]);
    areaY = game::parseFloatText(attributes["topLeftY"]);
    // The far corner is stored as a distance from the near one. Corners 10 and 14 give a width of
    // 4, and since isInArea includes both edges, that covers the five tiles 10 to 14.
    areaWidth = game::parseFloatText(attributes["bottomRightX"]) - areaX;
    areaHeight = game::parseFloatText(attributes["bottomRightY"]) - areaY;
    if (!present(attributes, "destroyOnNoDurability")) {
        return false;
    }
    // The whole text has to equal "true", so surrounding spaces make it false; the flags read
    // through firstWord accept them.
    destroyOnNoDurability = attributes["destroyOnNoDurability"] == "true";
    destroyReason = game::readAttribute(attributes, "destroyReason", "");
    if (destroyReason.empty()) {
        destroyReason = "disaster";
    }
    if (!present(attributes, "minValue") || !present(attributes, "maxValue")) {
        return false;
    }
    minChange = game::parseFloatText(attributes["minValue"]);
    maxChange = game::parseFloatText(attributes["maxValue"]);
    return true;
}

std::string RewardSetDurabilityChange::describe() const
{
    std::ostringstream out;
    out << getTypeName() << ": " << minChange << ".." << maxChange << " % at (" << areaX << ", " << areaY
        << ") " << areaWidth << " x " << areaHeight;
    return out.str();
}

// Works on the live buildings without planning records, since nothing is delayed. Buildings
// without a class, or whose class is flagged NoRandomEvents, are passed over before a random
// number is drawn for them. A missing game or map still counts as success.
bool RewardSetDurabilityChange::apply(game::GameInstance* game)
{
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    if (!map) {
        return true;
    }
    // Demolitions wait until the walk is over: demolishing changes the list being walked.
    std::vector<game::map::Building*> ruined;
    for (game::map::Building* building : map->getBuildings()) {
        const game::map::BuildingClass* buildingClass = building->getBuildingClass();
        if (!buildingClass || buildingClass->hasFlag(game::map::BuildingClass::NoRandomEvents) ||
            !isInArea(building, areaX, areaY, areaWidth, areaHeight)) {
            continue;
        }
        const float change = minChange + nextUnitRandom() * (maxChange - minChange);
        const float amount = std::fabs(change / 100.0f);
        if (change > 0.0f) {
            building->repair(amount, "other");
            continue;
        }
        // A change of exactly 0 also lands here, as decay(0).
        building->decay(amount);
        if (destroyOnNoDurability && building->getDurability() <= 0.0f) {
            ruined.push_back(building);
        }
    }
    for (game::map::Building* building : ruined) {
        building->demolish(destroyReason);
    }
    return true;
}

// ---- lightningstrike ----

void RewardLightningStrike::setStrikeFactory(StrikeFactory factory)
{
    strikeFactory() = std::move(factory);
}

void RewardLightningStrike::seedShuffle(unsigned int seed)
{
    shuffleEngine().seed(seed);
}

bool RewardLightningStrike::parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes)
{
    if (!RewardSetDurabilityChange::parse(parser, attributes)) {
        return false;
    }
    if (!present(attributes, "targetCountMin") || !present(attributes, "targetCountMax") ||
        !present(attributes, "produceFire")) {
        return false;
    }
    targetCountMin = game::parseIntText(attributes["targetCountMin"]);
    targetCountMax = game::parseIntText(attributes["targetCountMax"]);
    produceFire = firstWord(attributes["produceFire"]) == "true";
    return true;
}

std::string RewardLightningStrike::describe() const
{
    return RewardSetDurabilityChange::describe() + ", " + std::to_string(targetCountMin) + ".." +
           std::to_string(targetCountMax) + " strikes";
}

bool RewardLightningStrike::apply(game::GameInstance* game)
{
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    if (!map) {
        return true;
    }
    std::vector<DurabilityChange> changes =
        DurabilityChange::collect(map->getBuildings(), minChange, areaX, areaY, areaWidth, areaHeight,
                                  maxChange, destroyOnNoDurability, produceFire);
    // Drops targets whose class has no decay rate, so that they don't use up strikes. Their
    // percentages were already drawn in collect, so filtering doesn't alter how many numbers the
    // shared generator has given out.
    changes.erase(std::remove_if(changes.begin(), changes.end(),
                                 [](const DurabilityChange& change) {
                                     const game::map::BuildingClass* buildingClass =
                                         change.building->getBuildingClass();
                                     return !buildingClass || buildingClass->getDecayRate() <= 0.0f;
                                 }),
                  changes.end());
    // After the shuffle, taking the first entries picks random buildings without hitting one
    // twice.
    std::shuffle(changes.begin(), changes.end(), shuffleEngine());

    // The two limits may come in either order.
    const int low = std::min(targetCountMin, targetCountMax);
    const int high = std::max(targetCountMin, targetCountMax);
    const double v = static_cast<double>(game::map::nextRandomUInt32());
    // The product can reach the full count when v is at its maximum, hence the min. For 2 to 4
    // strikes the factor is 3: a v at half range gives 2 + 1 = 3, and the largest v gives 2 + 3 =
    // 5, cut to 4.
    const int strikes =
        std::min(high, low + static_cast<int>(v / 4294967295.0 * static_cast<double>(high - low + 1)));
    // Fewer suitable buildings than strikes simply means fewer strikes.
    for (int i = 0; i < strikes && i < static_cast<int>(changes.size()); ++i) {
        const DurabilityChange& change = changes[static_cast<std::size_t>(i)];
        // Between 0 and 1.5. It is drawn before the factory is looked at, so each strike uses this
        // number even when its change is applied at once.
        const float delay = nextUnitRandom() * 1.5f;
        game::map::MapObject* strike =
            strikeFactory() ? strikeFactory()(static_cast<int>(change.building->getX() + 0.5f),
                                              static_cast<int>(change.building->getY() + 0.5f), delay, change)
                            : nullptr;
        if (strike) {
            map->addObject(strike);
        } else {
            // apply is not const, so it needs a copy of the planned record. It also checks the
            // map's list again, which covers a building that an earlier strike of this loop
            // removed.
            DurabilityChange now = change;
            now.apply();
        }
    }
    return true;
}

// ---- avalanche ----

void RewardAvalanche::setAvalancheFactory(AvalancheFactory factory)
{
    avalancheFactory() = std::move(factory);
}

bool RewardAvalanche::parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes)
{
    if (!RewardSetDurabilityChange::parse(parser, attributes)) {
        return false;
    }
    if (!present(attributes, "avalancheSize") || !present(attributes, "startOrientation")) {
        return false;
    }
    avalancheSize = game::parseIntText(attributes["avalancheSize"]);
    // Any first word other than "topLeft", including a misspelt one, selects 0.
    startOrientation = firstWord(attributes["startOrientation"]) == "topLeft" ? 1 : 0;
    return true;
}

std::string RewardAvalanche::describe() const
{
    return RewardSetDurabilityChange::describe() + ", size " + std::to_string(avalancheSize) +
           (startOrientation == 1 ? " from the top left" : " from the top right");
}

// Copies the area and the range and derives the start point from the orientation. For an area at
// (10, 20) of 8 by 6, orientation 1 starts at (18, 23), halfway along the far x edge, with
// direction (-300, 225). Any other value starts at (14, 26), halfway along the far y edge, with
// direction (300, 225). Fractions of the start point are cut off.
AvalancheParameters RewardAvalanche::getParameters() const
{
    AvalancheParameters parameters;
    parameters.x = areaX;
    parameters.y = areaY;
    parameters.width = areaWidth;
    parameters.height = areaHeight;
    parameters.size = avalancheSize;
    if (startOrientation == 1) {
        parameters.startX = static_cast<int>(areaX + areaWidth);
        parameters.startY = static_cast<int>(areaY + areaHeight * 0.5f);
        parameters.directionX = -300.0f;
    } else {
        parameters.startX = static_cast<int>(areaX + areaWidth * 0.5f);
        parameters.startY = static_cast<int>(areaY + areaHeight);
        parameters.directionX = 300.0f;
    }
    parameters.directionY = 225.0f;
    parameters.minChange = minChange;
    parameters.maxChange = maxChange;
    parameters.destroyOnNoDurability = destroyOnNoDurability;
    return parameters;
}

bool RewardAvalanche::apply(game::GameInstance* game)
{
    // Tested before anything else, so outside the winter theme there is neither a shake nor a
    // change.
    if (!game || !game->getTheme() || game->getTheme()->id != "winter") {
        return false;
    }
    // Comes before the map test, so the shake is requested even when there is no map to damage.
    game::shakeView(game->getGameUi(), ShakeSeconds, ShakeAmplitude, 0.0f);
    game::map::TileMap* map = game->getMap();
    if (!map) {
        return true;
    }
    const AvalancheParameters parameters = getParameters();
    // With an avalanche object on the map, the damage is left to it and the loop below must not
    // run as well.
    if (game::map::MapObject* avalanche = avalancheFactory() ? avalancheFactory()(parameters) : nullptr) {
        map->addObject(avalanche);
        return true;
    }
    // The loop walks its own list of plans, so a demolition that alters the map's building list
    // does not disturb it. The last argument is false because an avalanche starts no fires.
    for (DurabilityChange& change :
         DurabilityChange::collect(map->getBuildings(), minChange, areaX, areaY, areaWidth, areaHeight,
                                   maxChange, destroyOnNoDurability, false)) {
        change.apply();
    }
    return true;
}

} // namespace varnholt
