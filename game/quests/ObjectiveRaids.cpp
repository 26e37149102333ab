/*
 * Counts raid outcomes for quest objectives. One tracker class serves both directions: a flag set
 * by the objective says whether successful or defeated raids count, and a second flag adds
 * interceptions. Raid events from the game pass through filters on side and target, raise the
 * count and then re-evaluate the state. The count cannot be rebuilt from the town, so it is saved;
 * start sets it to zero, and load therefore has to come after start.
 */
#include "game/quests/ObjectiveRaids.h"

#include "content/townsfolk/RaidParty.h"
#include "framework/l10n/Localization.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/BuildingSelector.h"
#include "game/quests/ProductQuestSupport.h"
#include "platform/chunks/DataChunk.h"

namespace varnholt {

namespace {

bool isSide(const RaidParty* party, const char* side)
{
    // A raid without a party belongs to no side, so it fails the test instead of being
    // dereferenced.
    return party && party->side == side;
}

} // namespace

bool ObjectiveRaidBase::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    parseCommon(attributes);
    m_target = game::readAttribute(attributes, "target", "");
    m_count = game::readAttribute(attributes, "count", 1);
    return true;
}

void ObjectiveRaidSuccess::getDefaultDescription(std::string& out) const
{
    out = qvutil::Localization::getText("T_STATISTICS_MENU_QUESTS_OBJECTIVE_RAID_SUCCESSFUL");
}

std::unique_ptr<game::ObjectiveTracker> ObjectiveRaidSuccess::createTracker(game::QuestTracker* owner)
{
    return std::make_unique<ObjectiveRaidTracker>(owner, this, true, false);
}

bool ObjectiveRaidDefeated::parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes)
{
    ObjectiveRaidBase::parse(parser, attributes);
    m_includingInterceptions = game::readAttribute(attributes, "including-interceptions", true);
    return true;
}

void ObjectiveRaidDefeated::getDefaultDescription(std::string& out) const
{
    out = qvutil::Localization::getText("T_STATISTICS_MENU_QUESTS_OBJECTIVE_RAID_DEFEATED");
}

std::unique_ptr<game::ObjectiveTracker> ObjectiveRaidDefeated::createTracker(game::QuestTracker* owner)
{
    return std::make_unique<ObjectiveRaidTracker>(owner, this, false, m_includingInterceptions);
}

void ObjectiveRaidTracker::start(game::GameInstance* game)
{
    ObjectiveTracker::start(game);
    // Copied before the listener is added, so the first raid reported already meets the right
    // filter.
    m_target = getTypedObjective()->getTarget();
    m_raids = 0;
    if (auto* product = dynamic_cast<VarnholtGameInstance*>(game)) {
        product->addListener(static_cast<RaidListener*>(this));
    }
    evaluate();
}

void ObjectiveRaidTracker::unregister()
{
    if (auto* product = dynamic_cast<VarnholtGameInstance*>(m_game)) {
        product->removeListener(static_cast<RaidListener*>(this));
    }
}

float ObjectiveRaidTracker::getProgress() const
{
    // Not capped, since raids go on counting after the goal: 3 raids with 2 wanted give 1.5.
    return static_cast<float>(m_raids) / static_cast<float>(getTypedObjective()->getCount());
}

bool ObjectiveRaidTracker::save(game::DataChunk& chunk)
{
    // load reads the same two fields in this order and with these widths.
    chunk.write32(m_raids);
    chunk.write8(static_cast<std::uint8_t>(m_countSucceeded ? 1 : 0));
    return true;
}

bool ObjectiveRaidTracker::load(game::DataChunk& chunk)
{
    std::uint8_t succeeded = m_countSucceeded ? 1 : 0;
    chunk.read32(m_raids);
    chunk.read8(succeeded);
    // The saved direction replaces the one given to the constructor. The interceptions flag is not
    // in the chunk and stays as constructed.
    m_countSucceeded = succeeded != 0;
    evaluate();
    return true;
}

bool ObjectiveRaidTracker::matchesTarget(game::map::Building* building) const
{
    return game::BuildingSelector::matches(m_target, building);
}

void ObjectiveRaidTracker::countRaid(const RaidParty* party, game::map::Building* building)
{
    // With a target the party is not looked at, so it may be null.
    const bool counts = m_target.empty() ? isSide(party, "bandits") : matchesTarget(building);
    if (counts) {
        ++m_raids;
        evaluate();
    }
}

void ObjectiveRaidTracker::onRaidSucceeded(RaidParty* party, game::map::Building* building)
{
    // A duel at a battleground won by the town's side intercepted a raid; tested first.
    if (m_countInterceptions && isOfType(building, "battleground") && isSide(party, "townies")) {
        // The target plays no part here. This has to come before the direction check, because a
        // tracker for defeated raids would leave there and miss the interception.
        ++m_raids;
        evaluate();
        return;
    }
    if (!m_countSucceeded) {
        return;
    }
    // Without a target this excludes bandit camps, and countRaid then still demands a bandit
    // party. With one, both places run the same selector.
    const bool eligible =
        m_target.empty() ? !isOfType(building, "building_banditcamp") : matchesTarget(building);
    if (eligible) {
        countRaid(party, building);
    }
}

void ObjectiveRaidTracker::onRaidDefeated(RaidParty* party, game::map::Building* building)
{
    if (!m_countSucceeded) {
        countRaid(party, building);
    }
}

void ObjectiveRaidTracker::evaluate()
{
    setState(m_raids < getTypedObjective()->getCount() ? Unreached : Reached);
}

} // namespace varnholt
