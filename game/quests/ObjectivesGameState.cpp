/*
 * Turns quest attributes into conditions on the state of the game, such as merchant, happiness,
 * season, theme, finished quests, flags, town level and research, and keeps each condition's state
 * up to date. An objective's parse stores what is wanted and returns false to refuse the entry;
 * createTracker then makes the tracker that does the watching. A tracker's start calls the base
 * first, registers as a listener where there is something to hear, and ends with check, which
 * compares the game with the objective and calls setState. The load methods read no saved state
 * but run check again; only the random chance stores a value, its roll.
 */
#include "game/quests/ObjectivesGameState.h"

#include "framework/l10n/Localization.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ResearchHandler.h"
#include "game/instance/Season.h"
#include "game/instance/Theme.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/world/RandomSource.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace game {

namespace {

// The whole text as a number; 0 when anything but a number is written.
float parseStrictFloat(const std::string& text)
{
    std::istringstream in(text);
    float value = 0.0f;
    // The peek refuses anything after the number: "75" gives 75, but "75%" and "75 " give 0.
    // Leading blanks are skipped by the stream and do no harm.
    if (!(in >> value) || in.peek() != std::char_traits<char>::eof()) {
        return 0.0f;
    }
    return value;
}

std::string upper(std::string text)
{
    // The character goes through unsigned char because std::toupper is undefined for negative
    // values, which a plain char can hold for bytes outside ASCII.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

// ---- merchant ----

bool ObjectiveMerchantState::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    std::string state;
    readAttribute(attributes, state, "state");
    // These numbers are compared directly with the merchant's getState in check, so they must stay
    // equal to its values. 0 marks a missing or unknown word, and parse then refuses the
    // objective.
    m_state = state == "available" ? 2 : state == "unavailable" ? 1 : state == "disabled" ? 3 : 0;
    return m_state != 0;
}

std::unique_ptr<ObjectiveTracker> ObjectiveMerchantState::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveMerchantStateTracker>(owner, this);
}

void ObjectiveMerchantStateTracker::start(GameInstance* game)
{
    // The base call comes first because check and unregister work through m_game, which this
    // method does not set itself.
    ObjectiveTracker::start(game);
    if (game && game->getMerchant()) {
        game->getMerchant()->addListener(this);
    }
    check();
}

void ObjectiveMerchantStateTracker::unregister()
{
    // Undoes start under the same conditions, so a tracker that never had a game or a merchant
    // removes nothing. Otherwise the merchant would keep a pointer to a tracker that may be gone.
    if (m_game && m_game->getMerchant()) {
        m_game->getMerchant()->removeListener(this);
    }
}

bool ObjectiveMerchantStateTracker::load(DataChunk&)
{
    // Nothing is read from the chunk, as the state follows from the merchant alone. Reading here
    // without a matching save would shift whatever comes next.
    check();
    return true;
}

void ObjectiveMerchantStateTracker::check()
{
    // Without a game or merchant the result is Unreached. The state also falls back to Unreached
    // when the merchant leaves the wanted state.
    const bool reached = m_game && m_game->getMerchant() &&
                         m_game->getMerchant()->getState() == getTypedObjective()->getWantedState();
    setState(reached ? Reached : Unreached);
}

// ---- happyness ----

bool ObjectiveHappyness::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    const auto value = attributes.find("value");
    if (value == attributes.end() || value->second.empty()) {
        return false;
    }
    // The attribute is a percentage and the member a fraction, so "80" becomes 0.8, the scale
    // measure is compared on.
    m_value = parseStrictFloat(value->second) / 100.0f;
    readAttribute(attributes, m_type, "type");
    // Accepts 0 to 200 percent; "250" becomes 2.5 and is refused.
    return m_value >= 0.0f && m_value <= 2.0f;
}

std::unique_ptr<ObjectiveTracker> ObjectiveHappyness::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveHappynessTracker>(owner, this);
}

void ObjectiveHappyness::getDefaultIcon(std::string& out) const
{
    out = m_type.empty() ? "quest_icon_categories_happiness.png" : "satisfaction_icon_" + m_type + ".png";
}

void ObjectiveHappyness::getDefaultDescription(std::string& out) const
{
    // Back from the fraction to a whole percentage for the text: 0.75 is shown as 75.
    const std::string value = std::to_string(static_cast<int>(m_value * 100.0f));
    if (m_type.empty()) {
        out = qvutil::Localization::getText("T_STATISTICS_MENU_QUESTS_OBJECTIVE_HAPPINESS_02", "VALUE",
                                            value.c_str(), nullptr);
        return;
    }
    // The type is upper-cased to form the key, while getDefaultIcon uses it as written, so the
    // letter case in the quest data matters for the icon name.
    const std::string need =
        qvutil::Localization::getText(("T_GAME_NEED_NAME_" + upper(m_type)).c_str(), nullptr);
    // The arguments are pairs of placeholder and text, closed by nullptr. A new pair goes before
    // the nullptr, which marks the end of the list.
    out = qvutil::Localization::getText("T_STATISTICS_MENU_QUESTS_OBJECTIVE_HAPPINESS", "HAPPINESS",
                                        need.c_str(), "VALUE", value.c_str(), nullptr);
}

void ObjectiveHappynessTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game && game->getEconomy()) {
        game->getEconomy()->addListener(this);
    }
    check();
}

void ObjectiveHappynessTracker::unregister()
{
    if (m_game && m_game->getEconomy()) {
        m_game->getEconomy()->removeListener(this);
    }
}

bool ObjectiveHappynessTracker::load(DataChunk&)
{
    check();
    return true;
}

float ObjectiveHappynessTracker::measure() const
{
    const eco::Economy* economy = m_game ? m_game->getEconomy() : nullptr;
    if (!economy) {
        return 0.0f;
    }
    const std::string& type = getTypedObjective()->getType();
    // An empty type means the overall happiness, any other the satisfaction of that one need.
    // Without an economy the measure is 0, which still satisfies a wanted value of 0.
    return type.empty() ? economy->getHappiness() : economy->getSatisfactionValue(type);
}

float ObjectiveHappynessTracker::getProgress() const
{
    const float value = getTypedObjective()->getValue();
    // A wanted value of 0 cannot be divided by, so progress is then all or nothing, taken from the
    // state. Otherwise it is the ratio, 0.5 measured of 1.0 giving 0.5, and it passes 1 when the
    // town does better than asked.
    if (!(value > 0.0f)) {
        return isReached() ? 1.0f : 0.0f;
    }
    return measure() / value;
}

void ObjectiveHappynessTracker::check()
{
    setState(measure() >= getTypedObjective()->getValue() ? Reached : Unreached);
}

// ---- season ----

bool ObjectiveSeason::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    std::string id;
    readAttribute(attributes, id, "season");
    if (id.empty()) {
        return false;
    }
    if (id == "none") {
        // Here a null season is a valid wish for no season at all. An unknown id also yields null
        // below but makes parse fail, so the two never mix in an accepted objective.
        m_season = nullptr;
        return true;
    }
    m_season = Season::getById(id);
    return m_season != nullptr;
}

std::unique_ptr<ObjectiveTracker> ObjectiveSeason::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveSeasonTracker>(owner, this);
}

void ObjectiveSeasonTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        // The cast names the listener kind, since the game also takes QuestFlagListener.
        // unregister must use the same cast to hand back the same pointer.
        game->addListener(static_cast<GameListener*>(this));
    }
    check();
}

void ObjectiveSeasonTracker::unregister()
{
    if (m_game) {
        m_game->removeListener(static_cast<GameListener*>(this));
    }
}

bool ObjectiveSeasonTracker::load(DataChunk&)
{
    check();
    return true;
}

void ObjectiveSeasonTracker::getDisplayText(std::string& out) const
{
    const Season* season = getTypedObjective()->getSeason();
    // A wanted season of "none" is stored as null and shown as the word "null".
    out = season ? season->getId() : "null";
}

void ObjectiveSeasonTracker::check()
{
    // Seasons are compared by pointer, so a game without a season matches an objective that wants
    // none. The && binds before the ?:, so a missing game gives Unreached.
    setState(m_game && m_game->getSeason() == getTypedObjective()->getSeason() ? Reached : Unreached);
}

// ---- theme ----

bool ObjectiveTheme::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    readAttribute(attributes, m_themeId, "theme");
    // Unlike the season, "none" is refused here: check needs an actual theme and could never match
    // its absence.
    return !m_themeId.empty() && m_themeId != "none";
}

std::unique_ptr<ObjectiveTracker> ObjectiveTheme::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveThemeTracker>(owner, this);
}

void ObjectiveThemeTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        game->addListener(static_cast<GameListener*>(this));
    }
    check();
}

void ObjectiveThemeTracker::unregister()
{
    if (m_game) {
        m_game->removeListener(static_cast<GameListener*>(this));
    }
}

bool ObjectiveThemeTracker::load(DataChunk&)
{
    check();
    return true;
}

void ObjectiveThemeTracker::check()
{
    const Theme* theme = m_game ? m_game->getTheme() : nullptr;
    // Compared by id, not by pointer. A game without a theme is Unreached.
    setState(theme && theme->getId() == getTypedObjective()->getThemeId() ? Reached : Unreached);
}

// ---- quest-done ----

bool ObjectiveQuestDone::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    readAttribute(attributes, m_questId, "id");
    return !m_questId.empty();
}

std::unique_ptr<ObjectiveTracker> ObjectiveQuestDone::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveQuestDoneTracker>(owner, this);
}

void ObjectiveQuestDoneTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (QuestHandler* handler = game ? game->getQuestHandler() : nullptr) {
        // The handler holds a listener as often as it is added.
        const auto& listeners = handler->getQuestListeners();
        // Adds the tracker only if it is not yet listed, so running start again leaves a single
        // entry.
        if (std::find(listeners.begin(), listeners.end(), this) == listeners.end()) {
            handler->addQuestListener(this);
        }
    }
    check();
}

void ObjectiveQuestDoneTracker::unregister()
{
    if (m_game && m_game->getQuestHandler()) {
        m_game->getQuestHandler()->removeQuestListener(this);
    }
}

bool ObjectiveQuestDoneTracker::load(DataChunk&)
{
    check();
    return true;
}

void ObjectiveQuestDoneTracker::questFinished(QuestTracker* tracker)
{
    // Decides from the finished tracker itself, so it does not matter whether the handler has
    // already put the quest in its finished list.
    if (tracker && tracker->getQuest() && tracker->getQuest()->id == getTypedObjective()->getQuestId()) {
        setState(Reached);
    }
}

void ObjectiveQuestDoneTracker::check()
{
    if (!m_game || !m_game->getQuestHandler()) {
        return;
    }
    const auto& finished = m_game->getQuestHandler()->getFinishedIds();
    // Catches a quest finished before this tracker started or was loaded, for which no event will
    // come. There is no branch back to Unreached, so this check never takes back a reached state.
    if (std::find(finished.begin(), finished.end(), getTypedObjective()->getQuestId()) != finished.end()) {
        setState(Reached);
    }
}

// ---- property ----

bool ObjectiveGameProperty::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    readAttribute(attributes, m_name, "name");
    readAttribute(attributes, m_value, "value");
    // Only the name is required; an empty value is a legitimate thing to compare with.
    return !m_name.empty();
}

std::unique_ptr<ObjectiveTracker> ObjectiveGameProperty::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveGamePropertyTracker>(owner, this);
}

void ObjectiveGamePropertyTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    // No listener is registered here, so this check sees the property only as it stands at the
    // start.
    check();
}

bool ObjectiveGamePropertyTracker::load(DataChunk&)
{
    check();
    return true;
}

void ObjectiveGamePropertyTracker::check()
{
    // Both sides are compared as text, so "1" and "1.0" differ. A mismatch leaves the state as it
    // was and does not reset it.
    if (m_game && m_game->getProperties().getString(getTypedObjective()->getName()) ==
                      getTypedObjective()->getValue()) {
        setState(Reached);
    }
}

// ---- random ----

bool ObjectiveRandomChance::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    const auto chance = attributes.find("chance");
    if (chance == attributes.end() || chance->second.empty()) {
        return false;
    }
    // Percentage to fraction, "25" becoming 0.25. The range is not limited: check fails anything
    // at or below 0, and anything from 100 up succeeds with every roll.
    m_chance = parseStrictFloat(chance->second) / 100.0f;
    return true;
}

std::unique_ptr<ObjectiveTracker> ObjectiveRandomChance::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveRandomChanceTracker>(owner, this);
}

// The roll is drawn once, when the tracker is made, so repeated checks agree with each other. The
// 32-bit draw is scaled by 1 / 2^32: 2147483648 becomes 0.5.
ObjectiveRandomChanceTracker::ObjectiveRandomChanceTracker(QuestTracker* owner,
                                                           ObjectiveRandomChance* objective)
    : TObjectiveTracker(owner, objective),
      m_roll(static_cast<float>(map::nextRandomUInt32()) * (1.0f / 4294967296.0f))
{
}

void ObjectiveRandomChanceTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    check();
}

bool ObjectiveRandomChanceTracker::save(DataChunk& chunk)
{
    // Without the saved roll, loading would keep the new tracker's fresh draw and could turn a
    // failed chance into a success or the reverse.
    chunk.write32(m_roll);
    return true;
}

bool ObjectiveRandomChanceTracker::load(DataChunk& chunk)
{
    // Starts from the present roll, so the variable holds a usable value before the chunk is read.
    float roll = m_roll;
    chunk.read32(roll);
    // The roll is a draw in [0, 1); a damaged one keeps the roll drawn when the tracker was made.
    if (eco::savedFloatIn(roll, 0.0f, 1.0f)) {
        m_roll = roll;
    }
    check();
    return true;
}

void ObjectiveRandomChanceTracker::check()
{
    const float chance = getTypedObjective()->getChance();
    // A chance of 0.25 is reached with a roll of 0.2 and failed with 0.3. The test above 0 is
    // needed because a roll of exactly 0 would otherwise let a chance of 0 succeed. A miss is
    // Failed, not Unreached, since the roll will not change.
    setState(chance > 0.0f && chance >= m_roll ? Reached : QuestTracker::Failed);
}

// ---- flag-has-value ----

bool ObjectiveGlobalKey::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    readAttribute(attributes, m_key, "key");
    readAttribute(attributes, m_value, "value");
    return true;
}

std::unique_ptr<ObjectiveTracker> ObjectiveGlobalKey::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveGlobalKeyTracker>(owner, this);
}

void ObjectiveGlobalKeyTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        // Registers for flag changes, not general game events; the cast selects that listener kind
        // and must be the same in unregister.
        game->addListener(static_cast<QuestFlagListener*>(this));
    }
    check();
}

void ObjectiveGlobalKeyTracker::unregister()
{
    if (m_game) {
        m_game->removeListener(static_cast<QuestFlagListener*>(this));
    }
}

bool ObjectiveGlobalKeyTracker::load(DataChunk&)
{
    check();
    return true;
}

void ObjectiveGlobalKeyTracker::getDisplayText(std::string& out) const
{
    out = getTypedObjective()->getKey() + " -> " + (getTypedObjective()->getValue() ? "True" : "False");
}

void ObjectiveGlobalKeyTracker::check()
{
    if (!m_game) {
        // Without a game the state is left as it is, as there are no flags to judge by.
        return;
    }
    // A flag never set counts as false and enters the table so.
    const bool value = m_game->getQuestFlags()[getTypedObjective()->getKey()];
    // An objective that wants false is therefore reached at once when the flag was never set, and
    // goes back to Unreached when the flag turns true.
    setState(value == getTypedObjective()->getValue() ? Reached : Unreached);
}

// ---- townlevel ----

bool ObjectiveTownLevel::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    readAttribute(attributes, m_level, "level");
    // Levels count from 1; 0 or less is refused, as a town without any level would satisfy it.
    return m_level > 0;
}

std::unique_ptr<ObjectiveTracker> ObjectiveTownLevel::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveTownLevelTracker>(owner, this);
}

void ObjectiveTownLevel::getDefaultDescription(std::string& out) const
{
    const std::string level = std::to_string(m_level);
    out = qvutil::Localization::getText("T_STATISTICS_MENU_QUESTS_OBJECTIVE_LEVEL_REACHED", "TOWNLEVEL",
                                        level.c_str(), nullptr);
}

void ObjectiveTownLevelTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        game->addListener(static_cast<GameListener*>(this));
    }
    check();
}

void ObjectiveTownLevelTracker::unregister()
{
    if (m_game) {
        m_game->removeListener(static_cast<GameListener*>(this));
    }
}

void ObjectiveTownLevelTracker::check()
{
    // The level is taken as an unsigned 16-bit number, so it lies between 0 and 65535. Without a
    // game it is 0, below any level parse accepts, and the result is Unreached.
    const int level = m_game ? static_cast<std::uint16_t>(m_game->getTownLevel()) : 0;
    setState(level >= getTypedObjective()->getLevel() ? Reached : Unreached);
}

// ---- researched ----

bool ObjectiveResearched::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    readAttribute(attributes, m_researchId, "id");
    return !m_researchId.empty();
}

std::unique_ptr<ObjectiveTracker> ObjectiveResearched::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveResearchedTracker>(owner, this);
}

void ObjectiveResearched::getDefaultDescription(std::string& out) const
{
    // A fixed text without placeholders; it does not name the research.
    out = qvutil::Localization::getText("T_STATISTICS_MENU_QUESTS_OBJECTIVE_RESEARCH_COMPLETED", nullptr);
}

void ObjectiveResearchedTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        game->addListener(static_cast<GameListener*>(this));
    }
    check();
}

void ObjectiveResearchedTracker::unregister()
{
    if (m_game) {
        m_game->removeListener(static_cast<GameListener*>(this));
    }
}

void ObjectiveResearchedTracker::check()
{
    const ResearchHandler* handler = m_game ? m_game->getResearchHandler() : nullptr;
    const Research* research =
        handler ? handler->findResearch(getTypedObjective()->getResearchId()) : nullptr;
    // An id that matches no research leaves the objective Unreached. A research that was found
    // implies a handler, so the handler needs no second test here.
    setState(research && handler->isResearched(research) ? Reached : Unreached);
}

} // namespace game
