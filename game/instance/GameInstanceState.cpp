// The game instance's stores (properties, unlock and allowed keys, town level and experience),
// its notices to the game-wide listeners, and the UUIDs of new maps.
#include "game/instance/GameInstance.h"

#include "game/instance/Context.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/ResearchHandler.h"
#include "game/instance/TownLevel.h"
#include "game/quests/QuestHandler.h"
#include "game/world/BuildingClass.h"
#include "game/world/TypesList.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <random>

namespace game {

// ---- Properties ----

std::string GameInstance::getProperty(const std::string& key, const std::string& defaultValue) const
{
    return m_properties.get<std::string>(key, defaultValue);
}

// A first write is stored and told whatever its value, because contains fails for an absent key.
// Writing the value already held does nothing, so listeners hear real changes only and may write
// the same value back without starting a loop.
void GameInstance::setProperty(const std::string& key, const std::string& value)
{
    if (m_properties.contains(key) && m_properties.getString(key) == value) {
        return;
    }
    m_properties.set(key, value);
    tell<GameListener>([&](GameListener* listener) { listener->onPropertyChanged(key, value); });
}

// ---- Unlock and allowed keys ----

bool GameInstance::unlockKey(const std::string& key)
{
    // The insert reports whether the key was new, so the listeners and the quest start below run
    // once per key, and the return value tells the caller whether this call unlocked it.
    if (!m_unlockedKeys.insert(key).second) {
        return false;
    }
    tell<UnlockListener>([&](UnlockListener* listener) { listener->onKeyUnlocked(key); });
    // Runs after the key is stored and told, so a quest that asks isKeyUnlocked while it starts
    // already finds the key.
    if (m_quests) {
        m_quests->startInstantQuests();
    }
    return true;
}

// A key counts as unlocked from two sources: the stored set, or a finished research that lists it.
// The second is looked up on each call and not copied into the set, so unlockKey still returns
// true and tells its listeners for a key that research alone had granted.
bool GameInstance::isKeyUnlocked(const std::string& key) const
{
    if (m_unlockedKeys.count(key) != 0) {
        return true;
    }
    const ResearchCatalogue* catalogue = m_research ? m_research->getCatalogue() : nullptr;
    if (!catalogue) {
        return false;
    }
    // A key missing from the stored set costs a walk over the catalogue, which ends early only at
    // a researched item that lists it.
    for (const auto& [category, items] : *catalogue) {
        for (const Research* item : items) {
            if (item->unlockKeys.count(key) != 0 && m_research->isResearched(item)) {
                return true;
            }
        }
    }
    return false;
}

// An empty set gives true, so something without required keys counts as unlocked.
bool GameInstance::areAllUnlocked(const std::set<std::string>& keys) const
{
    for (const std::string& key : keys) {
        if (!isKeyUnlocked(key)) {
            return false;
        }
    }
    return true;
}

// A key has three states: absent, allowed and disallowed. Passing false for an absent key is
// therefore a change: it creates the entry and is told, although isKeyAllowed gave false before as
// well.
void GameInstance::setKeyAllowed(const std::string& key, bool allowed)
{
    auto it = m_allowedKeys.find(key);
    if (it != m_allowedKeys.end() && it->second == allowed) {
        return;
    }
    m_allowedKeys[key] = allowed;
    tell<UnlockListener>([&](UnlockListener* listener) { listener->onKeyAllowedChanged(key, allowed); });
}

bool GameInstance::isKeyAllowed(const std::string& key) const
{
    auto it = m_allowedKeys.find(key);
    return it != m_allowedKeys.end() && it->second;
}

// Not the negation of isKeyAllowed: a key that was never set gives false from both.
bool GameInstance::isKeyDisallowed(const std::string& key) const
{
    auto it = m_allowedKeys.find(key);
    return it != m_allowedKeys.end() && !it->second;
}

// Upgrade permission is an ordinary allowed key, built from this prefix and the class id.
// isUpgradeAllowed has to build the same string, so the two prefixes must change together. The
// class must not be null.
void GameInstance::allowUpgrade(const map::BuildingClass* buildingClass)
{
    setKeyAllowed("mod_unlock_upgrade_" + buildingClass->getId(), true);
}

bool GameInstance::isUpgradeAllowed(const map::BuildingClass* buildingClass) const
{
    return isKeyAllowed("mod_unlock_upgrade_" + buildingClass->getId());
}

// ---- Modifiers ----

void GameInstance::addModifier(float value, const std::string& name, const std::string& tag)
{
    // Without a modifier set the call is dropped silently; nothing is kept for later.
    if (!m_modifiers) {
        return;
    }
    // The prefix is 15 characters long, and a shorter name compares as different. The result of
    // the cache call is discarded, so it matters only for what it does inside, and it runs before
    // the modifier is added.
    if (name.compare(0, 15, "mod_production_") == 0 && m_types) {
        m_types->getBuildingClassCache();
    }
    m_modifiers->add(Modifier(name, tag, value));
}

// ---- Town level and experience ----

void GameInstance::addExperience(std::uint64_t amount, int kind, const void* source, const std::string& text)
{
    // At the highest level nothing is added and no listener is told, so the total stays where it
    // was capped.
    if (amount == 0 || m_townLevel >= getMaxTownLevel()) {
        return;
    }
    // Thresholds are totals counted from the start, not amounts per level, which is why the total
    // is never reset on a rise. A level without a record has threshold 0.
    auto experienceOf = [this](int level) -> std::uint64_t {
        const TownLevel* record = getTownLevelInfo(level);
        return record ? record->experience : 0;
    };
    std::uint64_t threshold = experienceOf(m_townLevel + 1);
    Context* context = getContext();
    // Without a context the amount counts unscaled.
    const float factor = context ? context->getXpFactor() : 1.0f;
    // Summed in single precision, as the stored totals always were.
    m_experience =
        static_cast<std::uint64_t>(static_cast<float>(amount) * factor + static_cast<float>(m_experience));

    const int previousLevel = m_townLevel;
    // One award may pass several levels. With 100, 250 and 500 needed for levels 3, 4 and 5, a
    // town at level 2 with 90 that gains 200 holds 290: it passes 100 and 250, then stops at level
    // 4 because 290 is below 500.
    while (m_experience >= threshold) {
        m_townLevel = static_cast<std::uint16_t>(m_townLevel + 1);
        m_townLevelInfo = getTownLevelInfo(m_townLevel);
        if (m_townLevel >= getMaxTownLevel()) {
            // The threshold still belongs to the level just reached, so the total is cut back to
            // exactly what the highest level needs. If that is 5000, a total of 5300 becomes 5000.
            m_experience = threshold;
            break;
        }
        threshold = experienceOf(m_townLevel + 1);
    }
    // Told after the levels have settled, so the total is the capped one and getTownLevelInfo
    // matches the new level, while the amount is passed as it came in, before the factor.
    tell<GameListener>([&](GameListener* listener) {
        listener->onExperienceAdded(m_experience, amount, factor, kind, source, text);
    });
    // Several rises in one award give a single notice from the old level to the final one. The
    // refresh comes first, so the listeners run after it.
    if (m_townLevel != previousLevel) {
        refreshAll();
        // A copy, so that all listeners hear the same level even if one of them adds experience
        // while it is told.
        const int newLevel = m_townLevel;
        tell<GameListener>(
            [&](GameListener* listener) { listener->onTownLevelChanged(previousLevel, newLevel); });
    }
}

// The share of the way from the current level's threshold to the next one's. With thresholds 100
// and 300, a total of 150 gives 50 / 200 = 0.25.
float GameInstance::getTownLevelProgress() const
{
    if (m_townLevel >= getMaxTownLevel()) {
        return 1.0f;
    }
    const TownLevel* current = getTownLevelInfo(m_townLevel);
    const TownLevel* next = getTownLevelInfo(m_townLevel + 1);
    const std::uint64_t cur = current ? current->experience : 0;
    const std::uint64_t nxt = next ? next->experience : 0;
    // The differences are unsigned. A total below the current threshold wraps to a huge number,
    // fails the comparison and gives 1: with 100 and 300, a total of 80 does so. Testing for equal
    // thresholds first avoids dividing by zero.
    if (nxt != cur && nxt - cur >= m_experience - cur) {
        return static_cast<float>(static_cast<double>(m_experience - cur) / static_cast<double>(nxt - cur));
    }
    return 1.0f;
}

// Sets the state directly: no listener is told, refreshAll is not called and the total is not
// checked against the level. The caller must pass a matching pair. The level is stored in 16 bits.
void GameInstance::setTownLevel(int level, std::uint64_t experience)
{
    m_townLevel = static_cast<std::uint16_t>(level);
    m_townLevelInfo = getTownLevelInfo(level);
    m_experience = experience;
}

// ---- Notices ----

void GameInstance::notifyBuildingConstructed(map::Building* building)
{
    tell<ConstructionListener>(
        [&](ConstructionListener* listener) { listener->onBuildingConstructed(nullptr, building); });
}

void GameInstance::notifyConstructionStarted(map::Building* site, map::BuildingClass* targetClass)
{
    tell<ConstructionListener>(
        [&](ConstructionListener* listener) { listener->onConstructionStarted(nullptr, site, targetClass); });
}

void GameInstance::notifyBuildingUpgraded(map::Building* building)
{
    // The value is 1 for every upgrade told from here, so it does not carry the building's level.
    tell<ConstructionListener>(
        [&](ConstructionListener* listener) { listener->onBuildingUpgraded(nullptr, building, 1); });
}

// Unlike the other construction notices here, this one hands on the caller's map instead of null.
void GameInstance::notifyBuildingRemoved(map::TileMap* map, map::Building* building,
                                         const std::string& reason)
{
    tell<ConstructionListener>(
        [&](ConstructionListener* listener) { listener->onBuildingRemoved(map, building, reason); });
}

void GameInstance::notifyStreetConstructed(const std::vector<std::pair<float, float>>& positions,
                                           int streetType)
{
    tell<StreetConstructionListener>(
        [&](StreetConstructionListener* listener) { listener->onStreetConstructed(positions, streetType); });
}

void GameInstance::notifyBuildingRepaired(map::Building* building, const std::string& cause)
{
    tell<BuildingRepairedListener>(
        [&](BuildingRepairedListener* listener) { listener->onBuildingRepaired(building, cause); });
}

void GameInstance::notifyUnitAssigning(map::Unit* unit, map::Building* workplace, map::UnitClass* job)
{
    tell<BuildingAssignListener>(
        [&](BuildingAssignListener* listener) { listener->onUnitAssigning(unit, workplace, job); });
}

void GameInstance::notifyUnitLeaving(map::Unit* unit, map::Building* workplace)
{
    tell<BuildingAssignListener>(
        [&](BuildingAssignListener* listener) { listener->onUnitLeaving(unit, workplace); });
}

void GameInstance::notifyUnitAssigned(map::Unit* unit, map::Building* workplace, map::UnitClass* job)
{
    tell<BuildingAssignListener>(
        [&](BuildingAssignListener* listener) { listener->onUnitAssigned(unit, workplace, job); });
}

void GameInstance::notifyUnitDeassigned(map::Unit* unit, map::Building* formerWorkplace)
{
    tell<BuildingAssignListener>(
        [&](BuildingAssignListener* listener) { listener->onUnitDeassigned(unit, formerWorkplace); });
}

void GameInstance::notifyHomeChanged(map::Unit* unit, map::Building* home)
{
    tell<BuildingAssignListener>(
        [&](BuildingAssignListener* listener) { listener->onHomeChanged(unit, home); });
}

void GameInstance::notifyResourceProduced(map::Unit* unit, const eco::Resource* resource, float amount)
{
    tell<ProductionListener>(
        [&](ProductionListener* listener) { listener->onResourceProduced(unit, resource, amount); });
}

namespace {

// These keys keep a pending level end in the property store. The result decides: unless it is
// "won" or "lost", the other keys are ignored. A key added here must also join the list in
// dismissLevelEnd, or its old value would survive into the next level end.
constexpr const char* LevelEndResult = "levelend.result";
constexpr const char* LevelEndMessage = "levelend.message";
constexpr const char* LevelEndNext = "levelend.next_scenario";
constexpr const char* LevelEndContinue = "levelend.continue_button";
constexpr const char* LevelEndExit = "levelend.exit_button";
constexpr const char* LevelEndContinueText = "levelend.continue_text";
constexpr const char* LevelEndNextText = "levelend.next_text";
constexpr const char* LevelEndExitText = "levelend.exit_text";

// Empty texts are left out: a stored line has no value to hold them.
void storeText(glimmerix::Properties& properties, const char* key, const std::string& text)
{
    if (text.empty()) {
        properties.remove(key);
    } else {
        properties.set(key, text);
    }
}

} // namespace

// Rebuilds from the properties what notifyScenarioFinished or notifyScenarioFailed stored. The
// info may be null when only the outcome matters, and it is left untouched when nothing is
// pending.
GameInstance::LevelEnd GameInstance::getPendingLevelEnd(LevelendInfo* info) const
{
    const std::string result = m_properties.getString(LevelEndResult);
    if (result != "won" && result != "lost") {
        return LevelEnd::None;
    }
    if (info) {
        // A lost level end shows the default description.
        *info = LevelendInfo();
        if (result == "won") {
            info->message = m_properties.getString(LevelEndMessage);
            info->nextScenario = m_properties.getString(LevelEndNext);
            // The buttons default to shown, as in a fresh LevelendInfo, so a store without these
            // keys still offers a way out of the screen.
            info->continueButton = m_properties.get<bool>(LevelEndContinue, true);
            info->exitButton = m_properties.get<bool>(LevelEndExit, true);
            info->continueText = m_properties.getString(LevelEndContinueText);
            info->nextText = m_properties.getString(LevelEndNextText);
            info->exitText = m_properties.getString(LevelEndExitText);
        }
    }
    return result == "won" ? LevelEnd::Won : LevelEnd::Lost;
}

// Removes the keys from the store directly, without setProperty, so no onPropertyChanged is told.
// The same holds for the writes in the two scenario notices below.
void GameInstance::dismissLevelEnd()
{
    for (const char* key : {LevelEndResult, LevelEndMessage, LevelEndNext, LevelEndContinue, LevelEndExit,
                            LevelEndContinueText, LevelEndNextText, LevelEndExitText}) {
        m_properties.remove(key);
    }
}

// Clears any earlier level end, stores the new one, tells the listeners and only then marks the
// scenario as completed.
void GameInstance::notifyScenarioFinished(const LevelendInfo& info)
{
    // Stored first: the autosave that the listeners ask for keeps it.
    dismissLevelEnd();
    m_properties.set(LevelEndResult, "won");
    storeText(m_properties, LevelEndMessage, info.message);
    storeText(m_properties, LevelEndNext, info.nextScenario);
    m_properties.set(LevelEndContinue, info.continueButton);
    m_properties.set(LevelEndExit, info.exitButton);
    storeText(m_properties, LevelEndContinueText, info.continueText);
    storeText(m_properties, LevelEndNextText, info.nextText);
    storeText(m_properties, LevelEndExitText, info.exitText);
    tell<ScenarioListener>([&](ScenarioListener* listener) { listener->onScenarioFinished(this, info); });
    // During onScenarioFinished of a first win the context does not yet count this scenario as
    // completed through this call. A scenario won again is not marked a second time.
    if (Context* context = getContext()) {
        const std::string id = getScenarioId();
        if (!context->isCompleted(id)) {
            context->setCompleted(id);
        }
    }
}

// Clearing first drops the texts and buttons of an earlier win. The context is not touched, so a
// loss does not take back a completion.
void GameInstance::notifyScenarioFailed()
{
    dismissLevelEnd();
    m_properties.set(LevelEndResult, "lost");
    tell<ScenarioListener>([&](ScenarioListener* listener) { listener->onScenarioFailed(this); });
}

void GameInstance::notifyRewardGiven(Reward* reward)
{
    tell<GameRewardListener>([&](GameRewardListener* listener) { listener->onRewardGiven(reward); });
}

void GameInstance::notifyQuestFlagChanged(const std::string& key, bool value)
{
    tell<QuestFlagListener>(
        [&](QuestFlagListener* listener) { listener->onQuestFlagChanged(this, key, value); });
}

void GameInstance::notifyResearchProgress(Research* research, float progress)
{
    tell<GameListener>(
        [&](GameListener* listener) { listener->onResearchProgress(this, research, progress); });
}

void GameInstance::notifyResearchFinished(Research* research)
{
    // The last argument is false for every research finished through this notice.
    tell<GameListener>([&](GameListener* listener) { listener->onResearchFinished(this, research, false); });
}

void GameInstance::notifyTaxCollected(const eco::ResourceAmount& coins)
{
    tell<TradeListener>([&](TradeListener* listener) { listener->onTaxCollected(coins); });
}

void GameInstance::notifyTradeProfit(const eco::ResourceAmount& balance)
{
    tell<TradeListener>([&](TradeListener* listener) { listener->onTradeProfit(balance); });
}

void GameInstance::notifyResourcesTraded(const eco::ResourceList& goods)
{
    tell<TradeListener>([&](TradeListener* listener) { listener->onResourcesTraded(goods); });
}

void GameInstance::notifyAutoTradeExecuted(const eco::ResourceList& goods)
{
    tell<TradeListener>([&](TradeListener* listener) { listener->onAutoTradeExecuted(goods); });
}

void GameInstance::notifyAutoTradeSet(const eco::ResourceList& goods, int mode)
{
    tell<TradeListener>([&](TradeListener* listener) { listener->onAutoTradeSet(goods, mode); });
}

// ---- UUIDs ----

namespace {

// Null means that makeUuid uses the local generator. Atomic, so the source may be set while
// another thread asks for a UUID.
std::atomic<UuidSource> installedUuidSource{nullptr};

std::string localUuid()
{
    // The generator is shared by all callers and changes with each draw, so the lock covers the
    // drawing. The language already makes the first initialisation of both statics thread-safe.
    static std::mutex guard;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard<std::mutex> lock(guard);
    unsigned char bytes[16];
    // Two 64-bit draws fill the 16 bytes, eight from each, lowest byte first.
    for (int i = 0; i < 16; i += 8) {
        std::uint64_t word = generator();
        for (int j = 0; j < 8; ++j) {
            bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
        }
    }
    // Marks the bytes as a version 4 UUID: the high half of byte 6 becomes 4 and the top two bits
    // of byte 8 become 10. For example ab becomes 4b in byte 6, and ff becomes bf in byte 8. These
    // digits are characters 14 and 19 of the text, which isVersion4Uuid checks.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    // 32 hex digits, 4 dashes and the terminator.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

} // namespace

void setUuidSource(UuidSource source)
{
    installedUuidSource.store(source);
}

// An installed source is used only if its answer passes isVersion4Uuid. An empty or malformed
// answer falls back to the local generator, so the result is well formed either way.
std::string makeUuid()
{
    UuidSource source = installedUuidSource.load();
    std::string uuid = source ? source() : std::string();
    return isVersion4Uuid(uuid) ? uuid : localUuid();
}

// Accepts the 8-4-4-4-12 form with hex digits in either case. The length is checked first, so the
// fixed positions read below exist.
bool isVersion4Uuid(const std::string& text)
{
    if (text.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') {
                return false;
            }
        } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    // The variant digit must have the top bits 10, which leaves 8, 9, a and b. Lowering the case
    // lets A and B pass too.
    const char variant = static_cast<char>(std::tolower(static_cast<unsigned char>(text[19])));
    return text[14] == '4' && (variant == '8' || variant == '9' || variant == 'a' || variant == 'b');
}

} // namespace game
