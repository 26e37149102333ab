/*
 * Adds the town's own rules to the base game instance: economy and research, random events,
 * town-wide tickets, the player's level and the saved unlocks. createGameInstance fixes the
 * opening order: subsystems, player progress, then the scenario. Several overrides call the base's
 * method and put their own steps before or after it, and that position matters.
 * updateDecorationDesire recounts the inhabitants as it samples the decoration, and the capacity
 * hints posted from onDesireSample compare against that count; update repeats it when the map was
 * marked dirty. createUnlocksChunk and loadUnlocks share one byte layout and have to be changed
 * together.
 */
#include "game/instance/VarnholtGameInstance.h"

#include "content/townsfolk/AnimalController.h"
#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/DeerController.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/TownEvents.h"
#include "game/eco/EconomyTickets.h"
#include "game/eco/Merchant.h"
#include "game/eco/Resource.h"
#include "game/eco/Satisfaction.h"
#include "game/eco/VarnholtEconomy.h"
#include "game/instance/FrameProfile.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/ProductServices.h"
#include "game/instance/SaveGame.h"
#include "game/instance/TavernNoJuiceTicket.h"
#include "game/instance/TownLevel.h"
#include "game/quests/AchievementCounters.h"
#include "game/quests/BuildingSelector.h"
#include "game/quests/EventHandler.h"
#include "game/quests/ResearchHandlerGlobal.h"
#include "game/quests/ResearchTree.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace varnholt {

namespace {

// Reads the unlocks payload and refuses to read past its end.
class UnlocksReader {
public:
    explicit UnlocksReader(std::string bytes) : m_bytes(std::move(bytes)) {}

    bool readU8(std::uint8_t& value)
    {
        if (m_bytes.size() - m_offset < 1) {
            return false;
        }
        value = static_cast<std::uint8_t>(m_bytes[m_offset++]);
        return true;
    }
    bool readU16(std::uint16_t& value)
    {
        if (m_bytes.size() - m_offset < 2) {
            return false;
        }
        // The low byte comes first: 0x2C 0x01 gives 0x012C, which is 300. The casts to unsigned
        // char keep a byte of 0x80 or more from being widened as a negative number and filling the
        // high bits.
        value = static_cast<std::uint16_t>(static_cast<unsigned char>(m_bytes[m_offset]) |
                                           (static_cast<unsigned char>(m_bytes[m_offset + 1]) << 8));
        m_offset += 2;
        return true;
    }
    // Reads a 16-bit length and then that many bytes, without a terminator. When the text is cut
    // short the length has been consumed already, so the reader is of no use after a failure;
    // loadUnlocks gives up at the first one.
    bool readString(std::string& text)
    {
        std::uint16_t length = 0;
        if (!readU16(length) || m_bytes.size() - m_offset < length) {
            return false;
        }
        text.assign(m_bytes, m_offset, length);
        m_offset += length;
        return true;
    }
    // A count of entries of at least `entrySize` bytes each that the rest can hold.
    bool readCount(std::uint16_t& count, std::size_t entrySize)
    {
        // The && makes the count be read first, so the rest is measured behind it. A count of 5
        // with entries of 3 bytes needs 15 bytes left; a damaged count is refused here instead of
        // driving a long loop. Longer entries are still checked one by one as they are read.
        return readU16(count) && static_cast<std::size_t>(count) * entrySize <= m_bytes.size() - m_offset;
    }

private:
    std::string m_bytes;
    std::size_t m_offset = 0;
};

} // namespace

VarnholtGameInstance::VarnholtGameInstance() = default;

VarnholtGameInstance::~VarnholtGameInstance()
{
    if (m_map) {
        m_map->removeListener(static_cast<game::map::TileMapListener*>(this));
    }
    m_marketFullTicket.reset();
    m_tavernFullTicket.reset();
    m_churchFullTicket.reset();
    m_entertainmentFullTicket.reset();
}

void VarnholtGameInstance::createSubsystems()
{
    auto economy = std::make_unique<VarnholtEconomy>(this);
    economy->setTaxRate(0.5f);
    m_economy = std::move(economy);
    m_merchant = std::make_unique<VarnholtMerchant>(this);
    // Before the base's subsystems: the modifier set's first recompute reads the researched items.
    m_research.reset();
    // Assigning alone would build the new handler while the old one still exists; the reset before
    // it makes sure the old one is gone first.
    m_research = std::make_unique<ResearchHandlerGlobal>(this, &ResearchTree::getInstance().getCategories());
    game::GameInstance::createSubsystems();

    m_textFormatter.setVariable("control_type", "mouse");
    m_textFormatter.setVariable("CONTROL_TYPE", "{control_type|uc}");

    game::GameInstance::addListener(static_cast<game::BuildingAssignListener*>(this));

    EventHandler* sink = EventHandler::getInstance();
    game::GameInstance::addListener(static_cast<game::BuildingAssignListener*>(sink));
    game::GameInstance::addListener(static_cast<game::BuildingRepairedListener*>(sink));
    game::GameInstance::addListener(static_cast<game::ConstructionListener*>(sink));
    game::GameInstance::addListener(static_cast<game::GameListener*>(sink));
    game::GameInstance::addListener(static_cast<game::GameRewardListener*>(sink));
    game::GameInstance::addListener(static_cast<game::QuestFlagListener*>(sink));
    game::GameInstance::addListener(static_cast<game::ProductionListener*>(sink));
    game::GameInstance::addListener(static_cast<game::ScenarioListener*>(sink));
    game::GameInstance::addListener(static_cast<game::StreetConstructionListener*>(sink));
    game::GameInstance::addListener(static_cast<game::TradeListener*>(sink));
    glimmerix::ListenerSupport<VarnholtGameEventListener>::addListener(sink);
    glimmerix::ListenerSupport<RaidListener>::addListener(sink);
    m_tickets->addListener(sink);
}

void VarnholtGameInstance::setupGame()
{
    // The price list, trader and automatic trade, the needs and desires with their hooks, and
    // the town's stocks; the automatic trade is initialised last.
    game::setupEconomy(*this);
    setThemeById("summer");
    addGameEvent(new FireGameEvent(this));
    addGameEvent(new PlagueGameEvent(this));
    addGameEvent(new RespawnEvent(this));
    addGameEvent(new BanditEvent(this));
    addGameEvent(new FairgroundEvent(this));
    m_modifiers->recompute();
}

void VarnholtGameInstance::start(bool newGame)
{
    game::GameInstance::start(newGame);
    if (m_map) {
        m_map->addListener(static_cast<game::map::TileMapListener*>(this));
    }
    updateHomelessTicket();
    updateDecorationDesire();
    if (newGame) {
        setFastForward(60.0f);
    } else {
        const int version = m_properties.get<int>("vh.version", 0);
        if (version < RepairedDecayVersion && m_map) {
            const std::vector<game::map::Building*> buildings = m_map->getBuildings();
            for (game::map::Building* building : buildings) {
                const game::map::BuildingClass* buildingClass = building->getBuildingClass();
                if (buildingClass && buildingClass->getDecayRate() > 0.0f) {
                    building->repair(1.0f, "other");
                }
            }
        }
    }
    bringWildAnimalsUpToDate();
    EventHandler::getInstance();
    // "MAP_STARTED" for a new game, the map being played, and with a player logged in the
    // research count and the town-level score.
    achievements::reportGameStart(*this, newGame);
}

void VarnholtGameInstance::bringWildAnimalsUpToDate()
{
    if (!m_map) {
        return;
    }
    // Deer and bunnies of older saves still have the plain animal controller.
    auto lock = m_map->lock();
    const std::vector<game::map::Unit*> units = m_map->getUnits();
    for (game::map::Unit* unit : units) {
        // Both replacements are DeerControllers, the bunny's too, so a unit changed once is
        // skipped the next time. Units without a controller, or with one that is no
        // AnimalController, fail the first test.
        if (!dynamic_cast<AnimalController*>(unit->getController()) ||
            dynamic_cast<DeerController*>(unit->getController())) {
            continue;
        }
        const std::string body = unit->getAttributes().get("body").value_or(std::string());
        if (body != "deer" && body != "bunny") {
            continue;
        }
        DeerController* controller = body == "deer" ? createDeerController() : createBunnyController();
        unit->setController(controller);
        controller->applyAttributes(unit);
        unit->updateAppearance();
    }
}

void VarnholtGameInstance::update(float gameDt, float realDt)
{
    if (m_frameProfile) {
        m_frameProfile->beginFrame();
    }
    game::GameInstance::update(gameDt, realDt);
    // Tested after the base's step, so changes marked during this frame are counted in the same
    // frame, and however many there were, the map is scanned once.
    if (m_mapDirty) {
        updateDecorationDesire();
        markFramePhase("decoration");
    }
    if (m_frameProfile) {
        m_frameProfile->endFrame();
    }
}

game::Context* VarnholtGameInstance::getProfile()
{
    return getPlayerContext();
}

game::Context* VarnholtGameInstance::getContext()
{
    return getPlayerContext();
}

int VarnholtGameInstance::getMaxTownLevel() const
{
    return game::getTownLevelTable().back().level;
}

const game::TownLevel* VarnholtGameInstance::getTownLevelInfo(int level) const
{
    return game::findTownLevel(static_cast<std::uint16_t>(level));
}

void VarnholtGameInstance::prepareSave()
{
    game::GameInstance::prepareSave();
    m_properties.set<int>("vh.version", SaveVersion);
    // Level and experience go into the player's properties, not into this game's, as decimal text
    // that holds the full 64-bit experience; restorePlayerProgress reads them back.
    glimmerix::Properties& player = getPlayerProperties();
    player.set<std::string>("townlevel.xp", std::to_string(m_experience));
    player.set<std::string>("townlevel", std::to_string(m_townLevel));
}

void VarnholtGameInstance::restorePlayerProgress()
{
    const glimmerix::Properties& player = getPlayerProperties();
    std::uint64_t experience = 0;
    int level = 1;
    try {
        const std::string xp = player.getString("townlevel.xp");
        // Digits only: std::stoull would also take a sign and wrap "-1" round to the largest
        // value. "1550" gives 1550, while "12a" or an empty text leaves 0.
        if (!xp.empty() && xp.find_first_not_of("0123456789") == std::string::npos) {
            experience = std::stoull(xp);
        }
        // Both numbers share one try block. If the experience is out of range the level isn't read
        // either and stays 1; if only the level is, the experience already read is kept.
        const std::string stored = player.getString("townlevel");
        if (!stored.empty() && stored.find_first_not_of("0123456789") == std::string::npos) {
            level = static_cast<int>(static_cast<std::uint16_t>(std::stoul(stored)));
        }
    } catch (const std::exception&) {
        // Out of range: the defaults stand.
    }
    setTownLevel(level, experience);
}

int VarnholtGameInstance::countResearched() const
{
    return achievements::countResearched(*this);
}

void VarnholtGameInstance::submitTownLevelScore() const
{
    achievements::submitTownLevelScore(*this);
}

bool VarnholtGameInstance::isBanditMode() const
{
    return getGameMode() == "bandits";
}

std::string VarnholtGameInstance::getGameMode() const
{
    return m_properties.getString("mode");
}

bool VarnholtGameInstance::isInhabitant(const game::map::Unit* unit) const
{
    return unit && unit->getController() && unit->getController()->isInhabitant();
}

bool VarnholtGameInstance::hasHome(const game::map::Unit* unit) const
{
    return unit && unit->getHome();
}

BasicTownieController* VarnholtGameInstance::getTownieController(game::map::Unit* unit) const
{
    return varnholt::getTownieController(unit);
}

void VarnholtGameInstance::updateHomelessTicket()
{
    if (!m_tickets) {
        return;
    }
    // One homeless inhabitant is enough, so the search stops at the first. Without a map the flag
    // stays false and the ticket is taken down.
    bool homeless = false;
    if (m_map) {
        for (const game::map::Unit* unit : m_map->getUnits()) {
            if (isInhabitant(unit) && !hasHome(unit)) {
                homeless = true;
                break;
            }
        }
    }
    if (homeless) {
        // The sender is null because the ticket concerns the town and no single object. Posting
        // again adds nothing, as the ticket centre refuses a pair it already has; removal has to
        // name the same ticket and the same null sender.
        m_tickets->postTicket(nullptr, game::map::UnitHomelessTicket::getInstance());
    } else {
        m_tickets->removeTicket(nullptr, game::map::UnitHomelessTicket::getInstance());
    }
}

void VarnholtGameInstance::updateDecorationDesire()
{
    // Counted here as a side effect; updateCapacityHint uses this figure without counting again,
    // so it is as fresh as the last run of this method.
    m_inhabitantCount = 0;
    std::int64_t sum = 0;
    if (m_map) {
        for (const game::map::Unit* unit : m_map->getUnits()) {
            if (isInhabitant(unit)) {
                ++m_inhabitantCount;
            }
        }
        for (const game::map::Building* building : m_map->getBuildings()) {
            if (const game::map::BuildingClass* buildingClass = building->getBuildingClass()) {
                sum += buildingClass->getDecoration();
            }
        }
    }
    // Without inhabitants the quotient is infinite (or undefined): the minimum makes it 1.
    const float quotient = static_cast<float>(sum) / (static_cast<float>(m_inhabitantCount) / 15.0f) / 100.0f;
    // The sum is divided by the number of groups of 15 inhabitants, then by 100. With a sum of 150
    // and 30 inhabitants: 150 / 2 / 100 = 0.75. A sum of 400 would give 2 and is cut to 1.
    const float value = std::isnan(quotient) ? 1.0f : std::min(1.0f, quotient);

    if (m_economy) {
        game::eco::Satisfaction* deco = nullptr;
        bool need = false;
        // The decoration may be a need or a desire; needs are searched first, and the flag
        // remembers which it was, since only a need has its ticket updated below.
        auto found = m_economy->getNeeds().find("deco");
        if (found != m_economy->getNeeds().end()) {
            deco = found->second.get();
            need = true;
        } else if ((found = m_economy->getDesires().find("deco")) != m_economy->getDesires().end()) {
            deco = found->second.get();
        }
        // The sample belongs to the whole town, so no unit is named. When addSample answers false
        // the economy is left alone; otherwise everything is marked dirty and the change is
        // announced before the economy is updated.
        if (deco && deco->addSample(nullptr, value)) {
            m_economy->markAllDirty();
            if (need) {
                m_economy->updateNeedTicket(deco);
            }
            m_economy->notifySatisfactionChanged("deco", deco);
            m_economy->update();
        }
    }
    m_mapDirty = false;
}

void VarnholtGameInstance::updateCapacityHint(std::shared_ptr<game::eco::BuildingFullTicket>& ticket,
                                              const game::eco::Satisfaction* satisfaction,
                                              std::int32_t capacity,
                                              std::initializer_list<const char*> classIds)
{
    // The ticket is made at the first call and kept in the caller's member. Entries are matched by
    // the ticket's pointer, so a fresh ticket on each call would pile up entries that the removal
    // below couldn't find. Ids without a building class are left out of the list.
    if (!ticket) {
        std::vector<game::map::BuildingClass*> classes;
        for (const char* id : classIds) {
            if (game::map::BuildingClass* buildingClass =
                    getTypes() ? getTypes()->findBuildingClass(id) : nullptr) {
                classes.push_back(buildingClass);
            }
        }
        ticket = std::make_shared<game::eco::BuildingFullTicket>(satisfaction, std::move(classes));
    }
    // With 55 inhabitants a capacity of 40 posts the ticket, while 55 or more removes it. A
    // capacity of 0 removes it as well.
    if (capacity > 0 && capacity < m_inhabitantCount) {
        m_tickets->postTicket(nullptr, ticket);
    } else {
        m_tickets->removeTicket(nullptr, ticket);
    }
}

void VarnholtGameInstance::onDesireSample(const game::eco::Satisfaction* satisfaction, game::map::Unit* unit,
                                          float value)
{
    if (!satisfaction || !m_tickets) {
        return;
    }
    const std::string& name = satisfaction->getName();
    // The name decides which hint is looked at. For the first four the sample only triggers the
    // check and its value isn't used; names not listed change nothing.
    if (name == "market") {
        updateCapacityHint(m_marketFullTicket, satisfaction, marketCapacity, {"building_market"});
    } else if (name == "entertainment") {
        updateCapacityHint(
            m_entertainmentFullTicket, satisfaction, entertainmentCapacity,
            {"building_jousting", "building_archery_contest", "building_jugglercamp", "building_fairground"});
    } else if (name == "religion") {
        updateCapacityHint(m_churchFullTicket, satisfaction, churchCapacity, {"building_church"});
    } else if (name == "tavern") {
        updateCapacityHint(m_tavernFullTicket, satisfaction, tavernCapacity, {"building_tavern"});
    } else if (name == "juice" || name == "brew") {
        const auto ticket = TavernNoJuiceTicket::get(game::eco::Resource::findByName(name));
        // A value of 0.4 with a usable tavern posts the ticket; 0.5 removes it, and so does having
        // no usable tavern, whatever the value.
        if (value < 0.5f && usableTaverns != 0) {
            m_tickets->postTicket(nullptr, ticket);
        } else {
            m_tickets->removeTicket(nullptr, ticket);
        }
    }
}

std::vector<game::map::Building*> VarnholtGameInstance::collectFireCandidates(game::map::TileMap* map)
{
    std::vector<game::map::Building*> candidates;
    if (map) {
        for (game::map::Building* building : map->getBuildings()) {
            if (canHostRandomEvent(building)) {
                candidates.push_back(building);
            }
        }
    }
    return candidates;
}

void VarnholtGameInstance::setBuildingsOnFire(const std::string& filter, int count, bool outbreakNow)
{
    if (!m_map) {
        return;
    }
    const std::vector<game::map::Building*> matched =
        game::BuildingSelector::selectMatching(filter, m_map.get());
    std::vector<game::map::Building*> candidates;
    for (game::map::Building* building : matched) {
        if (canHostRandomEvent(building)) {
            candidates.push_back(building);
        }
    }
    // Each round picks one building, so count is an upper limit: with 3 candidates and a count of
    // 5, three fires start.
    for (int started = 0; started < count && !candidates.empty(); ++started) {
        const double r = static_cast<double>(game::map::nextRandomUInt32());
        std::size_t index =
            static_cast<std::size_t>(r / 4294967295.0 * static_cast<double>(candidates.size()));
        // The random number is scaled to the range from 0 to 1, both included. With 5 candidates
        // 2147483648 gives about 2.5 and index 2, but the largest number gives exactly 5, one past
        // the end, which this brings back to 4.
        index = std::min(index, candidates.size() - 1);
        game::map::Building* building = candidates[index];
        auto* fire = new FireAction(building);
        // Starts the fire and attaches it to the building's map.
        building->addAction(fire);
        // Comes after addAction, which starts the fire; a state set earlier could be overwritten
        // by that start.
        if (outbreakNow) {
            fire->setState(FireAction::Outbreak);
        }
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void VarnholtGameInstance::makeWorkersSick(const std::string& name, int count)
{
    if (!m_map) {
        return;
    }
    std::vector<game::map::Building*> candidates;
    for (game::map::Building* building : m_map->getBuildings()) {
        if (canHostRandomEvent(building) && (name.empty() || building->getObjectName() == name)) {
            candidates.push_back(building);
        }
    }
    for (int chosen = 0; chosen < count && !candidates.empty(); ++chosen) {
        // The loop condition keeps the size above 0, which the remainder needs. The count is of
        // buildings, not of people: one with no workers uses up a round too.
        const std::size_t index = static_cast<std::size_t>(std::rand()) % candidates.size();
        const std::vector<game::map::Unit*> workers = candidates[index]->getWorkers();
        for (game::map::Unit* worker : workers) {
            // Infecting tells the listeners itself.
            if (BasicTownieController* controller = getTownieController(worker)) {
                controller->infect(worker);
            }
        }
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

std::shared_ptr<game::DataChunk> VarnholtGameInstance::createUnlocksChunk() const
{
    auto chunk = std::make_shared<game::DataChunk>(game::DataChunk::KindData, 0, UnlocksTag, UnlocksVersion);
    // Four lists follow, each led by a 16-bit count: unlocked keys, allowed keys with a byte each,
    // an empty list, and the quest flags with a byte each.
    chunk->write16(static_cast<std::uint16_t>(m_unlockedKeys.size()));
    for (const std::string& key : m_unlockedKeys) {
        chunk->writeString(key);
    }
    chunk->write16(static_cast<std::uint16_t>(m_allowedKeys.size()));
    for (const auto& entry : m_allowedKeys) {
        chunk->writeString(entry.first);
        chunk->write8(static_cast<std::uint8_t>(entry.second ? 1 : 0));
    }
    // The third list is written empty. loadUnlocks reads past it in chunks of version 1 and up, so
    // dropping this count would make it take the flags' count for this one.
    chunk->write16(static_cast<std::uint16_t>(0));
    chunk->write16(static_cast<std::uint16_t>(m_questFlags.size()));
    for (const auto& entry : m_questFlags) {
        chunk->writeString(entry.first);
        chunk->write8(static_cast<std::uint8_t>(entry.second ? 1 : 0));
    }
    return chunk;
}

bool VarnholtGameInstance::loadUnlocks(game::DataChunk& chunk)
{
    // A chunk newer than this code is refused; an older one is read, with the later lists taken in
    // only from version 1 and version 2 on.
    if (chunk.getTag() != UnlocksTag || chunk.getVersion() > UnlocksVersion) {
        return false;
    }
    UnlocksReader in(chunk.getData());
    // Everything is read into local containers first, so a chunk that breaks off halfway leaves
    // the game's own sets untouched.
    std::set<std::string> unlocked;
    std::map<std::string, bool> allowed;
    std::vector<std::pair<std::string, bool>> flags;
    std::uint16_t count = 0;
    if (!in.readCount(count, 2)) {
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        std::string key;
        if (!in.readString(key)) {
            return false;
        }
        unlocked.insert(key);
    }
    if (!in.readCount(count, 3)) {
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        std::string key;
        std::uint8_t value = 0;
        if (!in.readString(key) || !in.readU8(value)) {
            return false;
        }
        allowed[key] = value != 0;
    }
    if (chunk.getVersion() >= 1) {
        if (!in.readCount(count, 2)) {
            return false;
        }
        for (std::uint16_t i = 0; i < count; ++i) {
            std::uint16_t ignored = 0;
            in.readU16(ignored);
        }
    }
    if (chunk.getVersion() >= 2) {
        if (!in.readCount(count, 3)) {
            return false;
        }
        for (std::uint16_t i = 0; i < count; ++i) {
            std::string key;
            std::uint8_t value = 0;
            if (!in.readString(key) || !in.readU8(value) || value > 1) {
                return false;
            }
            flags.emplace_back(key, value != 0);
        }
    }

    // Merged into what is there: keys already held stay, and an allowed key in both takes the
    // value from the chunk.
    m_unlockedKeys.insert(unlocked.begin(), unlocked.end());
    for (const auto& entry : allowed) {
        m_allowedKeys[entry.first] = entry.second;
    }
    for (const auto& flag : flags) {
        // A flag not known yet starts as false, so a stored true is a change and is announced,
        // while a stored false only adds the entry. The value is set before the announcement, so
        // listeners who ask see the new one.
        auto found = m_questFlags.try_emplace(flag.first, false).first;
        if (found->second != flag.second) {
            found->second = flag.second;
            notifyQuestFlagChanged(flag.first, flag.second);
        }
    }
    return true;
}

void VarnholtGameInstance::notifyTownieInfected(game::map::Unit* unit)
{
    tellProduct<VarnholtGameEventListener>(
        [&](VarnholtGameEventListener* listener) { listener->onTownieInfected(unit); });
}

void VarnholtGameInstance::notifyTownieCured(game::map::Unit* unit)
{
    tellProduct<VarnholtGameEventListener>(
        [&](VarnholtGameEventListener* listener) { listener->onTownieCured(unit); });
}

void VarnholtGameInstance::notifyBuildingOnFire(game::map::Building* building)
{
    tellProduct<VarnholtGameEventListener>(
        [&](VarnholtGameEventListener* listener) { listener->onBuildingOnFire(building); });
}

void VarnholtGameInstance::notifyFireExtinguished(game::map::Building* building)
{
    tellProduct<VarnholtGameEventListener>(
        [&](VarnholtGameEventListener* listener) { listener->onFireExtinguished(building); });
}

void VarnholtGameInstance::notifyRaidSucceeded(RaidParty* party, game::map::Building* building)
{
    tellProduct<RaidListener>([&](RaidListener* listener) { listener->onRaidSucceeded(party, building); });
}

void VarnholtGameInstance::notifyRaidDefeated(RaidParty* party, game::map::Building* building)
{
    tellProduct<RaidListener>([&](RaidListener* listener) { listener->onRaidDefeated(party, building); });
}

std::unique_ptr<VarnholtGameInstance> createGameInstance(const std::shared_ptr<game::SaveGame>& saveGame,
                                                         std::string* error)
{
    auto game = std::make_unique<VarnholtGameInstance>();
    game->createSubsystems();
    game->restorePlayerProgress();
    // Without a save the loading is skipped and the game is returned as it stands. On failure the
    // message is copied out before the game is destroyed with the return, and a null error pointer
    // just drops it.
    if (saveGame && !game->loadScenario(*saveGame)) {
        if (error) {
            *error = game->getLoadError();
        }
        return nullptr;
    }
    return game;
}

bool VarnholtGameInstance::loadMap(game::SaveGame& saveGame)
{
    // The building catalogue's static classes exist by now (the program makes them at start-up):
    // the type list and the package refer to them.
    m_types->load("buildings/default.list");
    m_types->addPackage("global/buildings", getGlobalBuildingsPackage());
    return game::GameInstance::loadMap(saveGame);
}

bool VarnholtGameInstance::loadScenario(game::SaveGame& saveGame)
{
    const bool result = game::GameInstance::loadScenario(saveGame);
    // Runs after the base's loading, whether or not that succeeded, so the player's stored
    // progress replaces what the loading may have set.
    restorePlayerProgress();
    return result;
}

} // namespace varnholt
