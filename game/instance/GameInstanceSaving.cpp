// Saving and loading the game instance: the data chunk's tree, the two loading passes over a
// save's chunks and a scenario's start.
//
// Saves can come from elsewhere. Every reader here checks a stored count against the bytes left
// before it loops and stops at the first short read, a failing chunk fails the containers around
// it and the load, and the reason (the chunk's tag and what was wrong) is kept for the loading
// scene and the headless runner.
#include "framework/l10n/Localization.h"
#include "game/eco/AutoTrade.h"
#include "game/eco/Economy.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Merchant.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "game/eco/Stock.h"
#include "game/instance/GameEvent.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/ResearchHandler.h"
#include "game/instance/SaveGame.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/Season.h"
#include "game/quests/QuestHandler.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "platform/chunks/DataChunk.h"

#include <array>
#include <cmath>
#include <exception>
#include <sstream>
#include <utility>
#include <vector>

namespace game {

namespace {

namespace Tags {
// Both loading passes pick a reader by these numbers and the chunks built here carry them, so a
// changed value orphans existing saves: loadChunkAt skips a tag it does not know and reports no
// error.
constexpr std::uint16_t Root = 2;
constexpr std::uint16_t Global = 3;
constexpr std::uint16_t Quests = 7;
constexpr std::uint16_t Economy = 10;
constexpr std::uint16_t Unlocks = 11;
constexpr std::uint16_t LegacyModifiers = 12;
constexpr std::uint16_t Merchant = 13;
constexpr std::uint16_t Modifiers = 15;
constexpr std::uint16_t AutoTrade = 16;
constexpr std::uint16_t DynamicPrices = 17;
constexpr std::uint16_t Research = 18;
constexpr std::uint16_t MapFile = 100;
constexpr std::uint16_t MapSettings = 101;
constexpr std::uint16_t Properties = 200;
constexpr std::uint16_t GameEvents = 201;
} // namespace Tags

// Containers nest no deeper in any file the game writes; a deeper tree is hostile.
constexpr int MaxDepth = 32;

// The names of tag 12's fourteen factors, in their stored order.
constexpr std::array<const char*, 14> LegacyModifierNames = {
    "mod_effort",
    "mod_rest",
    "mod_event_fire_chance",
    "mod_consumption_rate_home",
    "mod_consumption_rate_clothes",
    "mod_consumption_rate_jewels",
    "mod_consumption_rate_church",
    "mod_consumption_rate_tavern",
    "mod_consumption_rate_jousting",
    "mod_consumption_rate_market",
    "mod_consumption_rate_decoration",
    "mod_consumption_rate_idle",
    "mod_consumption_rate_food",
    "mod_consumption_rate_water",
};

// Reads start at the first byte, also for a chunk read before (the two passes read tag 101).
void rewind(DataChunk& chunk)
{
    // The error bits go first, because a seek on a stream whose last read failed does not move the
    // position.
    chunk.getPayload().clear();
    chunk.getPayload().seekg(0);
}

std::shared_ptr<DataChunk> textChunk(std::uint16_t tag, const glimmerix::Properties& properties)
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 0, tag, 0);
    properties.write(chunk->getPayload());
    return chunk;
}

// The map's name: its text in the loaded language table when the table has it as a key.
std::string localMapName(const std::string& name)
{
    return qvutil::Localization::hasText(name) ? qvutil::Localization::getTextRef(name) : name;
}

// The pairs of a map-settings chunk (tag 101).
struct MapSettings {
    std::string name;
    // The meaning of a value depends on the pass: preloadMapSettings takes modifiers and the tax
    // rate in hundredths, loadMapSettings takes resource names with whole stock amounts.
    std::vector<std::pair<std::string, std::int16_t>> values;
    // Stays empty for a chunk of version 0; otherwise the first pass copies the pairs into the
    // game's properties.
    std::vector<std::pair<std::string, std::string>> texts;
};

// Reads the whole chunk before anything is applied; false at a short read.
bool readMapSettings(DataChunk& chunk, MapSettings& settings)
{
    rewind(chunk);
    settings.name = chunk.readString();
    std::uint8_t count = 0;
    chunk.read8(count);
    // 4 is the least a pair can take: 2 bytes for an empty string and 2 for the value. A count of
    // 200 therefore needs at least 800 bytes left, or the chunk is refused before the loop.
    if (!eco::payloadHolds(chunk, count, 4)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        std::string key = chunk.readString();
        std::int16_t value = 0;
        chunk.read16(value);
        settings.values.emplace_back(std::move(key), value);
    }
    if (chunk.getVersion() >= 1) {
        std::uint8_t texts = 0;
        chunk.read8(texts);
        // Again 4 bytes at least, here for two empty strings of 2 bytes each.
        if (!eco::payloadHolds(chunk, texts, 4)) {
            return false;
        }
        for (int i = 0; i < texts; ++i) {
            std::string key = chunk.readString();
            std::string value = chunk.readString();
            settings.texts.emplace_back(std::move(key), std::move(value));
        }
    }
    // Catches a payload that ran short inside a string or value, which the minimum sizes above
    // cannot rule out. On false the settings may be partly filled, so callers drop them.
    return !eco::payloadReadFailed(chunk);
}

std::string tagText(const DataChunk& chunk)
{
    return "chunk tag " + std::to_string(chunk.getTag());
}

// The property as a finite number; absent, unreadable or not finite give nothing.
bool finiteProperty(const glimmerix::Properties& properties, const std::string& key, float& value)
{
    if (!properties.contains(key)) {
        return false;
    }
    // NAN is the fallback for text that is no number, so the one test below covers that case and a
    // stored infinity. The caller's value stays untouched unless the result is true.
    const float read = properties.get<float>(key, NAN);
    if (!std::isfinite(read)) {
        return false;
    }
    value = read;
    return true;
}

std::string describePath(const qvutil::FilePath& path)
{
    std::ostringstream out;
    out << path;
    return out.str();
}

// Where the save's chunks came from, for the reasons of a failed load.
std::string describeSource(SaveGame& saveGame)
{
    if (auto* scenario = dynamic_cast<ScenarioSaveGame*>(&saveGame)) {
        return describePath(scenario->getScenarioMapPath());
    }
    if (saveGame.getDirectory().isValid()) {
        return saveGame.getDirectory().getPath();
    }
    return "the save";
}

} // namespace

// Accepts "mod_..." and "season.<something>.multiplier". "season.timeout" is no modifier, so
// loadProperties leaves it among the properties, where loadScenario looks for it later.
bool GameInstance::isModifierKey(const std::string& key)
{
    static const std::string seasonPrefix = "season.";
    static const std::string multiplier = ".multiplier";
    if (key.compare(0, 4, "mod_") == 0) {
        return true;
    }
    // The length test keeps the two parts from sharing a dot: "season.multiplier" has 17
    // characters, fewer than 7 + 11, and is refused. It also keeps the subtraction below from
    // wrapping around for a key such as "season.".
    return key.size() >= seasonPrefix.size() + multiplier.size() &&
           key.compare(0, seasonPrefix.size(), seasonPrefix) == 0 &&
           key.compare(key.size() - multiplier.size(), multiplier.size(), multiplier) == 0;
}

// The first reason wins. The innermost failing chunk reports before its callers do, so a later,
// more general message cannot replace it. The result is false in every case, which lets callers
// return the call itself; loadScenario and loadMap empty the reason when they start.
bool GameInstance::failLoad(const std::string& reason)
{
    if (m_loadError.empty()) {
        m_loadError = reason;
    }
    return false;
}

// ---- Saving ----

std::shared_ptr<DataChunk> GameInstance::createPropertiesChunk()
{
    return textChunk(Tags::Properties, m_properties);
}

// The events share one set of properties, and loadGameEvents hands the same set to each of them,
// so their keys must differ from event to event.
std::shared_ptr<DataChunk> GameInstance::createGameEventsChunk()
{
    glimmerix::Properties state;
    for (GameEvent* event : m_gameEvents) {
        event->saveState(state);
    }
    return textChunk(Tags::GameEvents, state);
}

// Layout: a 16-bit count and the unlocked keys, then a 16-bit count and the allowed keys, each
// followed by a byte of 0 or 1. loadUnlocks reads in exactly this order and does not look at the
// chunk's version, so the two must change together.
std::shared_ptr<DataChunk> GameInstance::createUnlocksChunk() const
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 0, Tags::Unlocks, 0);
    chunk->write16(static_cast<std::uint16_t>(m_unlockedKeys.size() & 0xFFFF));
    for (const std::string& key : m_unlockedKeys) {
        chunk->writeString(key);
    }
    chunk->write16(static_cast<std::uint16_t>(m_allowedKeys.size() & 0xFFFF));
    for (const auto& [key, allowed] : m_allowedKeys) {
        chunk->writeString(key);
        chunk->write8(static_cast<std::uint8_t>(allowed ? 1 : 0));
    }
    return chunk;
}

// A part the game does not have adds no chunk. The reverse matters when loading: loadChunkAt fails
// on a stock, economy, merchant, modifier, trade, price or research chunk whose part is absent, so
// a game must have created the same parts before it reads the save.
std::shared_ptr<DataChunk> GameInstance::createSaveChunk()
{
    auto root = std::make_shared<DataChunk>(DataChunk::KindContainer, 0, Tags::Root, 0);
    auto add = [&root](std::shared_ptr<DataChunk> child) {
        if (child) {
            root->addChild(std::move(child));
        }
    };
    add(createPropertiesChunk());
    add(createGameEventsChunk());
    if (m_quests) {
        add(m_quests->save());
    }
    if (m_economy) {
        add(m_economy->save());
    }
    if (m_merchant) {
        add(m_merchant->save());
    }
    if (m_stock) {
        add(m_stock->save());
    }
    if (m_modifiers) {
        add(m_modifiers->createChunk());
    }
    if (m_autoTrade) {
        add(m_autoTrade->save());
    }
    if (m_priceList && m_priceList->getDynamicPrices()) {
        add(m_priceList->getDynamicPrices()->save());
    }
    add(createUnlocksChunk());
    if (m_research) {
        add(m_research->createChunk());
    }
    root->setFlags(DataChunk::FlagCompressed);
    return root;
}

std::shared_ptr<SaveGame> createSaveGame(GameInstance& game, const qvutil::Directory& folder)
{
    if (!folder.isValid() || !game.getMap()) {
        return nullptr;
    }
    // Has to run before the two trees are built, so that what it changes in the game reaches both
    // the data chunk and the map chunk.
    game.prepareSave();
    std::shared_ptr<DataChunk> data = game.createSaveChunk();
    std::shared_ptr<DataChunk> map = game.getMap()->createChunk();
    std::shared_ptr<SaveGame> save = SaveGame::create(folder);
    save->setName(game.getMapName());
    save->setProperties(game.getProperties());
    save->setMapChunk(std::move(map));
    save->setDataChunk(std::move(data));
    return save;
}

// ---- Loading: the two passes ----

bool GameInstance::preloadChunk(DataChunk* chunk)
{
    return preloadChunkAt(chunk, 0);
}

// First pass: takes just the map settings and the properties, which must be known before the map
// and the other parts can be loaded. It returns true in every case and ignores what its readers
// return. Damaged map settings apply nothing here and are reported by the second pass, which reads
// tag 101 again.
bool GameInstance::preloadChunkAt(DataChunk* chunk, int depth)
{
    // The outermost chunk has depth 0, so a chunk at depth 32 is still read and one at 33 is
    // skipped silently; loadChunkAt turns the same depth into a failure.
    if (!chunk || depth > MaxDepth) {
        return true;
    }
    switch (chunk->getTag()) {
    case Tags::Root:
    case Tags::MapFile:
        for (const auto& child : chunk->getChildren()) {
            preloadChunkAt(child.get(), depth + 1);
        }
        break;
    case Tags::MapSettings:
        preloadMapSettings(*chunk);
        break;
    case Tags::Properties:
        loadProperties(*chunk);
        break;
    default:
        break;
    }
    return true;
}

bool GameInstance::loadChunk(DataChunk* chunk)
{
    return loadChunkAt(chunk, 0);
}

// Second pass: hands each chunk to the part that owns it. Nothing is rolled back on a failure:
// chunks read before the damaged one stay applied, so a game whose load returned false is half
// filled.
bool GameInstance::loadChunkAt(DataChunk* chunk, int depth)
{
    if (!chunk) {
        return failLoad("a chunk is missing");
    }
    if (depth > MaxDepth) {
        return failLoad(tagText(*chunk) + ": containers nested deeper than " + std::to_string(MaxDepth));
    }
    const std::uint16_t tag = chunk->getTag();
    if (tag == Tags::Root || tag == Tags::MapFile) {
        for (const auto& child : chunk->getChildren()) {
            if (!loadChunkAt(child.get(), depth + 1)) {
                return false;
            }
        }
        return true;
    }

    bool ok = true;
    // Stays true for a tag with a reader. An unknown tag counts as success, and so does the
    // properties chunk (200), which the first pass has already read.
    bool known = true;
    // The parts' readers may throw on bad data; the exception becomes a reason that names the
    // chunk instead of leaving the load.
    try {
        switch (tag) {
        case Tags::MapSettings:
            ok = loadMapSettings(*chunk);
            break;
        case Tags::Quests:
            // A game without a quest database (none named) saved an empty quest chunk: there
            // is nothing to read. A named database that did not load fails the chunk.
            if (getProperty("questdb").empty()) {
                ok = true;
            } else {
                // The comma expression rewinds only when the part exists and yields the result of
                // load; the cases below use the same form. The database must be there already,
                // which is why loadMap loads it before it reads any chunk.
                ok = m_quests && m_quests->getDatabase() && (rewind(*chunk), m_quests->load(*chunk));
            }
            break;
        case Tags::Economy:
            ok = m_economy && (rewind(*chunk), m_economy->load(*chunk));
            break;
        case Tags::Merchant:
            ok = m_merchant && (rewind(*chunk), m_merchant->load(*chunk));
            break;
        case Tags::Global:
            ok = m_stock && (rewind(*chunk), m_stock->load(*chunk));
            break;
        case Tags::Modifiers:
            ok = m_modifiers && (rewind(*chunk), m_modifiers->loadChunk(*chunk));
            break;
        case Tags::AutoTrade:
            ok = m_autoTrade && (rewind(*chunk), m_autoTrade->load(*chunk));
            break;
        case Tags::DynamicPrices:
            ok = m_priceList && m_priceList->getDynamicPrices() &&
                 (rewind(*chunk), m_priceList->getDynamicPrices()->load(*chunk));
            break;
        case Tags::Research:
            ok = m_research && (rewind(*chunk), m_research->loadChunk(*chunk));
            break;
        case Tags::Unlocks:
            rewind(*chunk);
            ok = loadUnlocks(*chunk);
            break;
        case Tags::LegacyModifiers:
            rewind(*chunk);
            ok = loadLegacyMapModifiers(*chunk);
            break;
        case Tags::GameEvents:
            ok = loadGameEvents(*chunk);
            break;
        default:
            known = false;
            break;
        }
    } catch (const std::exception& error) {
        return failLoad(tagText(*chunk) + ": " + error.what());
    }
    if (!known || ok) {
        return true;
    }
    return failLoad(tagText(*chunk) + ": the chunk is damaged or cannot be read");
}

// ---- Loading: the readers ----

bool GameInstance::loadProperties(DataChunk& chunk)
{
    m_properties.parse(chunk.getPayloadText());
    for (const std::string& key : m_properties.getKeys()) {
        if (!isModifierKey(key)) {
            continue;
        }
        // Modifiers are stored in hundredths: "125" becomes the factor 1.25. Unreadable text falls
        // back to 100, the neutral factor 1.
        const int hundredths = m_properties.get<int>(key, 100);
        addModifier(static_cast<float>(hundredths / 100.0), key, "map");
        // From here on the modifier set holds the value. Left in place, the key would be written
        // out again by createPropertiesChunk and added once more at the next load.
        m_properties.remove(key);
    }
    return true;
}

bool GameInstance::preloadMapSettings(DataChunk& chunk)
{
    MapSettings settings;
    if (!readMapSettings(chunk, settings)) {
        return false;
    }
    m_mapName = localMapName(settings.name);
    for (const auto& [key, value] : settings.values) {
        if (isModifierKey(key)) {
            addModifier(static_cast<float>(value / 100.0), key, "map");
        } else if (key == "taxrate" && m_economy) {
            // In hundredths as well: 10 sets a rate of 0.1. Keys that are neither modifiers nor
            // the tax rate are passed over; the second pass looks them up as resources.
            m_economy->setTaxRate(static_cast<float>(value / 100.0));
        }
    }
    for (auto& [key, value] : settings.texts) {
        m_properties.set(key, value);
    }
    return true;
}

// The second reading of tag 101 sets the starting stocks. It runs after loadMap has set the map,
// and loadMap reads the map's chunks before the data chunk, so the stocks a save holds are loaded
// after these amounts.
bool GameInstance::loadMapSettings(DataChunk& chunk)
{
    MapSettings settings;
    if (!readMapSettings(chunk, settings)) {
        return false;
    }
    m_mapName = localMapName(settings.name);
    if (!m_stock) {
        return true;
    }
    for (const auto& [key, value] : settings.values) {
        // Modifier keys and the tax rate come by here too; a key that names no resource, or one
        // without a stock, is skipped without failing the chunk.
        const eco::Resource* resource = eco::Resource::findByName(key);
        eco::Stock* stock = resource ? m_stock->getStock(resource) : nullptr;
        if (stock) {
            // Clamped to [0, the room the other stocks of the stockyard leave].
            stock->setClamped(static_cast<float>(value));
        }
    }
    return true;
}

// Layout: a 16-bit count of building ids with a factor each, then fourteen factors without a
// count. Everything is read and range-checked before the first modifier is added, so a damaged
// chunk adds none.
bool GameInstance::loadLegacyMapModifiers(DataChunk& chunk)
{
    std::uint16_t count = 0;
    chunk.read16(count);
    // 2 bytes for an empty id and 4 for its factor.
    if (!eco::payloadHolds(chunk, count, 6)) {
        return false;
    }
    std::vector<std::pair<std::string, float>> production;
    for (int i = 0; i < count; ++i) {
        std::string id = chunk.readString();
        float value = 0.0f;
        chunk.read32(value);
        if (!eco::savedFloatIn(value, -eco::MaxSavedFactor, eco::MaxSavedFactor)) {
            return false;
        }
        production.emplace_back(std::move(id), value);
    }
    std::array<float, LegacyModifierNames.size()> factors{};
    // The position alone ties a factor to its name in LegacyModifierNames; reordering that table
    // would assign the stored factors to other modifiers.
    for (float& value : factors) {
        chunk.read32(value);
        if (!eco::savedFloatIn(value, -eco::MaxSavedFactor, eco::MaxSavedFactor)) {
            return false;
        }
    }
    if (eco::payloadReadFailed(chunk)) {
        return false;
    }
    // The stored factors become whole hundredths, which are scaled back as for the other map
    // modifiers: 1.25 is stored as 1.25 and applied as 1.25.
    auto factor = [](float value) {
        // Cuts toward zero and does not round: 1.259 gives 125 and is applied as 1.25.
        const double hundredths = std::trunc(static_cast<double>(value) * 100.0);
        return static_cast<float>(hundredths / 100.0);
    };
    for (const auto& [id, value] : production) {
        // An id without a building class in the loaded types is dropped, and the chunk still
        // succeeds.
        if (m_types && m_types->findBuildingClass(id)) {
            addModifier(factor(value), "mod_production_" + id, "map");
        }
    }
    for (std::size_t i = 0; i < factors.size(); ++i) {
        addModifier(factor(factors[i]), LegacyModifierNames[i], "map");
    }
    return true;
}

// Reads into local containers and swaps them in at the end, so a damaged chunk leaves the current
// keys as they were. A good one replaces them and does not merge. For an allowed key stored twice,
// the later flag counts.
bool GameInstance::loadUnlocks(DataChunk& chunk)
{
    std::set<std::string> unlocked;
    std::map<std::string, bool> allowed;
    std::uint16_t count = 0;
    chunk.read16(count);
    if (!eco::payloadHolds(chunk, count, 2)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        unlocked.insert(chunk.readString());
    }
    chunk.read16(count);
    // 3 bytes at least: an empty key and its flag.
    if (!eco::payloadHolds(chunk, count, 3)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        std::string key = chunk.readString();
        std::uint8_t flag = 0;
        chunk.read8(flag);
        allowed[std::move(key)] = flag != 0;
    }
    if (eco::payloadReadFailed(chunk)) {
        return false;
    }
    m_unlockedKeys = std::move(unlocked);
    m_allowedKeys = std::move(allowed);
    return true;
}

// Each event picks its own keys out of the shared text. There is no check on the text, so this
// chunk can fail the load only through an exception.
bool GameInstance::loadGameEvents(DataChunk& chunk)
{
    glimmerix::Properties state;
    state.parse(chunk.getPayloadText());
    for (GameEvent* event : m_gameEvents) {
        event->loadState(state);
    }
    return true;
}

// ---- Loading: the scenario and the map ----

bool GameInstance::loadScenario(SaveGame& saveGame)
{
    m_loadError.clear();
    // A first value: the name in a map-settings chunk replaces it during the preload.
    m_mapName = saveGame.getName();
    bool result = true;
    if (auto* scenario = dynamic_cast<ScenarioSaveGame*>(&saveGame)) {
        if (!scenario->getMapChunk()) {
            result = failLoad(
                describeSource(saveGame) + ": the map file is not loaded" +
                (saveGame.getInvalidReason().empty() ? "" : " (" + saveGame.getInvalidReason() + ")"));
        } else {
            result = preloadChunk(scenario->getMapChunk().get());
        }
        const Scenario& row = scenario->getScenario();
        // Set after the preload, so the scenario's row wins over texts of the same keys in the map
        // file.
        m_properties.set("scenario_id", row.getId());
        m_properties.set("questdb", row.getQuestDb());
        m_properties.set("map", row.getMap());
    } else if (!saveGame.getDataChunk()) {
        result =
            failLoad(describeSource(saveGame) + ": the game data is not loaded" +
                     (saveGame.getInvalidReason().empty() ? "" : " (" + saveGame.getInvalidReason() + ")"));
    } else {
        result = preloadChunk(saveGame.getDataChunk().get());
    }

    if (m_properties.contains("season")) {
        setSeasonById(m_properties.getString("season"));
    }
    if (m_season) {
        float timeout = 0.0f;
        if (finiteProperty(m_properties, "season.timeout", timeout)) {
            // A stored timeout below 1.5 is raised to it: 0.2 becomes 1.5, while 40 stays 40.
            m_seasonTimer = std::max(timeout, 1.5f);
        }
    }
    if (m_properties.contains("theme")) {
        setThemeById(m_properties.getString("theme"));
    }
    return result;
}

bool GameInstance::loadMap(SaveGame& saveGame)
{
    m_loadError.clear();
    const std::string source = describeSource(saveGame);
    bool ok = true;
    // The types come before the tile map, which is built from them. A failed import does not
    // return at once: the tile map is still read and set, and the result turns false after that.
    if (m_properties.contains("importlist") && m_types) {
        const std::string importList = getProperty("importlist");
        if (!m_types->load(importList)) {
            ok = failLoad(source + ": the import list \"" + importList + "\" cannot be loaded");
        }
    }

    const std::shared_ptr<DataChunk> mapChunk = saveGame.getMapChunk();
    const std::shared_ptr<DataChunk> dataChunk = saveGame.getDataChunk();
    if (!mapChunk || !dataChunk) {
        std::string reason = saveGame.getInvalidReason();
        return failLoad(source + ": the save is not loaded" + (reason.empty() ? "" : " (" + reason + ")"));
    }
    bool damaged = false;
    std::unique_ptr<map::TileMap> tileMap;
    try {
        tileMap = map::TileMap::loadTileMap(this, *mapChunk, &damaged);
    } catch (const std::exception& error) {
        return failLoad(source + ": the tile map cannot be read: " + error.what());
    }
    if (!tileMap) {
        return failLoad(source + ": the tile map has no readable ground");
    }
    // Set before the failures below are returned, so the game has a map even when loadMap ends
    // with false.
    setMap(std::move(tileMap));
    if (!ok) {
        return false;
    }
    if (damaged) {
        // A save that lost objects would be overwritten by the next save without them.
        return failLoad(source + ": objects of the tile map are damaged or cannot be placed");
    }

    // An empty name means a game without quests, for which loadChunkAt accepts the quest chunk
    // unread.
    const std::string questDb = getProperty("questdb");
    if (!questDb.empty() && m_quests && !m_quests->loadDatabase(questDb)) {
        return failLoad(source + ": the quest database \"" + questDb + "\" cannot be loaded");
    }

    if (!loadChunk(mapChunk.get())) {
        // Puts the source in front of the chunk's own reason, for example "the save (map): chunk
        // tag 101: the chunk is damaged or cannot be read".
        m_loadError = source + " (map): " + m_loadError;
        return false;
    }
    if (!loadChunk(dataChunk.get())) {
        m_loadError = source + " (data): " + m_loadError;
        return false;
    }
    return true;
}

} // namespace game
