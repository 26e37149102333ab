/*
 * Turns the attributes of quest reward elements into fields and later carries the rewards out on
 * the running game. Each reward works in two steps: parse fills the fields and returns false to
 * refuse the element, then apply acts on them. The bandit rewards reach their event through
 * findBanditEvent and do nothing without one. Only RewardLoadGame can report failure from apply;
 * the others return true even when they had nothing to act on. The scene factory is the one piece
 * of state shared beyond a single reward, and it has to be installed before RewardLoadGame is
 * applied.
 */
#include "game/quests/ProductRewards.h"

#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/TownEvents.h"
#include "framework/core/Properties.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ProductServices.h"
#include "game/instance/ProfileProperties.h"
#include "game/instance/Scenario.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/BuildingSelector.h"
#include "game/quests/ProductQuestSupport.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"

namespace varnholt {

namespace {

RewardLoadGame::SceneFactory& sceneFactory()
{
    // Built on the first call, so setSceneFactory can run at any time, even during static
    // initialisation. Until then it holds an empty function, which RewardLoadGame::apply tests
    // for.
    static RewardLoadGame::SceneFactory factory;
    return factory;
}

// A present, non-empty attribute as a whole number.
void readWhole(const game::AttributeMap& attributes, const char* name, int& out)
{
    const auto found = attributes.find(name);
    // A missing or empty attribute leaves the field alone, so its default survives: count="" keeps
    // a count of 1.
    if (found != attributes.end() && !found->second.empty()) {
        out = game::parseIntText(found->second);
    }
}

std::string text(const game::AttributeMap& attributes, const char* name)
{
    return game::readAttribute(attributes, name, "");
}

} // namespace

BanditEvent* findBanditEvent(game::GameInstance* game)
{
    if (!game) {
        return nullptr;
    }
    // The first bandit event in the game's list is used; later ones are not looked at.
    for (game::GameEvent* event : game->getGameEvents()) {
        if (auto* bandits = dynamic_cast<BanditEvent*>(event)) {
            return bandits;
        }
    }
    return nullptr;
}

// ---- start-fire ----

bool RewardBurn::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    target = text(attributes, "target");
    readWhole(attributes, "amount", amount);
    // The comparison is exact, so a missing state or any other spelling, such as "Burning", gives
    // false.
    burning = text(attributes, "state") == "burning";
    return true;
}

std::string RewardBurn::describe() const
{
    return getTypeName() + ": " + std::to_string(amount) + " x " + (target.empty() ? "any" : target) +
           (burning ? ", burning" : "");
}

bool RewardBurn::apply(game::GameInstance* game)
{
    // The cast gives null for a null game as well as for another kind of game, so one test covers
    // both.
    if (auto* product = dynamic_cast<VarnholtGameInstance*>(game)) {
        product->setBuildingsOnFire(target, amount, burning);
    }
    return true;
}

// ---- extinguish-fire ----

bool RewardExtinguishFire::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    target = text(attributes, "target");
    reason = text(attributes, "reason");
    if (reason.empty()) {
        reason = "quest";
    }
    float value = 100.0f;
    game::readAttribute(attributes, value, "value", false, 100.0f);
    // The attribute is a percentage: value="50" becomes a strength of 0.5, and the default of 100
    // becomes 1.0.
    strength = value / 100.0f;
    return true;
}

std::string RewardExtinguishFire::describe() const
{
    return getTypeName() + ": " + (target.empty() ? "any" : target) + ", " + reason;
}

bool RewardExtinguishFire::apply(game::GameInstance* game)
{
    for (game::map::Building* building :
         game::BuildingSelector::selectMatching(target, game ? game->getMap() : nullptr)) {
        // Selected buildings without an active fire are passed over, so a broad target does no
        // harm to the rest.
        if (FireAction* fire = FireAction::findActive(building)) {
            fire->extinguish(strength, reason);
        }
    }
    return true;
}

// ---- start-plague ----

bool RewardGetSick::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    target = text(attributes, "target");
    const std::string count = text(attributes, "amount");
    // An empty attribute counts as absent, so target="" with amount="3" is accepted. With a target
    // alone, amount keeps its default of 1 and is still handed on by apply.
    if (!target.empty() && !count.empty()) {
        return false;
    }
    readWhole(attributes, "amount", amount);
    return true;
}

std::string RewardGetSick::describe() const
{
    return getTypeName() + ": " + (target.empty() ? std::to_string(amount) : target);
}

bool RewardGetSick::apply(game::GameInstance* game)
{
    if (auto* product = dynamic_cast<VarnholtGameInstance*>(game)) {
        product->makeWorkersSick(target, amount);
    }
    return true;
}

// ---- cure-plague ----

bool RewardCureSick::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    reason = text(attributes, "reason");
    if (reason.empty()) {
        reason = "quest";
    }
    // Zero stands for no limit. A negative number acts the same, because apply and describe only
    // test for amount > 0.
    amount = game::readAttribute(attributes, "amount", 0);
    return true;
}

std::string RewardCureSick::describe() const
{
    return getTypeName() + ": " + (amount > 0 ? std::to_string(amount) : std::string("all")) + ", " + reason;
}

bool RewardCureSick::apply(game::GameInstance* game)
{
    if (!game || !game->getMap()) {
        return true;
    }
    int cured = 0;
    // The loop walks its own copy of the list, so its iterators stay valid even if curing changes
    // the map's list of units.
    const std::vector<game::map::Unit*> units = game->getMap()->getUnits();
    for (game::map::Unit* unit : units) {
        BasicTownieController* controller = findTownieController(game, unit);
        // Healthy units are skipped before the count, so amount limits cures and not units
        // visited. With amount 2 and units healthy, ill, ill, ill, the second and third are cured
        // and the loop stops before the fourth.
        if (!controller || controller->getIllnessStage() == BasicTownieController::Healthy) {
            continue;
        }
        // Curing tells the game instance's listeners and the achievement sink itself.
        controller->cure(unit, reason);
        ++cured;
        if (amount > 0 && cured >= amount) {
            break;
        }
    }
    return true;
}

// ---- spawn-bandit-camp ----

bool RewardSpawnBanditCamps::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    readWhole(attributes, "count", count);
    upgradeLevel = game::readAttribute(attributes, "upgrade_level", 0);
    return true;
}

std::string RewardSpawnBanditCamps::describe() const
{
    return getTypeName() + ": " + std::to_string(count) + " at level " + std::to_string(upgradeLevel);
}

bool RewardSpawnBanditCamps::apply(game::GameInstance* game)
{
    if (BanditEvent* bandits = findBanditEvent(game)) {
        bandits->spawnCamps(count, upgradeLevel);
    }
    return true;
}

// ---- bandit-attack ----

bool RewardSpawnBandits::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    readWhole(attributes, "count", count);
    const std::string intent = text(attributes, "intention");
    // No intention leaves the field at 0, while an unknown word refuses the whole reward.
    if (!intent.empty()) {
        if (intent == "lay_fire") {
            intention = 1;
        } else if (intent == "steal") {
            intention = 2;
        } else if (intent == "blow_up") {
            intention = 3;
        } else {
            return false;
        }
    }
    const std::string resourceId = text(attributes, "resource");
    if (!resourceId.empty()) {
        // The name is resolved while the quests are read, so an unknown resource refuses the
        // reward here and apply needs no lookup of its own.
        resource = game::eco::Resource::findByName(resourceId);
        if (!resource) {
            return false;
        }
    }
    const std::string loot = text(attributes, "amount");
    if (!loot.empty()) {
        amount = game::parseIntText(loot);
        // A given amount has to be positive, so "0" is refused. The field is therefore 0 only when
        // the attribute was absent or empty.
        if (amount <= 0) {
            return false;
        }
    }
    const std::string from = text(attributes, "source");
    // A missing source means the same as "any".
    if (from.empty() || from == "any") {
        source = BanditEvent::SourceAny;
    } else if (from == "camp") {
        source = BanditEvent::SourceCamp;
    } else if (from == "outside") {
        source = BanditEvent::SourceOutside;
    } else {
        return false;
    }
    target = text(attributes, "target");
    return true;
}

std::string RewardSpawnBandits::describe() const
{
    return getTypeName() + ": " + std::to_string(count) + " from " + std::to_string(source) + ", intention " +
           std::to_string(intention);
}

bool RewardSpawnBandits::apply(game::GameInstance* game)
{
    if (BanditEvent* bandits = findBanditEvent(game)) {
        bandits->spawnBandits(source, count, intention, resource, amount, target);
    }
    return true;
}

// ---- enable-bandits ----

bool RewardSetSpawnBandits::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    // Unlike the source of RewardSpawnBandits, this attribute is required: a missing or empty one
    // matches no branch and the reward is refused.
    const std::string enable = text(attributes, "enable");
    if (enable == "false") {
        spawnMode = 0;
    } else if (enable == "camp") {
        spawnMode = BanditEvent::SourceCamp;
    } else if (enable == "outside") {
        spawnMode = BanditEvent::SourceOutside;
    } else if (enable == "any") {
        spawnMode = BanditEvent::SourceAny;
    } else {
        return false;
    }
    return true;
}

std::string RewardSetSpawnBandits::describe() const
{
    return getTypeName() + ": " + std::to_string(spawnMode);
}

bool RewardSetSpawnBandits::apply(game::GameInstance* game)
{
    if (BanditEvent* bandits = findBanditEvent(game)) {
        // The mode is stored in the event itself, so it stays in force after the reward until
        // something else writes it.
        bandits->spawnMode = static_cast<std::uint32_t>(spawnMode);
    }
    return true;
}

// ---- tutorial-finished ----

bool RewardTutorialFinished::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    const std::string type = text(attributes, "type");
    // Another type is not refused. It becomes KindNone, for which apply writes no flag.
    kind = type == "normal" ? KindNormal : type == "military" ? KindMilitary : KindNone;
    return true;
}

std::string RewardTutorialFinished::describe() const
{
    return getTypeName() + ": " +
           (kind == KindNormal     ? "normal"
            : kind == KindMilitary ? "military"
                                   : "none");
}

bool RewardTutorialFinished::apply(game::GameInstance*)
{
    if (kind == KindNormal) {
        game::getProfileProperties().set("finishedTutorial", true);
    } else if (kind == KindMilitary) {
        game::getProfileProperties().set("finishedMilitaryTutorial", true);
    }
    return true;
}

// ---- load-next ----

void RewardLoadGame::setSceneFactory(SceneFactory factory)
{
    // Replaces the factory for every RewardLoadGame; passing an empty function makes their apply
    // return false again.
    sceneFactory() = std::move(factory);
}

bool RewardLoadGame::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    scenarioId = text(attributes, "scenario");
    return !scenarioId.empty();
}

std::string RewardLoadGame::describe() const
{
    return getTypeName() + ": " + scenarioId;
}

bool RewardLoadGame::apply(game::GameInstance* game)
{
    // The scenario is looked up before anything is saved, so an unknown id returns with the game
    // and the profile untouched.
    const std::shared_ptr<game::Scenario> scenario = game::Scenario::find(scenarioId);
    if (!scenario) {
        return false;
    }
    if (game) {
        // Both saving steps come before the factory runs, because the factory queues the change to
        // the next scene. They have also taken place when a missing factory makes this return
        // false.
        game->prepareSave();
    }
    savePlayerProfile();
    if (!sceneFactory()) {
        return false;
    }
    glimmerix::Properties carried;
    if (game) {
        for (const char* key : {"fastforward", "map.playtime", "map.realtime", "map.uuid", "military"}) {
            // Only keys the game has are copied, so an absent one stays absent in the next game
            // and does not turn into an empty text. The values travel as strings.
            if (game->getProperties().contains(key)) {
                carried.set(key, game->getProperties().getString(key));
            }
        }
    }
    return sceneFactory()(scenario, carried);
}

} // namespace varnholt
