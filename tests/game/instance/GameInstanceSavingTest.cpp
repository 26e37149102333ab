// Saving a game and loading it into a new instance, a scenario's start from a map file, the
// readers' edge cases, and loads of damaged and hostile saves.
#include "content/buildings/StaticBuildings.h"
#include "game/eco/Economy.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/SaveGame.h"
#include "game/instance/Scenario.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/Season.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/TileMap.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FileRoots.h"
#include "tests/game/instance/InstanceFixtures.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using game::DataChunk;
using game::SaveGame;
using varnholt::VarnholtGameInstance;

// Creates a game on the shipped resources. The resources root is set again on each call because
// the location roots are shared by the whole process and a test may have pointed this one at a
// folder of its own. With a save, creation can fail: it then returns null and puts the reason into
// error.
std::unique_ptr<VarnholtGameInstance> newProductGame(const std::shared_ptr<SaveGame>& save = nullptr,
                                                     std::string* error = nullptr)
{
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    varnholt::getStaticBuildings();
    return varnholt::createGameInstance(save, error);
}

// The map works with the game's own mutex, so it can only be built once the game exists; the move
// then hands it over to the game.
void giveGrassMap(game::GameInstance& game, int size)
{
    auto map = std::make_unique<game::map::TileMap>(size, size, game.getMutex());
    map->resetGroundArea(size, size);
    game.setMap(std::move(map));
}

// Binary mode matters here, since the tests cut and flip single bytes and compare positions within
// the file.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content, so a file that was longer before keeps no tail.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Makes an empty data chunk without flags; the test then writes the payload in the order the
// reader of that tag expects.
std::shared_ptr<DataChunk> data(std::uint16_t tag, std::uint8_t version = 0)
{
    return std::make_shared<DataChunk>(DataChunk::KindData, 0, tag, version);
}

// Children keep the order of the list, which is also the order in which they are encoded.
std::shared_ptr<DataChunk> container(std::uint16_t tag, std::vector<std::shared_ptr<DataChunk>> children)
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindContainer, 0, tag, 0);
    for (auto& child : children) {
        chunk->addChild(std::move(child));
    }
    return chunk;
}

// A product game with state in every part the data chunk carries, saved into the folder "slot"
// of the save root.
struct SavedGame {
    // The order matters. The save root is redirected before anything is written, and the map is
    // there before createSaveGame, which gives null without one. The game is started before it is
    // saved, because it takes over its map UUID at the start, and the round trip compares that
    // UUID with the saved property.
    SavedGame()
    {
        qvutil::setLocationRoot(qvutil::SaveData, root.path());
        game = newProductGame();
        giveGrassMap(*game, 12);
        game->setMapName("Eastbrook");
        game->setProperty("custom", "kept value");
        game->setSeasonById("autumn");
        game->setSeasonTimer(123.5f);
        game->addModifier(1.5f, "mod_decay", "quest");
        game->unlockKey("farm_constructed");
        // One key is barred and one allowed, so that both values of the stored flag make the round
        // trip.
        game->setKeyAllowed("mill", false);
        game->setKeyAllowed("bakery", true);
        game->getQuestFlags()["bridge_built"] = true;
        game->getGlobalStock()->getStock(&game::eco::Resources::coins)->add(250.0f);
        game->start(true);
        folder = qvutil::Directory("slot", qvutil::SaveData);
        folder.create();
        save = game::createSaveGame(*game, folder);
        // createSaveGame only builds the chunks; the files "save", "map" and "data" that the
        // damage tests rewrite are on disk after this call.
        save->save();
    }
    // The body runs before the members go, so the subsystems end while the save, the folder and
    // the temporary root still exist.
    ~SavedGame() { game->destroySubsystems(); }

    std::string path(const char* file) const { return folder.getNativePath() + "/" + file; }

    // Declared first and therefore destroyed last: the temporary folder outlasts the game and the
    // save that use it.
    vhtest::TempSaveRoot root;
    std::unique_ptr<VarnholtGameInstance> game;
    qvutil::Directory folder;
    std::shared_ptr<SaveGame> save;
};

// The loading scene's path for a stored save; the reason when it fails.
struct LoadResult {
    bool ok = false;
    std::string reason;
    std::unique_ptr<VarnholtGameInstance> game;
};

// Loads in three steps, and the reason comes from whichever step failed: the save for its header
// or data, the creation of the game through its error text, or the game itself for the map. After
// a failed loadMap the result still holds the game, so a caller has to destroy its subsystems
// whenever game is set, not just when ok is true.
LoadResult loadSave(const qvutil::Directory& folder)
{
    LoadResult result;
    auto save = SaveGame::create(folder);
    // Data is not read once the header has been refused, so the reason stays that of the first
    // failure.
    if (!save->readHeader() || !save->loadData()) {
        result.reason = save->getInvalidReason();
        return result;
    }
    result.game = newProductGame(save, &result.reason);
    if (!result.game) {
        return result;
    }
    result.ok = result.game->loadMap(*save);
    if (!result.ok) {
        result.reason = result.game->getLoadError();
    }
    return result;
}

// Checks the state piece by piece first, which names the part that went wrong, and then compares
// the encoded trees of both games, which also covers what has no check of its own.
TEST(GameInstanceSaving, ASavedGameLoadsIntoANewInstanceWithTheSameState)
{
    SavedGame saved;
    LoadResult loaded = loadSave(saved.folder);
    ASSERT_TRUE(loaded.ok) << loaded.reason;
    EXPECT_TRUE(loaded.reason.empty());
    VarnholtGameInstance& game = *loaded.game;

    EXPECT_EQ(game.getMapName(), "Eastbrook");
    EXPECT_EQ(game.getProperties().getString("custom"), "kept value");
    ASSERT_NE(game.getSeason(), nullptr);
    EXPECT_EQ(game.getSeason()->getId(), "autumn");
    EXPECT_FLOAT_EQ(game.getSeasonTimer(), 123.5f);
    EXPECT_FLOAT_EQ(game.getModifiers()->getValueWithTag("mod_decay", "quest"), 1.5f);
    EXPECT_TRUE(game.isKeyUnlocked("farm_constructed"));
    EXPECT_TRUE(game.isKeyDisallowed("mill"));
    EXPECT_TRUE(game.isKeyAllowed("bakery"));
    EXPECT_EQ(game.getQuestFlags().at("bridge_built"), true);
    EXPECT_FLOAT_EQ(game.getGlobalStock()->getStock(&game::eco::Resources::coins)->getAmount(), 250.0f);
    EXPECT_EQ(game.getMapUuid().empty(), true) << "the UUID is taken over when the game starts";
    // Until the loaded game starts, the UUID is found as a property and not yet through
    // getMapUuid.
    EXPECT_EQ(game.getProperty("map.uuid"), saved.game->getMapUuid());

    // Both games write the same trees again.
    saved.game->prepareSave();
    game.prepareSave();
    // prepareSave writes properties such as vh.version, so both games went through it before this.
    // Equal bytes mean that the same chunks came out in the same order with the same payloads.
    EXPECT_EQ(game.createSaveChunk()->encode(), saved.game->createSaveChunk()->encode());
    EXPECT_EQ(game.getMap()->createChunk()->encode(), saved.game->getMap()->createChunk()->encode());
    game.destroySubsystems();
}

// Covers both refusals of createSaveGame and then the tree it builds in memory, before anything
// reaches the disk.
TEST(GameInstanceSaving, CreateSaveGameNeedsAFolderAndAMap)
{
    vhtest::TempSaveRoot root;
    qvutil::setLocationRoot(qvutil::SaveData, root.path());
    auto game = newProductGame();
    EXPECT_EQ(game::createSaveGame(*game, qvutil::Directory("slot", qvutil::SaveData)), nullptr) << "no map";
    giveGrassMap(*game, 4);
    EXPECT_EQ(game::createSaveGame(*game, qvutil::Directory()), nullptr) << "no folder";
    auto save = game::createSaveGame(*game, qvutil::Directory("slot", qvutil::SaveData));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->getTime(), 0) << "nothing is written yet";
    ASSERT_NE(save->getDataChunk(), nullptr);
    EXPECT_EQ(save->getDataChunk()->getTag(), 2);
    // Masking leaves the other flags open; the data chunk just has to be marked as compressed.
    EXPECT_EQ(save->getDataChunk()->getFlags() & DataChunk::FlagCompressed, DataChunk::FlagCompressed);
    std::vector<int> tags;
    for (const auto& child : save->getDataChunk()->getChildren()) {
        tags.push_back(child->getTag());
    }
    // The order is checked as well as the set. Of these tags, the tests below write 200 for
    // properties, 7 for quests, 15 for modifiers and 11 for the unlock keys.
    EXPECT_EQ(tags, (std::vector<int>{200, 201, 7, 10, 13, 3, 15, 16, 17, 11}))
        << "the product's research lives in the profile and writes no chunk";
    EXPECT_TRUE(game->getProperties().contains("vh.version")) << "prepareSave ran first";
    game->destroySubsystems();
}

// A map file of a small grass map with map settings, as tools/mapgen writes them.
std::shared_ptr<DataChunk> mapFile(const std::function<void(DataChunk&)>& settings)
{
    // The map lives only within this call and is used by nobody else, so it gets no mutex. Its
    // chunks stay valid afterwards because the new root shares ownership of them.
    game::map::TileMap map(8, 8, nullptr);
    map.resetGroundArea(8, 8);
    auto root = std::make_shared<DataChunk>(DataChunk::KindContainer, DataChunk::FlagCompressed, 100, 0);
    const std::shared_ptr<DataChunk> tileChunk = map.createChunk();
    // The tile chunks are hung under a new root with tag 100, so that the settings chunk 101 can
    // stand beside them as their sibling.
    for (const auto& child : tileChunk->getChildren()) {
        root->addChild(child);
    }
    auto chunk = data(101, 1);
    // The caller fills in the payload; this function fixes only the tag 101 and its version 1.
    settings(*chunk);
    root->addChild(chunk);
    return root;
}

// A scenario is read twice: loadScenario takes the settings, then loadMap takes the map and the
// start stock. The test looks at the game between the passes and after them, to see what belongs
// to which pass and that nothing is applied twice.
TEST(GameInstanceSaving, AScenarioStartsWithItsMapSettingsInBothPasses)
{
    vhtest::TempSaveRoot saveRoot;
    auto game = newProductGame();
    auto yard = game->getGlobalStock()->getStockyard();
    // The small capacity makes the clamping visible: of 100 places, wood takes 0 and planks take
    // 40, so of the 500 stone asked for 60 fit.
    yard->setBaseCapacity(100.0f);
    yard->updateCapacity();

    auto file = mapFile([](DataChunk& chunk) {
        chunk.writeString("Vale");
        // Number of key and value pairs that follow, which has to match the list below. Each pair
        // is a string and a signed 16-bit number, so a negative amount such as the -5 of wood can
        // be stored.
        chunk.write8(std::uint8_t{5});
        // The kind of key decides how its number is read: mod_decay and taxrate are percentages,
        // 50 giving 0.5 and 15 giving 0.15, while a resource's number is its start amount.
        for (auto [key, value] : std::vector<std::pair<std::string, std::int16_t>>{
                 {"mod_decay", 50}, {"taxrate", 15}, {"wood", -5}, {"planks", 40}, {"stone", 500}}) {
            chunk.writeString(key);
            chunk.write16(value);
        }
        // A second count, for pairs of strings; they end up as properties of the game.
        chunk.write8(std::uint8_t{1});
        chunk.writeString("mode");
        chunk.writeString("sandbox");
    });
    vhtest::TempDir resources;
    std::filesystem::create_directories(resources.path() + "/maps");
    // A map file is the four magic bytes followed by the encoded root chunk, the same layout as
    // the files of a save.
    writeBytes(resources.path() + "/maps/vale.vhm", std::string(DataChunk::Magic, 4) + file->encode());
    // The root moves only now because newProductGame points it at the shipped resources; done
    // earlier, the move would be undone and vale.vhm not found.
    qvutil::setLocationRoot(qvutil::Resources, resources.path());
    auto save = game::ScenarioSaveGame::create(
        game::Scenario({"vale", "vale.vhm", "", "", "", "", "", "", "sandbox"}));
    ASSERT_TRUE(save->loadData()) << save->getInvalidReason();

    // First pass: name, modifiers, tax rate and properties are set, while the stock is left alone.
    ASSERT_TRUE(game->loadScenario(*save));
    EXPECT_EQ(game->getMapName(), "Vale");
    EXPECT_FLOAT_EQ(game->getModifiers()->getValueWithTag("mod_decay", "map"), 0.5f);
    EXPECT_FLOAT_EQ(game->getEconomy()->getTaxRate(), 0.15f);
    EXPECT_EQ(game->getProperty("mode"), "sandbox");
    EXPECT_EQ(game->getProperty("scenario_id"), "vale");
    EXPECT_EQ(game->getProperty("map"), "vale.vhm");
    // Looks the stock up anew at each call, so it shows the amounts as they are between and after
    // the passes.
    auto amount = [&](const game::eco::Resource& resource) {
        return game->getGlobalStock()->getStock(&resource)->getAmount();
    };
    EXPECT_FLOAT_EQ(amount(game::eco::Resources::planks), 0.0f) << "the start stock waits for the full pass";

    // Second pass: the map is built and the start stock put into the stockyard.
    ASSERT_TRUE(game->loadMap(*save)) << game->getLoadError();
    ASSERT_NE(game->getMap(), nullptr);
    EXPECT_EQ(game->getMap()->getWidth(), 8);
    EXPECT_FLOAT_EQ(amount(game::eco::Resources::wood), 0.0f) << "below 0 gives 0";
    EXPECT_FLOAT_EQ(amount(game::eco::Resources::planks), 40.0f);
    EXPECT_FLOAT_EQ(amount(game::eco::Resources::stone), 60.0f) << "clamped to the room the others leave";
    EXPECT_FLOAT_EQ(game->getModifiers()->getValueWithTag("mod_decay", "map"), 0.5f)
        << "the full pass adds no second modifier";
    game->destroySubsystems();
}

// ---- The readers, on the base game ----

struct BaseGame : instancetest::GameWithMap {
    // Runs the full pass alone, without the preload. The parameter holds a share of the chunk, so
    // the bare pointer stays valid during the call.
    bool load(std::shared_ptr<DataChunk> chunk) { return game.loadChunk(chunk.get()); }
};

// Percentages become factors in the preload: 50 gives 0.5 and 200 gives 2.0. The converted keys
// leave the properties, whereas other keys stay there as text.
TEST(GameInstanceSaving, PropertiesTurnModifierKeysIntoMapModifiers)
{
    BaseGame base;
    auto chunk = data(200);
    // The payload of the properties chunk is plain text, one "key = value" to a line.
    chunk->getPayload() << "mod_decay = 50\nseason.winter.multiplier = 200\nmod_rest = many\nplain = 7\n";
    base.game.preloadChunk(chunk.get());
    const game::ModifierSet& modifiers = *base.game.getModifiers();
    EXPECT_FLOAT_EQ(modifiers.getValueWithTag("mod_decay", "map"), 0.5f);
    EXPECT_FLOAT_EQ(modifiers.getValueWithTag("season.winter.multiplier", "map"), 2.0f);
    EXPECT_FLOAT_EQ(modifiers.getValueWithTag("mod_rest", "map"), 1.0f) << "no number counts as 100";
    EXPECT_FALSE(base.game.getProperties().contains("mod_decay"));
    EXPECT_FALSE(base.game.getProperties().contains("season.winter.multiplier"));
    EXPECT_EQ(base.game.getProperty("plain"), "7");
    EXPECT_TRUE(base.load(chunk)) << "the full pass skips the properties";
}

// An expected value of -1 marks stored text that is no finite number. The test does not know which
// timer the game then picks, so it asks for a finite one of at least 1.5.
TEST(GameInstanceSaving, TheSavedSeasonTimerIsRaisedToOneAndAHalfAndMustBeFinite)
{
    const struct {
        const char* stored;
        float expected;
    } cases[] = {{"0.2", 1.5f}, {"40", 40.0f}, {"nan", -1.0f}, {"inf", -1.0f}, {"soon", -1.0f}};
    for (const auto& c : cases) {
        BaseGame base;
        // A save without a folder: its data chunk is handed over directly below, and no file is
        // read.
        auto save = SaveGame::create(qvutil::Directory());
        auto chunk = data(200);
        chunk->getPayload() << "season = summer\nseason.timeout = " << c.stored << "\n";
        save->setDataChunk(container(2, {chunk}));
        EXPECT_TRUE(base.game.loadScenario(*save));
        ASSERT_NE(base.game.getSeason(), nullptr);
        // For the marked cases the game's own timer stands in as the expected value, so the
        // comparison settles nothing there and the two checks after it decide.
        const float expected = c.expected > 0.0f ? c.expected : base.game.getSeasonTimer();
        EXPECT_FLOAT_EQ(base.game.getSeasonTimer(), expected) << c.stored;
        if (c.expected < 0.0f) {
            EXPECT_TRUE(std::isfinite(base.game.getSeasonTimer())) << c.stored;
            EXPECT_GE(base.game.getSeasonTimer(), 1.5f) << c.stored;
        }
    }
}

TEST(GameInstanceSaving, QuestChunkNeedsTheNamedDatabaseOnlyWhenOneIsNamed)
{
    BaseGame base;
    auto quests = data(7, 1);
    EXPECT_TRUE(base.load(container(2, {quests}))) << "no database named: the chunk is taken unread";
    // Names a database that does not exist, so the same quest chunk that was accepted a moment ago
    // now has to fail the load.
    base.game.setProperty("questdb", "data/quests/none.xml");
    // The empty properties chunk in front does not disturb questdb, since the full pass skips
    // properties.
    EXPECT_FALSE(base.load(container(2, {data(200), quests})));
    EXPECT_NE(base.game.getLoadError().find("chunk tag 7"), std::string::npos) << base.game.getLoadError();
}

// Loading replaces what the game held: the key "old" was both unlocked and allowed before, and it
// is in neither store afterwards.
TEST(GameInstanceSaving, UnlocksOfVersionZeroReplaceBothKeyStores)
{
    BaseGame base;
    base.game.unlockKey("old");
    base.game.setKeyAllowed("old", true);
    auto chunk = data(11);
    // Two 16-bit counts come first, here no unlocked key and one allowed key, followed by the
    // key's name and a flag byte.
    chunk->write16(std::uint16_t{0});
    chunk->write16(std::uint16_t{1});
    chunk->writeString("mill");
    // A flag other than 0 or 1 still reads as true.
    chunk->write8(std::uint8_t{7});
    ASSERT_TRUE(base.load(chunk));
    EXPECT_TRUE(base.game.getUnlockedKeys().empty());
    EXPECT_EQ(base.game.getAllowedKeys(), (std::map<std::string, bool>{{"mill", true}}));

    // The chunk that the game writes itself must read back to the same keys in a fresh game. The
    // encoded text is kept in a variable because decode gets a pointer into it.
    const std::string written = base.game.createUnlocksChunk()->encode();
    auto again = DataChunk::decode(written.data(), written.size());
    BaseGame other;
    ASSERT_TRUE(other.load(again));
    EXPECT_EQ(other.game.getAllowedKeys(), base.game.getAllowedKeys());
}

// The legacy chunk holds a count of class entries, each an id with a factor, and then 14 general
// factors, the first of which is mod_effort.
TEST(GameInstanceSaving, LegacyMapModifiersAreScaledLikeTheOtherMapModifiers)
{
    BaseGame base;
    auto chunk = data(12);
    chunk->write16(std::uint16_t{1});
    chunk->writeString("no_such_class");
    // The entry must be read past although its id is unknown. If its factor stayed unread, the 2.0
    // would be taken for mod_effort in place of the 1.25, and the factors after it would shift by
    // one.
    chunk->write32(2.0f);
    for (int i = 0; i < 14; ++i) {
        chunk->write32(i == 0 ? 1.25f : 1.0f);
    }
    ASSERT_TRUE(base.load(chunk));
    EXPECT_FLOAT_EQ(base.game.getModifiers()->getValueWithTag("mod_effort", "map"), 1.25f);
    EXPECT_FLOAT_EQ(base.game.getModifiers()->getValueWithTag("mod_consumption_rate_water", "map"), 1.0f);
    EXPECT_FLOAT_EQ(base.game.getModifiers()->getValueWithTag("mod_production_no_such_class", "map"), 1.0f)
        << "an id no class has is skipped";
}

// Hostile chunks end the load with false and a reason naming the chunk, at once.
TEST(GameInstanceSaving, HostileChunksFailTheLoadWithAReason)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Announces over four billion modifiers with no bytes behind the count; the reader has to
    // notice the end of the data and must not loop or reserve memory by the count.
    auto huge = data(15);
    huge->write32(0xFFFFFFFFu);
    // A well-formed entry, made of count, name, tag and value, in which just the value is
    // unusable.
    auto nanModifier = data(15);
    nanModifier->write32(1u);
    nanModifier->writeString("mod_decay");
    nanModifier->writeString("map");
    nanModifier->write32(nan);
    // Announces 65535 keys and ends right after the first count.
    auto manyKeys = data(11);
    manyKeys->write16(std::uint16_t{0xFFFF});
    // Announces three settings after the name and holds none.
    auto shortSettings = data(101, 1);
    shortSettings->writeString("name");
    shortSettings->write8(std::uint8_t{3});
    auto nanLegacy = data(12);
    nanLegacy->write16(std::uint16_t{0});
    nanLegacy->write32(nan);
    // Wraps a small chunk into 40 containers. The reader has to refuse the depth itself, so the
    // expected reason speaks of nesting and not of a tag.
    std::shared_ptr<DataChunk> deep = data(11);
    for (int i = 0; i < 40; ++i) {
        deep = container(2, {deep});
    }
    const struct {
        const char* what;
        std::shared_ptr<DataChunk> chunk;
        const char* reason;
    } cases[] = {
        {"a modifier count of 0xFFFFFFFF", huge, "chunk tag 15"},
        {"a NaN modifier", nanModifier, "chunk tag 15"},
        {"more keys than bytes", manyKeys, "chunk tag 11"},
        {"map settings cut short", shortSettings, "chunk tag 101"},
        {"a NaN legacy factor", nanLegacy, "chunk tag 12"},
        {"containers 40 deep", deep, "nested"},
        {"a failing child inside a container", container(2, {data(200), container(100, {huge})}),
         "chunk tag 15"},
    };
    // Each case gets a game of its own, so that neither an error text nor a modifier is left over
    // from the case before.
    for (const auto& c : cases) {
        BaseGame base;
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_FALSE(base.load(c.chunk)) << c.what;
        // Catches a reader that does end with an error, but only after running through an
        // announced count.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1)) << c.what;
        EXPECT_NE(base.game.getLoadError().find(c.reason), std::string::npos)
            << c.what << ": " << base.game.getLoadError();
        // 1.0 is the value without a modifier. A NaN that had slipped in would fail this as well,
        // since NaN equals nothing.
        EXPECT_EQ(base.game.getModifiers()->getValueWithTag("mod_decay", "map"), 1.0f) << c.what;
    }
    BaseGame base;
    // An unknown tag is no error, in contrast to a known tag with an unreadable payload.
    EXPECT_TRUE(base.load(container(2, {data(9999), data(4)}))) << "unknown tags are skipped";
}

// ---- Damaged and hostile save files ----

// Truncation at every byte, and a flipped bit in every byte of the stored payload and its check
// value (everything after the magic and the root chunk's 9 header bytes).
TEST(GameInstanceSaving, EveryTruncationOrBitFlipOfASaveFileEndsTheLoadWithAReason)
{
    SavedGame saved;
    // Four magic bytes and nine header bytes, so the flips start at byte 13.
    constexpr std::size_t PayloadStart = 4 + 9;
    for (const char* file : {"save", "map", "data"}) {
        const std::string path = saved.path(file);
        const std::string bytes = readBytes(path);
        // Makes sure that there is payload to damage; with a shorter file the flips would prove
        // little.
        ASSERT_GT(bytes.size(), PayloadStart + 4) << file;
        std::vector<std::pair<std::string, std::string>> damaged;
        // Runs from the empty file to the one that lacks just its last byte; the full length is
        // left out because it is intact.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            damaged.emplace_back("cut to " + std::to_string(size), bytes.substr(0, size));
        }
        for (std::size_t i = PayloadStart; i < bytes.size(); ++i) {
            std::string flipped = bytes;
            // The bit moves on with the position: byte 13 has bit 5 flipped, a mask of 32, and
            // byte 16 has bit 0. An exclusive or with one set bit changes the byte whatever it
            // held.
            flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
            damaged.emplace_back("bit flipped in byte " + std::to_string(i), flipped);
        }
        for (const auto& [what, content] : damaged) {
            writeBytes(path, content);
            // One file is damaged at a time while the other two are intact, so a refusal comes
            // from this file.
            LoadResult loaded = loadSave(saved.folder);
            ASSERT_FALSE(loaded.ok) << file << " " << what;
            EXPECT_FALSE(loaded.reason.empty()) << file << " " << what;
            // Depending on where the load failed there may be a game already, and its subsystems
            // have to be ended.
            if (loaded.game) {
                loaded.game->destroySubsystems();
            }
        }
        // Put back before the next file is damaged, or that file's refusals could come from this
        // one.
        writeBytes(path, bytes);
    }
    // The restored save must load again, which shows that the refusals above came from the damage
    // and not from the save as such.
    LoadResult intact = loadSave(saved.folder);
    EXPECT_TRUE(intact.ok) << intact.reason;
    intact.game->destroySubsystems();
}

// Bit flips in the payload of every chunk of the data file, written back with good check values
// as a hostile file would be: no load crashes or hangs, and every refused load says why.
TEST(GameInstanceSaving, BitFlipsInEveryChunkOfTheDataNeverCrashAndRefusalsSayWhy)
{
    SavedGame saved;
    const std::string path = saved.path("data");
    const std::string bytes = readBytes(path);
    std::vector<DataChunk*> chunks;
    // Decoding starts behind the four magic bytes, which are put back in front whenever the file
    // is rewritten.
    auto root = DataChunk::decode(bytes.data() + 4, bytes.size() - 4, DataChunk::Reading::Strict);
    ASSERT_NE(root, nullptr);
    for (const auto& child : root->getChildren()) {
        // Bare pointers are enough, since root owns the chunks and stays alive to the end of the
        // test.
        chunks.push_back(child.get());
    }
    int refused = 0;
    for (DataChunk* chunk : chunks) {
        const std::string original = chunk->getData();
        // Spreads about 24 flips over a long payload: 240 bytes give a step of 10. Below 48 bytes
        // the step is 1 and each byte gets its turn; the lower bound of 1 also keeps the loop
        // moving when the payload is shorter than 24 bytes.
        const std::size_t step = std::max<std::size_t>(1, original.size() / 24);
        for (std::size_t i = 0; i < original.size(); i += step) {
            std::string flipped = original;
            flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
            chunk->getPayload().str(flipped);
            // Encodes the whole tree anew, so the check values fit the changed payload and the
            // chunk readers themselves have to cope with it.
            writeBytes(path, std::string(DataChunk::Magic, 4) + root->encode());
            const auto begin = std::chrono::steady_clock::now();
            LoadResult loaded = loadSave(saved.folder);
            EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
            // A load may well succeed here, for instance when a flip merely turns one letter of a
            // text into another; only a refusal has to give a reason.
            if (!loaded.ok) {
                ++refused;
                EXPECT_FALSE(loaded.reason.empty()) << "tag " << chunk->getTag() << " byte " << i;
            }
            if (loaded.game) {
                loaded.game->destroySubsystems();
            }
        }
        // Undoes the last flip, so that the next chunk is tested with the others unchanged.
        chunk->getPayload().str(original);
    }
    // If no flip at all were refused, the checks on the reason would never have run.
    EXPECT_GT(refused, 0);
}

// ---- The shipped maps ----

TEST(GameInstanceSaving, EveryShippedMapLoadsThroughItsScenario)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    const auto scenarios = game::Scenario::loadAll();
    ASSERT_FALSE(scenarios.empty());
    for (const auto& scenario : scenarios) {
        // Goes through the same steps as a player's choice of a scenario: read the map file,
        // create the game for it, then load the map.
        auto save = game::ScenarioSaveGame::create(*scenario);
        ASSERT_TRUE(save->loadData()) << scenario->getId() << ": " << save->getInvalidReason();
        std::string error;
        // The save is passed in at creation; loadScenario is not called here, yet season and
        // scenario_id are expected to be set in the end.
        auto game = newProductGame(save, &error);
        ASSERT_NE(game, nullptr) << scenario->getId() << ": " << error;
        EXPECT_TRUE(game->loadMap(*save)) << scenario->getId() << ": " << game->getLoadError();
        ASSERT_NE(game->getMap(), nullptr);
        EXPECT_GE(game->getMap()->getWidth(), 64) << scenario->getId();
        EXPECT_NE(game->getSeason(), nullptr) << scenario->getId();
        EXPECT_EQ(game->getProperty("scenario_id"), scenario->getId());
        game->destroySubsystems();
    }
}

} // namespace
