/*
 * Reads, describes and carries out rewards that change the state of a running game: quests, keys,
 * flags, modifiers, merchant, season, theme and weather. parse turns the element's attributes into
 * members and looks up resources, groups, seasons and themes right away, so those must be loaded
 * before the quests are read; a false return refuses the reward. apply later works from these
 * members and relies on the checks parse made. Modifier values and prices are written in percent
 * and divided by 100 on apply, so 125 becomes 1.25.
 */
#include "game/quests/RewardsGameState.h"

#include "game/eco/Merchant.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/Season.h"
#include "game/instance/Theme.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/quests/RewardText.h"

#include <cctype>

namespace game {

namespace {

// Serves describe only; a number outside the enum gives an empty text.
const char* questStateName(int state)
{
    switch (state) {
    case QuestTracker::Pending:
        return "pending";
    case QuestTracker::InProgress:
        return "in progress";
    case QuestTracker::Successful:
        return "successful";
    case QuestTracker::Failed:
        return "failed";
    default:
        return "";
    }
}

// "available" 2, "unavailable" 1, "disabled" 3; 0 for any other text.
int merchantStateFromText(const std::string& text)
{
    // The match is exact, case included. The 0 for other text makes RewardSetMerchantState::parse
    // refuse the element.
    if (text == "available") {
        return 2;
    }
    if (text == "unavailable") {
        return 1;
    }
    if (text == "disabled") {
        return 3;
    }
    return 0;
}

// Reads "buy", "sell" and "tag" of the price rewards; false when neither price is given.
bool readPriceChange(AttributeMap& attributes, int& buy, int& sell, std::string& tag)
{
    // What counts is that the attribute is written, not its number: buy="0" is accepted here
    // although addPriceModifiers then adds nothing for it.
    const bool hasBuy = hasAttribute(attributes, "buy");
    const bool hasSell = hasAttribute(attributes, "sell");
    // -1 stands for a price that was not given, which addPriceModifiers skips.
    readAttribute(attributes, buy, "buy", false, -1);
    readAttribute(attributes, sell, "sell", false, -1);
    readAttribute(attributes, tag, "tag", false, "map");
    return hasBuy || hasSell;
}

// With buy 90 and sell -1, only buyPrefix + id is added, with factor 0.9. Zero is skipped like a
// negative number, so a price cannot be brought to nothing this way. The cast comes before the
// division because 90 / 100 in integers would be 0.
void addPriceModifiers(GameInstance* game, const std::string& buyPrefix, const std::string& sellPrefix,
                       const std::string& id, int buy, int sell, const std::string& tag)
{
    if (buy > 0) {
        game->addModifier(static_cast<float>(buy) / 100.0f, buyPrefix + id, tag);
    }
    if (sell > 0) {
        game->addModifier(static_cast<float>(sell) / 100.0f, sellPrefix + id, tag);
    }
}

// Gives for example "type: name[map] buy=90 sell=-1", where -1 marks a price left alone.
std::string describePrice(const std::string& type, const std::string& name, const std::string& tag, int buy,
                          int sell)
{
    std::string text = type + ": " + name;
    if (!tag.empty()) {
        text += "[" + tag + "]";
    }
    return text + " buy=" + std::to_string(buy) + " sell=" + std::to_string(sell);
}

} // namespace

bool RewardSetQuestState::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    if (!hasValue(attributes, "id") || !hasValue(attributes, "state")) {
        return false;
    }
    readAttribute(attributes, m_questId, "id", true);
    std::string state;
    readAttribute(attributes, state, "state", true);
    // Only the two final states can be set; any other text, "pending" included, refuses the
    // reward.
    if (state == "successful") {
        m_state = QuestTracker::Successful;
    } else if (state == "failed") {
        m_state = QuestTracker::Failed;
    } else {
        return false;
    }
    return true;
}

std::string RewardSetQuestState::describe() const
{
    return getTypeName() + ": " + m_questId + " = " + questStateName(m_state);
}

bool RewardSetQuestState::apply(GameInstance* game)
{
    QuestTracker* tracker =
        game && game->getQuestHandler() ? game->getQuestHandler()->findActive(m_questId) : nullptr;
    // Only a quest in progress is moved, and only to an outcome that cannot be lost again. If some
    // objective is revocable, "successful" does nothing, while "failed" still works as long as no
    // fail condition is revocable.
    if (tracker && tracker->getState() == QuestTracker::InProgress && !tracker->isRevocable(m_state)) {
        tracker->setState(m_state);
    }
    return false;
}

// The id is not looked up here, so a misspelt one shows only when apply finds no quest and returns
// false.
bool RewardStartQuest::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    if (!hasValue(attributes, "id")) {
        return false;
    }
    readAttribute(attributes, m_questId, "id", true);
    return true;
}

std::string RewardStartQuest::describe() const
{
    return getTypeName() + ": " + m_questId;
}

bool RewardStartQuest::apply(GameInstance* game)
{
    QuestHandler* handler = game ? game->getQuestHandler() : nullptr;
    if (!handler || !handler->getDatabase()) {
        return false;
    }
    Quest* quest = handler->getDatabase()->findQuest(m_questId);
    if (!quest) {
        return false;
    }
    QuestTracker* tracker = handler->startQuest(quest);
    if (!tracker) {
        return false;
    }
    // begin decides whether the quest starts at once or first waits for its start conditions and
    // start delay.
    tracker->begin();
    return true;
}

// The three key rewards that follow add their own apply and act on this m_key.
bool RewardKey::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    if (!hasValue(attributes, "key")) {
        return false;
    }
    readAttribute(attributes, m_key, "key", true);
    return true;
}

std::string RewardKey::describe() const
{
    return getTypeName() + ": " + m_key;
}

// From here on apply needs a non-null game; only the two quest rewards above accept null.
bool RewardUnlockKey::apply(GameInstance* game)
{
    game->unlockKey(m_key);
    return true;
}

// Sets the same switch as RewardDisallowKey with the opposite value, so the one applied last
// stands.
bool RewardAllowKey::apply(GameInstance* game)
{
    game->setKeyAllowed(m_key, true);
    return true;
}

bool RewardDisallowKey::apply(GameInstance* game)
{
    game->setKeyAllowed(m_key, false);
    return true;
}

bool RewardSetFlag::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    readAttribute(attributes, m_key, "key");
    readAttribute(attributes, m_value, "value");
    return true;
}

std::string RewardSetFlag::describe() const
{
    return getTypeName() + ": " + m_key + " = " + (m_value ? "1" : "0");
}

bool RewardSetFlag::apply(GameInstance* game)
{
    // Indexing creates a missing flag as false. Setting an unknown flag to false therefore stores
    // it without a notification, while setting it to true notifies. Applying the reward again
    // changes nothing and stays silent.
    bool& stored = game->getQuestFlags()[m_key];
    if (stored != m_value) {
        // Stored before the notification, so that whoever reacts to it already reads the new
        // value.
        stored = m_value;
        game->notifyQuestFlagChanged(m_key, m_value);
    }
    return true;
}

bool RewardSetModifier::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    if (!hasValue(attributes, "name") || !hasValue(attributes, "tag") || !hasValue(attributes, "value")) {
        return false;
    }
    readAttribute(attributes, m_name, "name", true);
    std::string tag;
    readAttribute(attributes, tag, "tag", true);
    // Only the first word names the source.
    size_t end = 0;
    // The cast matters because isspace is undefined for negative char values, which non-ASCII text
    // can produce. "event winter" is cut to "event"; a tag that starts with a space becomes empty.
    while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end]))) {
        ++end;
    }
    m_tag = tag.substr(0, end);
    readAttribute(attributes, m_value, "value", true);
    return true;
}

std::string RewardSetModifier::describe() const
{
    std::string text = getTypeName() + ": " + m_name;
    if (!m_tag.empty()) {
        text += "[" + m_tag + "]";
    }
    return text + " = " + std::to_string(m_value);
}

bool RewardSetModifier::apply(GameInstance* game)
{
    // A value of 80 is added as factor 0.8 under the shortened tag. RewardRemoveModifierByTag
    // keeps its own tag uncut, so it has to be given that first word alone.
    game->addModifier(static_cast<float>(m_value) / 100.0f, m_name, m_tag);
    return true;
}

bool RewardRemoveModifierByTag::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    if (!hasValue(attributes, "tag")) {
        return false;
    }
    readAttribute(attributes, m_tag, "tag", true);
    return true;
}

std::string RewardRemoveModifierByTag::describe() const
{
    return getTypeName() + ": " + m_tag;
}

bool RewardRemoveModifierByTag::apply(GameInstance* game)
{
    // A game without a modifier set has nothing to remove, which still counts as done.
    if (game->getModifiers()) {
        game->getModifiers()->removeByTag(m_tag);
    }
    return true;
}

bool RewardSetMerchantState::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    std::string state;
    readAttribute(attributes, state, "state", true);
    m_state = merchantStateFromText(state);
    if (m_state == 0) {
        return false;
    }
    readAttribute(attributes, m_timeout, "timeout");
    // Written as a negated comparison so that NaN ends up as 0 too, which "<= 0" would let
    // through. 0 means that no timeout is set.
    if (!(m_timeout > 0.0f)) {
        m_timeout = 0.0f;
    }
    return true;
}

std::string RewardSetMerchantState::describe() const
{
    // Must be kept in step with the numbers in merchantStateFromText.
    const char* name = m_state == 1   ? "unavailable"
                       : m_state == 2 ? "available"
                       : m_state == 3 ? "disabled"
                                      : "?";
    return getTypeName() + ": " + name;
}

bool RewardSetMerchantState::apply(GameInstance* game)
{
    eco::Merchant* merchant = game->getMerchant();
    if (!merchant) {
        return true;
    }
    merchant->setState(m_state);
    // The times come after setState, so they stand whatever that call does to them. Remaining and
    // duration get the same value, which makes a full countdown; without a timeout both are left
    // alone.
    if (m_timeout > 0.0f) {
        merchant->setRemaining(m_timeout);
        merchant->setDuration(m_timeout);
    }
    return true;
}

bool RewardMerchantResourceModifier::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    std::string id;
    readAttribute(attributes, id, "resource", true);
    // The attribute holds the resource's name, while apply builds the modifier name from its id.
    m_resource = eco::Resource::findByName(id);
    if (!m_resource) {
        return false;
    }
    return readPriceChange(attributes, m_buy, m_sell, m_tag);
}

std::string RewardMerchantResourceModifier::describe() const
{
    return describePrice(getTypeName(), m_resource ? m_resource->getName() : "", m_tag, m_buy, m_sell);
}

bool RewardMerchantResourceModifier::apply(GameInstance* game)
{
    addPriceModifiers(game, "mod_merchant_buy_resource_", "mod_merchant_sell_resource_", m_resource->getId(),
                      m_buy, m_sell, m_tag);
    return true;
}

bool RewardMerchantResourceGroupModifier::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    std::string name;
    readAttribute(attributes, name, "name", true);
    const auto& groups = eco::ResourceGroup::getRegistry();
    const auto it = groups.find(name);
    // The end check has to precede the access to it->second; a name registered with a null group
    // is refused as well, so apply can use m_group directly.
    if (name.empty() || it == groups.end() || !it->second) {
        return false;
    }
    m_group = it->second;
    return readPriceChange(attributes, m_buy, m_sell, m_tag);
}

std::string RewardMerchantResourceGroupModifier::describe() const
{
    return describePrice(getTypeName(), m_group ? m_group->getId() : "", m_tag, m_buy, m_sell);
}

bool RewardMerchantResourceGroupModifier::apply(GameInstance* game)
{
    addPriceModifiers(game, "mod_merchant_buy_resource_group_", "mod_merchant_sell_resource_group_",
                      m_group->getId(), m_buy, m_sell, m_tag);
    return true;
}

bool RewardMerchantResourceLock::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    std::string id;
    readAttribute(attributes, id, "resource", true);
    m_resource = eco::Resource::findByName(id);
    // The lock attribute must be written out, so leaving it off refuses the reward instead of
    // picking a side.
    if (!m_resource || !hasValue(attributes, "lock")) {
        return false;
    }
    readAttribute(attributes, m_lock, "lock", true);
    return true;
}

std::string RewardMerchantResourceLock::describe() const
{
    return getTypeName() + ": " + (m_resource ? m_resource->getName() : "") + " lock=" + (m_lock ? "1" : "0");
}

bool RewardMerchantResourceLock::apply(GameInstance* game)
{
    // The key stands for the lock itself: lock=1 marks it as allowed, lock=0 as not allowed.
    game->setKeyAllowed("mod_merchant_lock_resource_" + m_resource->getId(), m_lock);
    return true;
}

bool RewardSetSeason::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    std::string id;
    readAttribute(attributes, id, "season", true);
    if (id.empty()) {
        return false;
    }
    // "none" is a valid choice stored as null, and apply passes that null to setSeason. An unknown
    // id also ends as null but is refused below.
    if (id == "none") {
        m_season = nullptr;
        return true;
    }
    m_season = Season::getById(id);
    return m_season != nullptr;
}

std::string RewardSetSeason::describe() const
{
    return getTypeName() + ": " + (m_season ? m_season->getId() : "");
}

bool RewardSetSeason::apply(GameInstance* game)
{
    game->setSeason(m_season);
    return true;
}

bool RewardSwitchTheme::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    std::string id;
    readAttribute(attributes, id, "theme", true);
    // There is no "none" for themes: an empty or unknown id refuses the reward.
    m_theme = id.empty() ? nullptr : Theme::getById(id);
    return m_theme != nullptr;
}

std::string RewardSwitchTheme::describe() const
{
    return getTypeName() + ": " + (m_theme ? m_theme->getId() : "");
}

bool RewardSwitchTheme::apply(GameInstance* game)
{
    game->setTheme(m_theme);
    return true;
}

} // namespace game

namespace varnholt {

bool RewardWeatherSetIntensity::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    // Only the type is required, and its text is not checked against a list.
    if (!game::hasValue(attributes, "type")) {
        return false;
    }
    game::readAttribute(attributes, m_type, "type", true);
    game::readAttribute(attributes, m_intensity, "intensity");
    return true;
}

bool RewardWeatherSetIntensity::apply(game::GameInstance* game)
{
    // The type becomes part of the property name, so "rain" would set "weather_rain_intensity"; a
    // misspelt type sets a different property without an error.
    game->setProperty("weather_" + m_type + "_intensity", m_intensity);
    return true;
}

} // namespace varnholt
