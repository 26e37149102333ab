/*
 * Turns quest data into changes to the town's goods, experience, buildings and view. For each
 * reward, parse first reads the attributes into fields and says whether they are usable; apply
 * then acts on the running game and returns false when what it needs is absent. Resource rewards
 * send both the delivered goods and their experience through getUnits, so the two agree on the
 * scaled amount. The rewards bound to a building class pick their targets through buildingsOf,
 * where a null class means every building.
 */
#include "game/quests/RewardsGoods.h"

#include "game/eco/GlobalStock.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/Context.h"
#include "game/instance/GameInstance.h"
#include "game/instance/IGameUi.h"
#include "game/instance/ModifierSet.h"
#include "game/quests/BuildingSelector.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/RewardText.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace game {

namespace {

// Stream formatting drops trailing zeros, so 50.0f reads "50" where std::to_string would give
// "50.000000".
std::string floatText(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string classId(const map::BuildingClass* buildingClass)
{
    return buildingClass ? buildingClass->getId() : std::string();
}

// A class-bound reward acts on buildings of that class; without a class on every building.
bool ofClass(const map::Building* building, const map::BuildingClass* buildingClass)
{
    return !buildingClass || building->getBuildingClass() == buildingClass;
}

// Collects the matches into a vector of its own, so a caller can demolish or change buildings
// without walking the map's list meanwhile. Without a map it is empty: loops over it do nothing,
// and demolition reports false.
std::vector<map::Building*> buildingsOf(GameInstance* game, const map::BuildingClass* buildingClass)
{
    std::vector<map::Building*> result;
    if (!game->getMap()) {
        return result;
    }
    for (map::Building* building : game->getMap()->getBuildings()) {
        if (ofClass(building, buildingClass)) {
            result.push_back(building);
        }
    }
    return result;
}

// An optional class id: absent is every class, present must name one.
bool readOptionalClass(QuestDB_XmlParser& parser, AttributeMap& attributes, const std::string& name,
                       map::BuildingClass*& target)
{
    readAttribute(parser, attributes, target, name);
    // A null target alone is ambiguous: the attribute may be absent or may name an unknown class.
    // Accepting the second case would turn a mistyped id into a reward that hits every building.
    return !hasAttribute(attributes, name) || target != nullptr;
}

} // namespace

bool RewardResource::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    std::string id;
    readAttribute(attributes, id, "resource", true);
    m_resource = eco::Resource::findByName(id);
    readAttribute(attributes, m_amount, "amount", true);
    return m_resource && m_amount > 0.0f;
}

std::string RewardResource::describe() const
{
    return getTypeName() + ": " + floatText(m_amount) + "x " + (m_resource ? m_resource->getId() : "");
}

int RewardResource::getUnits(GameInstance* game) const
{
    const float factor =
        game->getModifiers() ? game->getModifiers()->getQuestRewardsFactor(m_resource) : 1.0f;
    // Adding 0.5 before the cast rounds to the nearest unit: 10 at a factor of 1.25 is 12.5 and
    // gives 13, while 0.4 at a factor of 1 gives 0.
    return static_cast<int>(m_amount * factor + 0.5f);
}

bool RewardResource::apply(GameInstance* game)
{
    const int units = getUnits(game);
    eco::Stock* stock = game->getGlobalStock() ? game->getGlobalStock()->getStock(m_resource) : nullptr;
    if (!stock) {
        return false;
    }
    stock->addUnclamped(static_cast<float>(units));
    // Listeners hear of the reward only once the goods are in the stock, and not at all when there
    // was no stock to take them.
    game->notifyRewardGiven(this);
    return true;
}

bool RewardResource::applyToContext(Context* context)
{
    eco::Stock* stock = context ? context->getStock(m_resource) : nullptr;
    if (!stock) {
        return false;
    }
    // No factor, rounding or listener call here: an amount of 2.5 is passed on as 2.5, where apply
    // would add 3 at a factor of 1.
    stock->add(m_amount);
    return true;
}

std::uint64_t RewardResource::getExperience(GameInstance* game) const
{
    const eco::PriceEntry* entry =
        game->getPriceList() ? game->getPriceList()->findEntry(m_resource) : nullptr;
    const float value = entry ? entry->value : 0.0f;
    // Experience is price value × delivered units × 5: a value of 2 and 10 units give 100. A
    // resource without a price entry is worth 0.
    const float experience = value * static_cast<float>(getUnits(game)) * 5.0f;
    // Converting a negative float to an unsigned type is undefined, so anything not above 0
    // becomes 0 before the cast.
    return experience > 0.0f ? static_cast<std::uint64_t>(experience) : 0;
}

bool RewardXp::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    int points = 0;
    readAttribute(attributes, points, "value", true);
    m_points = points;
    readAttribute(attributes, m_message, "message");
    return m_points > 0;
}

std::string RewardXp::describe() const
{
    return getTypeName() + ": " + std::to_string(m_points);
}

bool RewardXp::apply(GameInstance* game)
{
    // parse accepts only points above 0, so the cast to unsigned cannot wrap.
    game->addExperience(static_cast<std::uint64_t>(m_points), 2, this, m_message);
    return true;
}

bool RewardDestructBuilding::parse(QuestDB_XmlParser& parser, AttributeMap& attributes)
{
    readAttribute(parser, attributes, m_class, "type", true);
    readAttribute(attributes, m_reason, "reason");
    // Covers both a missing reason and one that is present but empty.
    if (m_reason.empty()) {
        m_reason = "disaster";
    }
    readAttribute(attributes, m_count, "count", false, 1);
    return m_class != nullptr && m_count >= 1;
}

std::string RewardDestructBuilding::describe() const
{
    return getTypeName() + ": " + classId(m_class);
}

bool RewardDestructBuilding::apply(GameInstance* game)
{
    for (int i = 0; i < m_count; ++i) {
        // The candidates are gathered anew each round, because the previous demolition may have
        // changed the map's buildings. Buildings demolished in earlier rounds stay so when a later
        // round finds none and returns false.
        const std::vector<map::Building*> candidates = buildingsOf(game, m_class);
        if (candidates.empty()) {
            return false;
        }
        size_t index = 0;
        // A single candidate needs no draw, so the random source does not advance for it.
        if (candidates.size() > 1) {
            const std::uint32_t r = map::nextRandomUInt32();
            const double scaled =
                static_cast<double>(r) / 4294967295.0 * static_cast<double>(candidates.size());
            // The divisor is the largest 32-bit value, so the quotient can be exactly 1. With 4
            // candidates a draw of 2147483648 gives index 2, but 4294967295 scales to 4, one past
            // the end, and is brought back to 3.
            index = std::min(static_cast<size_t>(scaled), candidates.size() - 1);
        }
        candidates[index]->demolish(m_reason);
    }
    return true;
}

bool RewardSetDurability::parse(QuestDB_XmlParser& parser, AttributeMap& attributes)
{
    // A missing value must not pass as 0, which would wear the buildings down completely.
    if (!hasValue(attributes, "value")) {
        return false;
    }
    float percent = 0.0f;
    readAttribute(attributes, percent, "value", true);
    // The data gives percent, the field holds a fraction from 0 to 1: 75 becomes 0.75 and 150
    // becomes 1.
    m_durability = std::clamp(percent / 100.0f, 0.0f, 1.0f);
    return readOptionalClass(parser, attributes, "type", m_class);
}

std::string RewardSetDurability::describe() const
{
    return getTypeName() + ": " + classId(m_class) + " = " + floatText(m_durability);
}

bool RewardSetDurability::apply(GameInstance* game)
{
    for (map::Building* building : buildingsOf(game, m_class)) {
        const float current = building->getDurability();
        // Only the difference is applied, in whichever direction is needed: for a target of 0.75,
        // a building at 0.5 is repaired by 0.25 and one at 1.0 decays by 0.25. At equality the
        // decay is 0.
        if (m_durability > current) {
            building->repair(m_durability - current, "other");
        } else {
            building->decay(current - m_durability);
        }
    }
    return true;
}

bool RewardSetResourceSlots::parse(QuestDB_XmlParser& parser, AttributeMap& attributes)
{
    if (!hasValue(attributes, "value")) {
        return false;
    }
    readAttribute(attributes, m_amount, "value", true);
    // A negative amount counts as 0 and so empties the slots.
    m_amount = std::max(m_amount, 0.0f);
    if (hasAttribute(attributes, "resource")) {
        std::string id;
        readAttribute(attributes, id, "resource");
        m_resource = eco::Resource::findByName(id);
        // An absent resource means slots of any resource; a named but unknown one rejects the
        // reward, since null would otherwise widen it to all of them.
        if (!m_resource) {
            return false;
        }
    }
    return readOptionalClass(parser, attributes, "building", m_class);
}

std::string RewardSetResourceSlots::describe() const
{
    return getTypeName() + ": " + classId(m_class) + " " + (m_resource ? m_resource->getName() : "") + " = " +
           floatText(m_amount);
}

bool RewardSetResourceSlots::apply(GameInstance* game)
{
    for (map::Building* building : buildingsOf(game, m_class)) {
        for (map::ResourceSlot* slot : building->getResourceSlots()) {
            eco::Stock* stock = slot->getStock();
            // Slots without a stock are skipped. The amount replaces the slot's content rather
            // than adding to it, so applying the reward twice has the same effect as once.
            if (stock && (!m_resource || stock->getResource() == m_resource)) {
                stock->setClamped(m_amount);
            }
        }
    }
    return true;
}

bool RewardCenterToBuilding::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    readAttribute(attributes, m_target, "target", true);
    readAttribute(attributes, m_duration, "zoom");
    return !m_target.empty();
}

std::string RewardCenterToBuilding::describe() const
{
    return getTypeName() + ": " + m_target;
}

bool RewardCenterToBuilding::apply(GameInstance* game)
{
    map::Building* building =
        game->getMap() ? BuildingSelector::firstMatching(m_target, game->getMap()->getBuildings()) : nullptr;
    // Without a game UI there is no view to move, which counts as failure just like a target that
    // matches no building.
    if (!building || !game->getGameUi()) {
        return false;
    }
    game->getGameUi()->centerOn(building, m_duration);
    return true;
}

bool RewardAllowBuildingUpgrade::parse(QuestDB_XmlParser& parser, AttributeMap& attributes)
{
    readAttribute(parser, attributes, m_class, "upgrade");
    // The class is not checked here, so a reward without one still loads and its apply returns
    // false.
    return true;
}

std::string RewardAllowBuildingUpgrade::describe() const
{
    return getTypeName() + ": " + classId(m_class);
}

bool RewardAllowBuildingUpgrade::apply(GameInstance* game)
{
    if (!m_class) {
        return false;
    }
    game->allowUpgrade(m_class);
    return true;
}

} // namespace game
