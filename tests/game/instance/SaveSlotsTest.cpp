#include "game/instance/ProductServices.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "game/instance/SaveGameHost.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "platform/chunks/DataChunk.h"
#include "platform/chunks/GameExceptions.h"
#include "platform/files/FileFaults.h"
#include "platform/files/FileRoots.h"

#include "tests/support/NamedPipes.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using game::DataChunk;
using game::SaveGame;
using varnholt::SaveGameGroup;
using varnholt::SaveGameSlot;
using varnholt::VarnholtSaveGameUtil;

// Serves both as the map's uuid and as the name of the group folder, so slots written by hand and
// slots saved through the util land in the same group.
const std::string kUuid = "0f8e2c1a-77b4-4c3d-9e21-5a6b7c8d9e0f";

// Assigns the inherited m_mapUuid directly, which lets a test put in an empty or ill-formed uuid
// as easily as a good one.
class UuidGame : public gametest::TestGameInstance {
public:
    void setUuid(const std::string& uuid) { m_mapUuid = uuid; }
};

bool endsWith(const std::string& text, const std::string& ending)
{
    // The size check has to come first: the subtraction is unsigned, so for a text shorter than
    // the ending it would wrap around and compare would throw std::out_of_range.
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string readAll(const qvutil::FilePath& path)
{
    qvutil::InputStreamHandle in = path.openInputStream();
    qvutil::DataBuffer buffer = in.readAll();
    // A null data pointer is paired with length 0, so a file that gives no buffer reads as an
    // empty string whatever size says.
    std::string bytes(reinterpret_cast<const char*>(buffer.data), buffer.data ? buffer.size : 0);
    // The string above holds its own copy by now. Nothing else in this function releases the
    // buffer, so leaving this out would leak it.
    qvutil::freeBuffer(buffer);
    return bytes;
}

// Builds saves whose data chunk names a running number, so that every save's bytes differ.
class TestHost : public varnholt::SaveGameHost {
public:
    // Starts with a usable uuid, so a test that wants a save refused for its uuid has to set
    // another one.
    TestHost() { game.setUuid(kUuid); }

    game::GameInstance* getSavedGame() override { return &game; }
    std::shared_ptr<SaveGame> createSaveGame(const qvutil::Directory& folder) override
    {
        // Counts before the refusal below, so a refused build uses up a number too. After a build
        // that succeeds, built equals the number in that save's data, which lets tests search for
        // "save number " followed by host.built.
        ++built;
        if (refuseBuild) {
            return nullptr;
        }
        auto save = SaveGame::create(folder);
        save->setName("town");
        glimmerix::Properties properties;
        properties.set<std::string>("map.uuid", game.getMapUuid());
        save->setProperties(properties);
        // The map has the same content in every save, a container around one empty chunk. That is
        // why tests tell saves apart by their data file and not by their map.
        auto map = std::make_shared<DataChunk>(DataChunk::KindContainer, DataChunk::FlagCompressed, 1, 0);
        map->addChild(std::make_shared<DataChunk>(DataChunk::KindData, 0, 2, 0));
        save->setMapChunk(map);
        auto data = std::make_shared<DataChunk>(DataChunk::KindData, 0, 100, 0);
        data->writeString("save number " + std::to_string(built));
        save->setDataChunk(data);
        return save;
    }
    // This and the callbacks below append to one shared log, so a test can check both that a
    // callback came and what had not happened yet at that moment.
    void storeCameraState() override { log.push_back("camera"); }
    void finishSave(SaveGame&) override { log.push_back("finish"); }
    void playSavingIndicator() override { log.push_back("indicator"); }
    void setSaveResult(int value) override { result = value; }
    void showWarning(const std::string& textId, const varnholt::SaveFailure& failure) override
    {
        // The text id goes to the log and the failure itself to shown, so tests can check the kind
        // of warning and its details separately.
        log.push_back("warning " + textId);
        shown.push_back(failure);
    }
    void dispatchGameSaved() override { log.push_back("saved event"); }

    UuidGame game;
    int built = 0;
    // While set, createSaveGame returns null. Tests use it to get a save that is refused without
    // an exception.
    bool refuseBuild = false;
    // Keeps just the latest value. The job tests expect 2 after a save that was made and 1 after
    // one that failed, whether it failed by an exception or by returning no game.
    int result = 0;
    std::vector<std::string> log;
    // Gains one entry for each warning, so its growth counts the warnings and back() is the latest
    // one.
    std::vector<varnholt::SaveFailure> shown;
};

class SaveSlotsTest : public ::testing::Test {
protected:
    SaveSlotsTest()
    {
        qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
        // Called without an object, so what it clears outlives a fixture. Without this call a
        // failure told in one test could silence the warning another test waits for.
        VarnholtSaveGameUtil::forgetToldFailure();
    }
    // An ASSERT that fails returns from the test before its own reset. Several hooks capture
    // locals of the test by reference, so one left in place would read variables that are gone.
    ~SaveSlotsTest() override { qvplatform::setFileFaultHook({}); }

    qvutil::Directory root() const { return varnholt::getSaveGamesFolder(); }
    qvutil::Directory group() const { return root().getSubDirectory(kUuid); }
    std::string dataOf(const std::string& slot) const
    {
        // A missing file and an empty one both give an empty string.
        const qvutil::FilePath path = group().getSubDirectory(slot).getFile("data");
        return path.exists() ? readAll(path) : std::string();
    }
    // The folders of the group, sorted.
    std::vector<std::string> folders() const
    {
        std::vector<std::string> names;
        for (const auto& folder : group().listDirectories()) {
            names.push_back(folder.getName());
        }
        // A directory listing comes in no fixed order, and the tests compare the result with
        // literal lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Writes a complete slot by hand with the header time given.
    void writeSlot(const std::string& slot, std::int64_t time)
    {
        const qvutil::Directory folder = group().getSubDirectory(slot);
        // The time goes into the header alone; the files' own modification times are those of the
        // test run. This matters where a slot has lost its header and has to be dated in another
        // way.
        SaveGame::createHeaderChunk("town", time, kUuid, {})->writeFile(folder.getFile("save"));
        DataChunk(DataChunk::KindData, 0, 1, 0).writeFile(folder.getFile("map"));
        DataChunk data(DataChunk::KindData, 0, 100, 0);
        // The data is the slot's own name. When a folder is moved its bytes still tell where it
        // came from, so a slot found at autosave00 with the text "autosave01" has been moved.
        data.writeString(slot);
        data.writeFile(folder.getFile("data"));
    }

    // Members are built in this order and destroyed in reverse. The util is given the host's
    // address, so the host has to be declared before it, and the constructor body needs the save
    // root ready.
    vhtest::TempSaveRoot saveRoot;
    TestHost host;
    VarnholtSaveGameUtil util{&host};
};

TEST(SlotNameTest, PadsTheIndexToTheKindsCount)
{
    struct Case {
        const char* prefix;
        int index;
        int count;
        const char* name;
    } cases[] = {
        {"save", 5, 100, "save005"},  {"save", 5, 4, "save05"},         {"save", 12, 4, "save12"},
        {"save", 42, 100, "save042"}, {"autosave", 0, 2, "autosave00"}, {"save", 100, 100, "save100"},
    };
    // The width follows the digits of the count, with at least two: a count of 100 has three
    // digits, so 5 becomes 005, while a count of 4 still gives 05. An index beyond the count is
    // not refused here, as 5 and 12 with a count of 4 show.
    for (const Case& c : cases) {
        EXPECT_EQ(varnholt::slotName(c.prefix, c.index, c.count), c.name);
    }
    // Pins the order as well as the names. Later tests pick entries of getSlots() by position and
    // count on autosaves, then quicksaves, then manual saves.
    EXPECT_EQ(SaveGameSlot::getAllNames(),
              (std::vector<std::string>{"autosave00", "autosave01", "quicksave00", "quicksave01", "save00",
                                        "save01", "save02", "save03"}));
    // A path that merely ends in a slot name has to be refused, because names become folders. The
    // next check is one past the last manual slot, save03.
    EXPECT_FALSE(SaveGameSlot::isSlotName("../save00"));
    EXPECT_FALSE(SaveGameSlot::isSlotName("save04"));
}

TEST_F(SaveSlotsTest, AutosavesKeepTheNewestTwo)
{
    // After the first save autosave00 holds number 1. The second moves it to autosave01 and puts
    // number 2 in autosave00; the third moves number 2 down and pushes number 1 out.
    ASSERT_TRUE(util.autosave().game);
    const std::string first = dataOf("autosave00");
    ASSERT_TRUE(util.autosave().game);
    const std::string second = dataOf("autosave00");
    const SaveGameSlot third = util.autosave();
    ASSERT_TRUE(third.game);
    EXPECT_EQ(third.kind, SaveGameSlot::Autosave);
    EXPECT_EQ(third.game->getDirectory().getName(), "autosave00");
    EXPECT_EQ(dataOf("autosave01"), second);
    EXPECT_NE(dataOf("autosave00"), second);
    EXPECT_NE(dataOf("autosave00"), first);
    EXPECT_EQ(folders(), (std::vector<std::string>{"autosave00", "autosave01"}));
    // There are two "last" files: the one in the save games folder names the group, the one in the
    // group names the slot.
    EXPECT_EQ(SaveGameGroup::readLast(root()), kUuid);
    EXPECT_EQ(SaveGameGroup::readLast(group()), "autosave00");
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "saved event"), 3);
}

TEST_F(SaveSlotsTest, AutosaveWithoutTheNewestSlotLeavesThePreviousAlone)
{
    // With autosave00 absent there is nothing to move down, so the new save takes the free name. A
    // rotation that ran regardless would push out the one good autosave.
    writeSlot("autosave01", 100);
    const std::string kept = dataOf("autosave01");
    ASSERT_TRUE(util.autosave().game);
    EXPECT_EQ(dataOf("autosave01"), kept);
    EXPECT_EQ(folders(), (std::vector<std::string>{"autosave00", "autosave01"}));
}

TEST_F(SaveSlotsTest, ManualSaveReplacesOnlyItsSlot)
{
    writeSlot("save01", 100);
    writeSlot("save02", 100);
    const std::string other = dataOf("save01");
    // The util turns index 2 into the name save02. The neighbour save01 and its bytes have to stay
    // as they are.
    const SaveGameSlot slot = util.saveManual(2);
    ASSERT_TRUE(slot.game);
    EXPECT_EQ(slot.kind, SaveGameSlot::Save);
    EXPECT_EQ(slot.index, 2);
    EXPECT_EQ(dataOf("save01"), other);
    // A slot written by hand holds its own name as data, so finding this text proves that the
    // bytes came from the host's save.
    EXPECT_NE(dataOf("save02").find("save number"), std::string::npos);
    EXPECT_EQ(folders(), (std::vector<std::string>{"save01", "save02"}));
    EXPECT_EQ(SaveGameGroup::readLast(group()), "save02");
    // Manual slots run from 0 to 3. An index past the end gives back a slot without a game and
    // does not throw.
    EXPECT_FALSE(util.saveManual(4).game);
}

TEST_F(SaveSlotsTest, NothingIsSavedWithoutAMapUuidOrKnownNames)
{
    // Slot names and the map uuid both become parts of a path, so each is tried here with text
    // that would climb out of its folder and with nothing at all.
    EXPECT_FALSE(util.saveToSlots({"../escape"}));
    EXPECT_FALSE(util.saveToSlots({}));
    host.game.setUuid("../../outside");
    EXPECT_FALSE(util.autosave().game);
    host.game.setUuid("");
    EXPECT_FALSE(util.autosave().game);
    // The save games folder may be missing or may exist empty. A single folder inside it fails the
    // check.
    EXPECT_FALSE(root().exists() && !root().listDirectories().empty());
}

TEST_F(SaveSlotsTest, GroupsRepairTheirLastFile)
{
    writeSlot("autosave00", 100);
    writeSlot("save03", 300);
    // Has the same time as save03, written just before it, so the tie has to be settled by the
    // order of the names and not by the order of writing.
    writeSlot("save01", 300);
    ASSERT_TRUE(SaveGameGroup::writeLast(group(), "autosave01"));

    // "last" names a missing slot: the newest remaining one (the first of equal times) wins.
    auto opened = SaveGameGroup::find(kUuid);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->getLastSave()->getDirectory().getName(), "save01");
    EXPECT_EQ(SaveGameGroup::readLast(group()), "save01");

    // Text that is no slot name counts as missing.
    ASSERT_TRUE(SaveGameGroup::writeLast(group(), "../save01"));
    ASSERT_TRUE(SaveGameGroup::find(kUuid));
    EXPECT_EQ(SaveGameGroup::readLast(group()), "save01");

    // Deleting the last slot moves "last" to the newest one left.
    auto full = std::make_shared<SaveGameGroup>(group());
    // A group made straight from its folder is filled in two steps: createSlots first, then
    // loadSlotHeaders.
    full->createSlots();
    full->loadSlotHeaders();
    ASSERT_EQ(full->getSlots().size(), 3u);
    // The slots stand in name order, autosave00, save01, save03, so index 1 is the one "last"
    // names. Of the two left, save03 with time 300 beats autosave00 with 100.
    ASSERT_TRUE(full->remove(full->getSlots()[1].game));
    EXPECT_EQ(SaveGameGroup::readLast(group()), "save03");
    // No save02 was ever written, so this save is none of the group's slots and remove has to say
    // so.
    EXPECT_FALSE(full->remove(SaveGame::create(group().getSubDirectory("save02"))));

    // A group without complete slots does not open and is listed nowhere.
    ASSERT_TRUE(full->remove(full->getSlots()[0].game));
    ASSERT_TRUE(full->remove(full->getSlots()[0].game));
    EXPECT_FALSE(SaveGameGroup::find(kUuid));
    EXPECT_FALSE(util.hasSaves());
    EXPECT_FALSE(SaveGameGroup::find("not-a-uuid"));
}

TEST_F(SaveSlotsTest, QuicksavesAndIncompleteSlotsAreListedTheIncompleteAsDamaged)
{
    // The times decide the rest of the test: save00 has 40, quicksave01 has 50, save01 has 60 and
    // save02 has 70. Only quicksave01 stays whole.
    writeSlot("quicksave01", 50);
    writeSlot("save00", 40);
    writeSlot("save01", 60);
    writeSlot("save02", 70);
    group().getSubDirectory("save00").getFile("map").remove();
    group().getSubDirectory("save01").getFile("data").remove();
    // The name data now exists but is a folder. The reason expected for it is therefore "not a
    // file", where the other two slots say "missing".
    ASSERT_TRUE(group().getSubDirectory("save01").getSubDirectory("data").create());
    group().getSubDirectory("save02").getFile("save").remove();
    ASSERT_TRUE(SaveGameGroup::writeLast(group(), "save01"));
    SaveGameGroup listed(group());
    listed.createSlots();
    listed.loadSlotHeaders();
    ASSERT_EQ(listed.getSlots().size(), 4u);
    EXPECT_EQ(listed.getSlots()[0].kind, SaveGameSlot::Quicksave);
    // The slot keeps the index from its name although quicksave00 does not exist; it is not
    // numbered by its place in the list.
    EXPECT_EQ(listed.getSlots()[0].index, 1);
    EXPECT_FALSE(listed.getSlots()[0].game->isInvalid());
    const char* reasons[] = {"save00/map: missing", "save01/data: not a file", "save02/save: missing"};
    for (std::size_t i = 0; i < 3; ++i) {
        // Entry 0 is the intact quicksave01, so the three damaged slots start at entry 1, in the
        // same order as the reasons.
        const std::shared_ptr<SaveGame>& save = listed.getSlots()[i + 1].game;
        EXPECT_TRUE(save->isInvalid()) << reasons[i];
        EXPECT_TRUE(endsWith(save->getInvalidReason(), reasons[i])) << save->getInvalidReason();
    }

    // "last" names an incomplete slot: the group opens on the complete one, though it is older.
    auto opened = SaveGameGroup::find(kUuid);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->getLastSave()->getDirectory().getName(), "quicksave01");
    EXPECT_EQ(SaveGameGroup::readLast(group()), "quicksave01");
    // One group yields one entry, however many slots it has.
    EXPECT_EQ(util.getLastSaves().size(), 1u);
    std::vector<varnholt::SkippedSave> skipped;
    const std::shared_ptr<SaveGame> chosen = SaveGameGroup::openNewest(SaveGameGroup::readSave, &skipped);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->getDirectory().getName(), "quicksave01");
    // The slot without a header goes by the time its other files were written: now.
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_TRUE(endsWith(skipped[0].reason, "save02/save: missing")) << skipped[0].reason;
    EXPECT_TRUE(endsWith(skipped[1].reason, "save01/data: not a file")) << skipped[1].reason;

    // Incomplete slots alone still make a group, so that the load page shows them.
    group().getSubDirectory("quicksave01").remove();
    opened = SaveGameGroup::find(kUuid);
    ASSERT_TRUE(opened);
    // The group can be shown, yet no slot in it can be loaded, so nothing is chosen.
    EXPECT_FALSE(SaveGameGroup::openNewest());
}

TEST_F(SaveSlotsTest, AGroupWhoseLastFileIsLostOpensOnItsNewestGoodSlot)
{
    // Each case makes the group's "last" file useless in another way. The function runs after the
    // slots and both "last" files are in place.
    const struct {
        const char* what;
        std::function<void(const qvutil::Directory&)> lose;
    } cases[] = {
        {"removed", [](const qvutil::Directory& folder) { folder.getFile("last").remove(); }},
        {"emptied",
         [](const qvutil::Directory& folder) {
             folder.getFile("last").remove();
             qvutil::OutputStreamHandle out = folder.getFile("last").openOutputStream();
             out->close();
         }},
        {"a folder",
         [](const qvutil::Directory& folder) {
             folder.getFile("last").remove();
             folder.getSubDirectory("last").create();
             // The file inside keeps the folder from being empty, so a removal that handles only
             // empty folders would not clear the way for a new "last".
             folder.getSubDirectory("last").getFile("inside").openOutputStream()->close();
         }},
        {"too long to be a name",
         [](const qvutil::Directory& folder) {
             // A thousand letters are far longer than any slot name, and longer than the 255 bytes
             // common file systems allow for one name.
             const std::string text(1000, 'a');
             qvutil::OutputStreamHandle out = folder.getFile("last").openOutputStream();
             out->write(text.data(), static_cast<int>(text.size()));
             out->close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One save root serves all the rounds, so each starts by wiping what the round before
        // left.
        group().remove();
        writeSlot("autosave00", 300);
        writeSlot("autosave01", 200);
        // The newest of all, but without its map.
        writeSlot("save02", 400);
        group().getSubDirectory("save02").getFile("map").remove();
        // Before it is lost, "last" names the older good slot with time 200. Expecting autosave00
        // with 300 below therefore shows a choice by time and not a memory of the old name.
        ASSERT_TRUE(SaveGameGroup::writeLast(group(), "autosave01"));
        ASSERT_TRUE(SaveGameGroup::writeLast(root(), kUuid));
        c.lose(group());

        // Listing without repair writes nothing, and still finds the town.
        ASSERT_EQ(SaveGameGroup::listAll(false).size(), 1u);
        // Still empty after the listing above, which shows that listAll(false) repaired nothing.
        // The find below is the call that writes the file again.
        EXPECT_EQ(SaveGameGroup::readLast(group()), "");
        EXPECT_TRUE(util.hasSaves());
        auto opened = SaveGameGroup::find(kUuid);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->getLastSave()->getDirectory().getName(), "autosave00");
        EXPECT_EQ(SaveGameGroup::readLast(group()), "autosave00") << "\"last\" is written anew";
        std::vector<varnholt::SkippedSave> skipped;
        const std::shared_ptr<SaveGame> chosen = SaveGameGroup::openNewest(SaveGameGroup::readSave, &skipped);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->getDirectory().getName(), "autosave00");
        // Only save02 is newer than the chosen slot, so only it is reported as passed over.
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0].save->getDirectory().getName(), "save02");
        EXPECT_TRUE(endsWith(skipped[0].reason, "save02/map: missing")) << skipped[0].reason;
    }
}

TEST_F(SaveSlotsTest, TheNewestSaveThatOpensIsChosenAndTheDamagedNewerOnesAreNamed)
{
    // The newest slot, damaged in each of its files, and two older intact ones.
    struct Damage {
        const char* file;
        // Keeps this many bytes of the file, then appends the text.
        std::size_t keep;
        // A C string ends at its first zero byte, so zeros cannot be appended through this field;
        // they come from padTo.
        const char* append;
        // Then pads the file with zeros to this size (sparse, so it costs no disk).
        std::uintmax_t padTo = 0;
    };
    // As a count for substr, npos means everything up to the end, so these cases keep the file
    // whole and differ from a good one only in the zeros after it.
    const std::size_t whole = std::string::npos;
    // 64 shifted left by 20 is 67,108,864 bytes, or 64 MiB. The multiplication happens in
    // uintmax_t, not in int.
    const std::uintmax_t padded = std::uintmax_t(64) << 20;
    const Damage damages[] = {
        {"save", 0, "not a save"},
        {"save", 0, ""},
        {"save", 12, ""},
        {"save", 20, "\x7f\x7f\x7f"},
        {"data", 0, "garbage"},
        {"data", 14, ""},
        {"map", 0, "garbage"},
        {"map", 10, "\x01\x02"},
        {"save", whole, "", padded},
        {"map", whole, "", padded},
        {"data", whole, "", padded},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(std::string(damage.file) + " keeps " + std::to_string(damage.keep) + " padded to " +
                     std::to_string(damage.padTo));
        group().remove();
        writeSlot("autosave01", 100);
        writeSlot("save00", 200);
        writeSlot("autosave00", 300);
        ASSERT_TRUE(SaveGameGroup::writeLast(group(), "autosave00"));
        ASSERT_TRUE(SaveGameGroup::writeLast(root(), kUuid));
        const qvutil::FilePath file = group().getSubDirectory("autosave00").getFile(damage.file);
        // The old content has to be read before the stream below replaces it. A keep larger than
        // the file is cut to its size by substr.
        const std::string bytes = readAll(file).substr(0, damage.keep) + damage.append;
        {
            qvutil::OutputStreamHandle out = file.openOutputStream();
            ASSERT_TRUE(out.isOpen());
            // In the cases with nothing kept and nothing appended the stream is opened and closed
            // without a write, which leaves an empty file.
            if (!bytes.empty()) {
                out->write(bytes.data(), static_cast<int>(bytes.size()));
            }
            out->close();
        }
        if (damage.padTo) {
            // Comes after the close, when the bytes kept have reached the file, so the zeros
            // follow them.
            std::filesystem::resize_file(file.getNativePath(), damage.padTo);
        }

        std::vector<varnholt::SkippedSave> skipped;
        const std::shared_ptr<SaveGame> chosen = SaveGameGroup::openNewest(SaveGameGroup::readSave, &skipped);
        ASSERT_TRUE(chosen);
        // With autosave00 damaged, save00 at 200 is the next by time, ahead of autosave01 at 100,
        // although "last" still names the damaged slot.
        EXPECT_EQ(chosen->getDirectory().getName(), "save00");
        EXPECT_TRUE(chosen->getDataChunk() && chosen->getMapChunk()) << "the chosen save is read";
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0].save->getDirectory().getName(), "autosave00");
        // The reason has to point to the very file that was damaged, so a wrong blame on another
        // file of the slot fails too.
        EXPECT_NE(skipped[0].reason.find(std::string("/") + damage.file), std::string::npos)
            << skipped[0].reason;
    }

    // An opener that refuses everything passes over every slot, newest first, and finds none.
    std::vector<varnholt::SkippedSave> skipped;
    // The opener returns false to refuse a save and puts its reason in the second argument. The
    // slots are those left by the last round of the loop.
    EXPECT_FALSE(SaveGameGroup::openNewest(
        [](const std::shared_ptr<SaveGame>&, std::string& reason) {
            reason = "refused";
            return false;
        },
        &skipped));
    std::vector<std::string> order;
    for (const auto& skip : skipped) {
        // The word "refused" has seven letters, so this keeps the opener's own word and drops
        // whatever text stands before it.
        order.push_back(skip.save->getDirectory().getName() + " " +
                        skip.reason.substr(skip.reason.size() - 7));
    }
    // The first entry is autosave00, still damaged from the last round, and its text is not
    // compared. The two intact slots follow by time, 200 before 100.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[1], "save00 refused");
    EXPECT_EQ(order[2], "autosave01 refused");
    group().remove();
    EXPECT_FALSE(SaveGameGroup::openNewest());
}

// Named pipes where the save folder's and the group's "last" and the newest slot's header belong:
// each is a damaged file, never waited on. The group opens on its newest good slot and writes
// "last" anew, the slot is listed as damaged saying why, and the newest save that opens is the
// next one.
TEST_F(SaveSlotsTest, NamedPipesInTheSaveFoldersAreDamagedFilesNeverWaitedOn)
{
    writeSlot("autosave01", 100);
    writeSlot("autosave00", 200);
    writeSlot("save00", 300);
    const std::vector<std::string> pipes = {
        root().getFile("last").getNativePath(), group().getFile("last").getNativePath(),
        group().getSubDirectory("save00").getFile("save").getNativePath()};
    // The pipes are planted after the slots are written, so the third one takes the place of a
    // header that was there.
    for (const std::string& pipe : pipes) {
        ASSERT_TRUE(vhtest::plantNamedPipe(pipe));
    }
    // Opening a pipe for reading normally blocks until a writer comes, so a plain open in the save
    // code would hang here. The helper is given the pipes' paths and reports whether the body got
    // through without waiting.
    const bool neverWaited = vhtest::finishesWithoutWaiting(pipes, [&]() {
        EXPECT_EQ(SaveGameGroup::readLastGroupId(), "");
        SaveGameGroup listed(group());
        listed.createSlots();
        listed.loadSlotHeaders();
        // An ASSERT that fails in here leaves only the lambda; the helper's result is still
        // checked after it.
        ASSERT_EQ(listed.getSlots().size(), 3u);
        // In name order the slots are autosave00, autosave01, save00, so the one with the pipe is
        // the third.
        const std::shared_ptr<SaveGame>& damaged = listed.getSlots()[2].game;
        EXPECT_EQ(damaged->getDirectory().getName(), "save00");
        EXPECT_TRUE(damaged->isInvalid());
        EXPECT_TRUE(endsWith(damaged->getInvalidReason(), "save00/save: cannot be read: Not a regular file"))
            << damaged->getInvalidReason();

        std::vector<varnholt::SkippedSave> skipped;
        const std::shared_ptr<SaveGame> chosen = SaveGameGroup::openNewest(SaveGameGroup::readSave, &skipped);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->getDirectory().getName(), "autosave00");
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_TRUE(endsWith(skipped[0].reason, "save00/save: cannot be read: Not a regular file"))
            << skipped[0].reason;

        auto opened = SaveGameGroup::find(kUuid);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->getLastSave()->getDirectory().getName(), "autosave00");
        EXPECT_EQ(SaveGameGroup::readLast(group()), "autosave00") << "\"last\" is written anew";
    });
    EXPECT_TRUE(neverWaited) << "a read waited on a pipe";
}

// A save replaces whatever stands at its scratch names: named pipes at the scratch folder's name,
// at both scratch files of "last" and at both "last" files neither hold it up nor take its bytes.
TEST_F(SaveSlotsTest, NamedPipesAtTheScratchNamesGiveWayToASave)
{
    std::vector<int> readers;
    for (const qvutil::FilePath& pipe :
         {group().getFile("tmp"), group().getFile("last.tmp"), root().getFile("last.tmp"),
          group().getFile("last"), root().getFile("last")}) {
        ASSERT_TRUE(vhtest::plantNamedPipe(pipe.getNativePath()));
        // A reader holds each pipe open, so that a writer that opened one would write into it.
        readers.push_back(::open(pipe.getNativePath().c_str(), O_RDONLY | O_NONBLOCK));
        ASSERT_GE(readers.back(), 0);
    }
    EXPECT_TRUE(util.autosave().game);
    // The readers stay open until the save is over, so the pipes have a listening end for its
    // whole run.
    for (int reader : readers) {
        ::close(reader);
    }
    // A name can be read back only if a regular file now stands where the pipe was. Bytes sent
    // into a pipe would be gone.
    EXPECT_EQ(SaveGameGroup::readLast(root()), kUuid);
    EXPECT_EQ(SaveGameGroup::readLast(group()), "autosave00");
    EXPECT_EQ(folders(), (std::vector<std::string>{"autosave00"}));
}

TEST_F(SaveSlotsTest, AsideFoldersAreRestoredOrDeleted)
{
    writeSlot("autosave00", 100);
    writeSlot("save01", 100);
    writeSlot("save01.old", 90);
    writeSlot("autosave01.old", 80);
    writeSlot("tmp", 70);
    ASSERT_TRUE(SaveGameGroup::writeLast(group(), "autosave00"));
    // Opening the group tidies it. save01.old is deleted because save01 exists, autosave01.old
    // takes the name autosave01 because that slot is missing, and tmp is deleted as an unfinished
    // save.
    ASSERT_TRUE(SaveGameGroup::find(kUuid));
    EXPECT_EQ(folders(), (std::vector<std::string>{"autosave00", "autosave01", "save01"}));
    // The data still carries the name the slot was written under, which proves that autosave01 is
    // the restored folder.
    EXPECT_EQ(dataOf("autosave01").find("autosave01.old") != std::string::npos, true);
}

TEST_F(SaveSlotsTest, AnInterruptedAutosaveRotationMovesBack)
{
    // The crash came after autosave00 moved down and before the new save arrived.
    writeSlot("autosave01", 200);
    writeSlot("autosave01.old", 100);
    ASSERT_TRUE(SaveGameGroup::writeLast(group(), "autosave00"));
    // Here autosave01 exists, yet autosave01.old must not be deleted as a leftover: the missing
    // autosave00 shows that the rotation stopped halfway. So autosave01 goes back to autosave00
    // and autosave01.old back to autosave01.
    auto opened = SaveGameGroup::find(kUuid);
    ASSERT_TRUE(opened);
    EXPECT_EQ(folders(), (std::vector<std::string>{"autosave00", "autosave01"}));
    EXPECT_NE(dataOf("autosave00").find("autosave01"), std::string::npos);
    EXPECT_NE(dataOf("autosave01").find("autosave01.old"), std::string::npos);
    EXPECT_EQ(opened->getLastSave()->getDirectory().getName(), "autosave00");
}

TEST_F(SaveSlotsTest, TheJobReportsEachOutcome)
{
    int successes = 0;
    int failures = 0;
    varnholt::SaveJob job;
    job.onSuccess = [&](const SaveGameSlot&) { ++successes; };
    job.onFailure = [&] { ++failures; };

    // A slot without a game counts as a failure even though nothing was thrown.
    job.save = [] { return SaveGameSlot{}; };
    util.runSaveJob(job);
    EXPECT_EQ(host.result, 1);
    // The exception must not leave runSaveJob; it has to end in onFailure and result 1, like the
    // empty slot above.
    job.save = []() -> SaveGameSlot { throw game::FailedToWriteFileException(qvutil::FilePath("x", 1)); };
    util.runSaveJob(job);
    EXPECT_EQ(host.result, 1);
    job.save = [this] { return util.autosave(); };
    util.runSaveJob(job);
    EXPECT_EQ(host.result, 2);
    EXPECT_EQ(successes, 1);
    // Both failures give the same result 1, so the counter is what shows that each of them reached
    // onFailure.
    EXPECT_EQ(failures, 2);

    // The deferred autosave starts the indicator now and saves on the main thread; a failure
    // shows the warning.
    host.refuseBuild = true;
    // The successful autosave above has logged its own callbacks, and the comparison below is with
    // the whole log.
    host.log.clear();
    util.autosaveDeferred();
    // Nothing but the indicator so far: the save has been queued and has not begun.
    EXPECT_EQ(host.log, std::vector<std::string>{"indicator"});
    // Returns how many queued calls it ran. One call does the whole save, and its failure shows in
    // the result and the warning below.
    EXPECT_EQ(varnholt::runPendingMainThreadCalls(), 1u);
    EXPECT_EQ(host.result, 1);
    EXPECT_EQ(host.log.back(), std::string("warning ") + VarnholtSaveGameUtil::FailedWarning);
}

TEST_F(SaveSlotsTest, AFailedSaveWritesWhyToStandardError)
{
    const struct {
        const char* what;
        std::function<SaveGameSlot()> save;
        // Searched for anywhere in the captured output, so text around it does not matter. The
        // number 1 given with the path x appears in the message as the prefix "savedata:".
        const char* said;
    } cases[] = {
        {"a write that throws",
         []() -> SaveGameSlot { throw game::FailedToWriteFileException(qvutil::FilePath("x", 1)); },
         "The game could not be saved: Failed to write file: 'savedata:x'"},
        {"a save that is refused",
         [this] {
             host.refuseBuild = true;
             return util.autosave();
         },
         "The game could not be saved: the save could not be built from the game"},
        {"a save that returns nothing", [] { return SaveGameSlot{}; },
         "The game could not be saved: no save was made"},
    };
    for (const auto& c : cases) {
        varnholt::SaveJob job;
        job.save = c.save;
        ::testing::internal::CaptureStderr();
        util.runSaveJob(job);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(host.result, 1) << c.what;
    }
    // The refused case left this set. Without the reset the save below would be refused as well.
    host.refuseBuild = false;
    varnholt::SaveJob job;
    job.save = [this] { return util.autosave(); };
    ::testing::internal::CaptureStderr();
    util.runSaveJob(job);
    // Compared with the empty string and not searched, so a single stray line on stderr fails the
    // test.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a save that succeeds says nothing";
}

// The player learns what the system said in words to act on: a full disk (or a used-up quota), a
// read-only one, a folder the game may not write to (the nearest one that exists), another system
// error in the system's words, or nothing to act on. The error's number tells which, whatever the
// words.
TEST_F(SaveSlotsTest, AFailedSaveKeepsWhyForThePlayer)
{
    // Carries the system's words and the error number side by side, so the cases can check that
    // the number decides the cause.
    auto refused = [](const std::string& path, int error) {
        return game::FailedToWriteFileException(qvutil::FilePath(path, 1), std::strerror(error), error);
    };
    using Cause = varnholt::SaveFailure::Cause;
    // Has to exist for the permission cases. The path savegames/<uuid>/tmp/data has no group
    // folder yet, so the nearest folder that exists is savegames; without this line it would be
    // the data root above it.
    ASSERT_TRUE(root().create());
    const std::string saves = root().getNativePath();
    const std::string dataRoot = qvutil::getLocationRoot(qvutil::SaveData);
    const struct {
        const char* what;
        std::function<void()> fail;
        Cause cause;
        // Expected empty for the causes that concern no folder, just as systemReason is expected
        // empty unless the cause is SystemError.
        std::string folder;
        std::string systemReason;
    } cases[] = {
        {"a full disk", [&] { throw refused("x", ENOSPC); }, Cause::DiskFull, "", ""},
        {"a quota used up", [&] { throw refused("x", EDQUOT); }, Cause::DiskFull, "", ""},
        {"a read-only disk", [&] { throw refused("x", EROFS); }, Cause::ReadOnly, dataRoot, ""},
        {"a folder that may not be made", [&] { throw refused("savegames/" + kUuid + "/tmp/data", EACCES); },
         Cause::NotPermitted, saves, ""},
        {"a file that may not be written", [&] { throw refused("savegames/last", EPERM); },
         Cause::NotPermitted, saves, ""},
        {"another system error", [&] { throw refused("x", EIO); }, Cause::SystemError, "",
         std::strerror(EIO)},
        {"a full disk in other words",
         [] {
             // The words name a full disk in another language, so only ENOSPC can lead to the
             // cause DiskFull.
             throw game::FailedToWriteFileException(qvutil::FilePath("x", 1),
                                                    "Kein Speicherplatz mehr verfügbar", ENOSPC);
         },
         Cause::DiskFull, "", ""},
        {"a write without a reason", [] { throw game::FailedToWriteFileException(qvutil::FilePath("x", 1)); },
         Cause::Unknown, "", ""},
        {"another exception", [] { throw std::runtime_error("no"); }, Cause::Unknown, "", ""},
        {"a refused save", [] {}, Cause::Unknown, "", ""},
    };
    for (const auto& c : cases) {
        varnholt::SaveJob job;
        job.save = [&c] {
            // Throws in every case but the last, "a refused save", where it returns and the empty
            // slot below makes the job fail without a reason.
            c.fail();
            return SaveGameSlot{};
        };
        // The warning reaches the host through this callback. Without it host.shown would stay
        // empty and the ASSERT below would stop the test.
        job.onFailure = [this] { util.showSaveFailedWarning(); };
        util.runSaveJob(job);
        ASSERT_FALSE(host.shown.empty()) << c.what;
        const varnholt::SaveFailure& shown = host.shown.back();
        EXPECT_EQ(shown.cause, c.cause) << c.what;
        EXPECT_EQ(shown.folder, c.folder) << c.what;
        EXPECT_EQ(shown.systemReason, c.systemReason) << c.what;
        EXPECT_EQ(VarnholtSaveGameUtil::getLastSaveFailure().cause, c.cause) << c.what;
    }

    // A stream's own refusal of a write: the disk takes the bytes and refuses them at the close,
    // full or over its quota.
    for (int error : {ENOSPC, EDQUOT}) {
        // The number of the error is set apart from the hook, which only decides whether an
        // operation fails.
        qvplatform::setFileFaultError(error);
        qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string&) {
            return operation == qvplatform::FileOperation::Close;
        });
        varnholt::SaveJob job;
        job.save = [] {
            // A real write through the stream, so the cause has to come from the error the stream
            // reports and not from an exception built by the test, as in the cases above.
            DataChunk(DataChunk::KindData, 0, 1, 0).writeFile(qvutil::FilePath("full", qvutil::SaveData));
            return SaveGameSlot{};
        };
        util.runSaveJob(job);
        qvplatform::setFileFaultHook({});
        EXPECT_EQ(VarnholtSaveGameUtil::getLastSaveFailure().cause, Cause::DiskFull) << std::strerror(error);
    }
}

// "Your previous save is unchanged" only when the town has one; without a data folder the failure
// names the folder and why, and says nothing of saves it cannot see.
TEST_F(SaveSlotsTest, AFailedSaveTellsWhetherTheTownHadASave)
{
    using Cause = varnholt::SaveFailure::Cause;
    varnholt::SaveJob job;
    job.save = [this] { return util.autosave(); };
    // Makes every write fail from the moment it is called until the hook is cleared, so the saves
    // around it can be switched between failing and working.
    auto failWrites = [] {
        qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string&) {
            return operation == qvplatform::FileOperation::Write;
        });
    };

    failWrites();
    util.runSaveJob(job);
    EXPECT_EQ(host.result, 1);
    EXPECT_EQ(VarnholtSaveGameUtil::getLastSaveFailure().cause, Cause::SystemError);
    EXPECT_FALSE(VarnholtSaveGameUtil::getLastSaveFailure().previousSave) << "the town was never saved";

    qvplatform::setFileFaultHook({});
    util.runSaveJob(job);
    // An ASSERT, since the failure that follows can only report a previous save if this one was
    // really made.
    ASSERT_EQ(host.result, 2);
    failWrites();
    util.runSaveJob(job);
    qvplatform::setFileFaultHook({});
    EXPECT_EQ(host.result, 1);
    EXPECT_TRUE(VarnholtSaveGameUtil::getLastSaveFailure().previousSave);

    // A file where the data folder's parent belongs.
    const std::string company = saveRoot.path() + "/Quellfield";
    // The temporary stream is destroyed at the end of this statement, so the file is closed and on
    // disk before the directories are set up.
    std::ofstream(company) << "x";
    // Reports success although the data folder cannot be made. The trouble comes out only at the
    // next save, which names the folder and the reason.
    ASSERT_TRUE(qvutil::initPlatformDirectories());
    util.runSaveJob(job);
    // Copied before the save root is set back, so the checks below look at this one failure.
    const varnholt::SaveFailure off = VarnholtSaveGameUtil::getLastSaveFailure();
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    EXPECT_EQ(off.cause, Cause::NoDataFolder);
    EXPECT_EQ(off.folder, company + "/com.qv.varnholt.renewed");
    EXPECT_EQ(off.systemReason, company + " is a file, not a folder");
    // The town's save from above still lies in the first root, but the data folder in use now
    // cannot be looked into, so no claim is made about it.
    EXPECT_FALSE(off.previousSave);
}

// A save refused because what an earlier save left cannot be cleared away says why as a write that
// fails does: the system's words on stderr, and for the player the cause of the error number (a
// read-only data folder; the group's folder, which the game may not write to).
TEST_F(SaveSlotsTest, ALeftoverThatCannotBeClearedAwayGivesTheSystemsReason)
{
    using Cause = varnholt::SaveFailure::Cause;
    // Makes the group folder and a good save in it, which is why previousSave is expected to be
    // true in both cases.
    ASSERT_TRUE(util.autosave().game);
    // Stands for the scratch folder an earlier, broken-off save left behind. The next save has to
    // delete it before it can build its own.
    ASSERT_TRUE(group().getSubDirectory("tmp").create());
    const struct {
        int error;
        Cause cause;
        std::string folder;
    } cases[] = {
        {EROFS, Cause::ReadOnly, qvutil::getLocationRoot(qvutil::SaveData)},
        {EACCES, Cause::NotPermitted, group().getNativePath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        qvplatform::setFileFaultError(c.error);
        qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string& path) {
            // Refuses only the deletion of the scratch folder itself. Paths of files inside it end
            // differently and pass, so the failure can be traced to this one step.
            return operation == qvplatform::FileOperation::Delete && endsWith(path, "/tmp");
        });
        varnholt::SaveJob job;
        job.save = [this] { return util.autosave(); };
        job.onFailure = [this] { util.showSaveFailedWarning(); };
        ::testing::internal::CaptureStderr();
        util.runSaveJob(job);
        const std::string said = ::testing::internal::GetCapturedStderr();
        qvplatform::setFileFaultHook({});
        EXPECT_NE(said.find("could not be cleared away: " + std::string(std::strerror(c.error))),
                  std::string::npos)
            << said;
        ASSERT_FALSE(host.shown.empty());
        EXPECT_EQ(host.shown.back().cause, c.cause);
        EXPECT_EQ(host.shown.back().folder, c.folder);
        EXPECT_TRUE(host.shown.back().previousSave);
    }
    // Each round was refused at the deletion, and no save ran after the hook was cleared, so the
    // leftover is still there.
    EXPECT_TRUE(group().getSubDirectory("tmp").exists());
}

// An automatic save that fails tells the player once for each failure: not again while the same
// cause stays, again when the cause changes, after a save succeeded and in a new game; a save by
// hand always tells.
TEST_F(SaveSlotsTest, AnAutomaticSaveTellsEachFailureOnce)
{
    enum Save { Automatic, ByHand, NewGameThenAutomatic };
    // The steps build on one another and cannot be reordered. Only the latest failure told is
    // remembered: after ENOSPC and then EIO, ENOSPC is told again. A save by hand is remembered
    // too, so the automatic one after it stays silent, and a save that succeeds clears the memory.
    const struct {
        const char* what;
        int error; // 0: the save succeeds
        Save save;
        bool told;
    } steps[] = {
        {"a full disk", ENOSPC, Automatic, true},
        {"the same again", ENOSPC, Automatic, false},
        {"a broken disk", EIO, Automatic, true},
        {"the full disk back", ENOSPC, Automatic, true},
        {"and again", ENOSPC, Automatic, false},
        {"a save by hand", ENOSPC, ByHand, true},
        {"an automatic one after it", ENOSPC, Automatic, false},
        {"a save that succeeds", 0, Automatic, false},
        {"the full disk after it", ENOSPC, Automatic, true},
        {"in a new game", ENOSPC, NewGameThenAutomatic, true},
    };
    for (const auto& step : steps) {
        qvplatform::setFileFaultError(step.error);
        qvplatform::setFileFaultHook([&step](qvplatform::FileOperation operation, const std::string&) {
            // With error 0 the hook lets everything through. It holds step by reference, so it has
            // to be cleared before the loop moves on.
            return step.error != 0 && operation == qvplatform::FileOperation::Write;
        });
        // The number of warnings so far, so that the check below counts only those of this step.
        const std::size_t before = host.shown.size();
        ::testing::internal::CaptureStderr();
        if (step.save == ByHand) {
            varnholt::SaveJob job;
            job.save = [this] { return util.saveManual(0); };
            job.onFailure = [this] { util.showSaveFailedWarning(); };
            util.runSaveJob(job);
        } else {
            if (step.save == NewGameThenAutomatic) {
                // The part of starting a new game that matters here: what was told is forgotten,
                // so the same full disk is told again.
                VarnholtSaveGameUtil::forgetToldFailure();
            }
            util.autosaveDeferred();
            // The deferred save is only queued by the line above. Without this call it would not
            // run within this step.
            varnholt::runPendingMainThreadCalls();
        }
        ::testing::internal::GetCapturedStderr();
        qvplatform::setFileFaultHook({});
        EXPECT_EQ(host.result, step.error != 0 ? 1 : 2) << step.what;
        EXPECT_EQ(host.shown.size() - before, step.told ? 1u : 0u) << step.what;
    }
}

TEST_F(SaveSlotsTest, AWriteErrorKeepsThePreviousSaveAndTheNextSaveCleansUp)
{
    ASSERT_TRUE(util.autosave().game);
    const std::string previous = dataOf("autosave00");
    qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string& path) {
        // Hits the data file in the scratch folder and nothing else, so the failure comes while
        // the new save is still being built beside the slots.
        return operation == qvplatform::FileOperation::Write && path.find("/tmp/data") != std::string::npos;
    });
    // Called without a job, so the exception reaches the caller; runSaveJob would have turned it
    // into a result.
    EXPECT_THROW(util.autosave(), game::FailedToWriteFileException);
    qvplatform::setFileFaultHook({});
    EXPECT_EQ(dataOf("autosave00"), previous);
    // The failed save leaves its scratch folder behind. The save below has to clear it away, as
    // the folder list at the end shows.
    EXPECT_TRUE(group().getSubDirectory("tmp").exists());
    ASSERT_TRUE(util.autosave().game);
    // The save before the failure moves down one place, as if the failed attempt had not happened:
    // number 1 is in autosave01 and number 3 in autosave00.
    EXPECT_EQ(dataOf("autosave01"), previous);
    EXPECT_EQ(folders(), (std::vector<std::string>{"autosave00", "autosave01"}));
}

// A close that reports an error once the whole file is on the disk (a network file system's
// write-back, a quota) fails the save with the system's reason and keeps the previous one; the
// "last" file is kept alike.
TEST_F(SaveSlotsTest, ACloseErrorFailsTheSaveWithItsReasonAndKeepsThePreviousSave)
{
    ASSERT_TRUE(util.autosave().game);
    const std::string previous = dataOf("autosave00");
    for (const char* file : {"save", "map", "data"}) {
        SCOPED_TRACE(file);
        const std::string scratch = std::string("/tmp/") + file;
        qvplatform::setFileFaultHook(
            [&scratch](qvplatform::FileOperation operation, const std::string& path) {
                // The bytes are all written in this kind of fault, so only the error from close
                // can tell the save code that something went wrong.
                return operation == qvplatform::FileOperation::CloseKeepingData && endsWith(path, scratch);
            });
        varnholt::SaveJob job;
        job.save = [this] { return util.autosave(); };
        ::testing::internal::CaptureStderr();
        util.runSaveJob(job);
        ::testing::internal::GetCapturedStderr();
        qvplatform::setFileFaultHook({});
        EXPECT_EQ(host.result, 1);
        const std::string why = VarnholtSaveGameUtil::getLastFailure();
        // The message has to end with the scratch file's path and the system's words, so it tells
        // which of the three files failed.
        EXPECT_TRUE(endsWith(why, scratch + "': Input/output error")) << why;
        EXPECT_EQ(dataOf("autosave00"), previous);
        // The rotation must not have begun: with autosave01 absent, the previous save was never
        // moved.
        EXPECT_FALSE(group().getSubDirectory("autosave01").exists());
    }

    qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string& path) {
        return operation == qvplatform::FileOperation::CloseKeepingData && endsWith(path, "/last.tmp");
    });
    // writeLast reports the failure by returning false, where a failing slot file throws.
    EXPECT_FALSE(SaveGameGroup::writeLast(group(), "save01"));
    qvplatform::setFileFaultHook({});
    EXPECT_EQ(SaveGameGroup::readLast(group()), "autosave00");
    // The scratch file is removed although its bytes were complete, as nothing later would need
    // it.
    EXPECT_FALSE(group().getFile("last.tmp").exists());
}

// The newest autosave is damaged, the one before it is good: the next autosave drops the damaged
// one and keeps the good one as the previous.
TEST_F(SaveSlotsTest, AnAutosaveDropsADamagedNewestSlotAndKeepsTheGoodPreviousOne)
{
    const auto rewrite = [](const qvutil::FilePath& file, const std::string& bytes) {
        // The stream is a temporary, so the file is closed and complete when the statement ends.
        std::ofstream(file.getNativePath(), std::ios::binary | std::ios::trunc) << bytes;
    };
    const struct {
        const char* what;
        std::function<void(const qvutil::Directory&)> damage;
    } cases[] = {
        {"the data zeroed",
         [&](const qvutil::Directory& slot) {
             const qvutil::FilePath data = slot.getFile("data");
             // Same length, all zeros, so the file's size gives no hint of the damage; only its
             // content does.
             rewrite(data, std::string(readAll(data).size(), '\0'));
         }},
        {"a byte of the map flipped",
         [&](const qvutil::Directory& slot) {
             const qvutil::FilePath map = slot.getFile("map");
             std::string bytes = readAll(map);
             // The exclusive or turns over one bit of the middle byte, so the result differs from
             // the original whatever that byte was.
             bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
             rewrite(map, bytes);
         }},
        {"a header of a later version",
         [](const qvutil::Directory& slot) {
             auto header = SaveGame::createHeaderChunk("town", 500, kUuid, {});
             // The header is well formed but one version above the one this code writes, so it has
             // to be refused for its version alone.
             header->setVersion(SaveGame::HeaderVersion + 1);
             header->writeFile(slot.getFile("save"));
         }},
        {"a folder in the place of the data",
         [](const qvutil::Directory& slot) {
             ASSERT_TRUE(slot.getFile("data").remove());
             ASSERT_TRUE(slot.getSubDirectory("data").create());
         }},
        // Continue took the previous slot, but the name was never free for a save again.
        {"a five-byte file in the place of the slot",
         [](const qvutil::Directory& slot) {
             // The folder has to go first, as a file cannot be created under a name that a folder
             // holds.
             ASSERT_TRUE(slot.remove());
             std::ofstream(slot.getNativePath(), std::ios::binary) << "12345";
         }},
    };
    // Reads a slot as loading does, the header first and the data only if the header is good, so
    // it proves that a slot opens and not merely that it exists.
    const auto opens = [this](const std::string& slot) {
        auto save = SaveGame::create(group().getSubDirectory(slot));
        return save->readHeader() && save->loadData();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        group().remove();
        ASSERT_TRUE(util.autosave().game);
        ASSERT_TRUE(util.autosave().game);
        const std::string good = dataOf("autosave01");
        c.damage(group().getSubDirectory("autosave00"));
        // Guards the case itself: if the damage did not keep the slot from opening, the checks
        // below would prove nothing.
        ASSERT_FALSE(opens("autosave00"));

        ASSERT_TRUE(util.autosave().game);
        EXPECT_EQ(folders(), (std::vector<std::string>{"autosave00", "autosave01"}));
        EXPECT_NE(dataOf("autosave00").find("save number " + std::to_string(host.built)), std::string::npos);
        // A plain rotation would move the damaged autosave00 down and push this good save out.
        // Here the damaged one is dropped and autosave01 stays where it is.
        EXPECT_EQ(dataOf("autosave01"), good);
        EXPECT_TRUE(opens("autosave00"));
        EXPECT_TRUE(opens("autosave01"));
        EXPECT_EQ(SaveGameGroup::readLast(group()), "autosave00");
    }
}

// Anything but a folder at a slot's name is no save: it goes aside as damaged, with its bytes, and
// the save takes the name. At the name a rotation moves a slot aside to, it is only in the way.
TEST_F(SaveSlotsTest, FilesAtTheSlotsNamesGiveWayToTheNextSave)
{
    const struct {
        const char* what;
        std::vector<std::string> goodSlots;
        std::vector<std::string> files;
        std::function<SaveGameSlot(VarnholtSaveGameUtil&)> save;
        std::vector<std::string> folders;
        // The slot names whose files are expected again under the same name with ".damaged" added.
        // The third case expects none, because a file at an aside name is simply removed.
        std::vector<std::string> damaged;
    } cases[] = {
        {"both autosaves",
         {},
         {"autosave00", "autosave01"},
         [](VarnholtSaveGameUtil& u) { return u.autosave(); },
         {"autosave00"},
         {"autosave00", "autosave01"}},
        {"a manual slot",
         {"autosave00"},
         {"save02"},
         [](VarnholtSaveGameUtil& u) { return u.saveManual(2); },
         {"autosave00", "save02"},
         {"save02"}},
        {"the name the oldest autosave goes aside to",
         {"autosave00", "autosave01"},
         {"autosave01.old"},
         [](VarnholtSaveGameUtil& u) { return u.autosave(); },
         {"autosave00", "autosave01"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        group().remove();
        // The first case has no good slots that would bring the folder with them, and
        // std::ofstream does not create folders.
        ASSERT_TRUE(group().create());
        std::int64_t time = 100;
        for (const std::string& slot : c.goodSlots) {
            // Counts down, so the first slot listed is the newest: 100, then 99.
            writeSlot(slot, time--);
        }
        for (const std::string& name : c.files) {
            std::ofstream(group().getFile(name).getNativePath(), std::ios::binary) << name << " bytes";
        }

        ASSERT_TRUE(c.save(util).game) << VarnholtSaveGameUtil::getLastFailure();
        EXPECT_EQ(folders(), c.folders);
        for (const std::string& name : c.damaged) {
            EXPECT_EQ(readAll(group().getFile(name + ".damaged")), name + " bytes");
        }
        for (const std::string& name : c.files) {
            // By now a folder of the same name may stand here, such as the new save02. The
            // question is whether a file is still there.
            EXPECT_FALSE(group().getFile(name).exists()) << name;
        }
        // No name may be left marked as blocked once the save has taken it.
        EXPECT_TRUE(qvutil::getBlockedNames().empty());
    }
}

// What the group holds: each slot's data bytes, and both "last" files.
struct Snapshot {
    std::map<std::string, std::string> slots;
    std::string rootLast;
    std::string groupLast;

    bool operator==(const Snapshot& other) const
    {
        return slots == other.slots && rootLast == other.rootLast && groupLast == other.groupLast;
    }
};

// The parameter picks the kind of fault: false makes a single operation fail, true makes all
// operations after a point fail, as if the game had died there.
class SaveFaultTest : public SaveSlotsTest, public ::testing::WithParamInterface<bool> {
protected:
    Snapshot snapshot() const
    {
        Snapshot shot;
        for (const std::string& name : SaveGameSlot::getAllNames()) {
            // Takes in only slots that count as save folders, so a half-written one is absent from
            // the map and does not appear with empty data.
            if (SaveGame::isSaveGameFolder(group().getSubDirectory(name))) {
                shot.slots[name] = dataOf(name);
            }
        }
        shot.rootLast = SaveGameGroup::readLast(root());
        shot.groupLast = SaveGameGroup::readLast(group());
        return shot;
    }

    // The newest save opens and loads, and the group holds nothing but slots and "last".
    void expectSound() const
    {
        // Not a mere check: find repairs what a crash left, so the disk may differ afterwards.
        // Snapshots that should show the state before the repair have to be taken first.
        auto opened = SaveGameGroup::find(kUuid);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened->getLastSave());
        EXPECT_TRUE(opened->getLastSave()->readHeader());
        EXPECT_TRUE(opened->getLastSave()->loadData());
        for (const std::string& name : folders()) {
            EXPECT_TRUE(SaveGameSlot::isSlotName(name)) << name;
        }
        EXPECT_FALSE(group().getFile("last.tmp").exists());
    }

    // Runs the save with the n-th file operation failing (or, for a crash, every operation after
    // the n-th), for n = 1, 2, ... until a run no longer reaches the n-th operation.
    void runAllFaults(const std::vector<std::string>& names)
    {
        const bool crash = GetParam();
        for (int n = 1; n < 500; ++n) {
            const Snapshot before = snapshot();
            // Relies on the group's "last" naming a complete slot; at() throws otherwise. SetUp
            // and the good save at the end of each round see to that.
            const std::string newestBefore = before.slots.at(before.groupLast);
            int count = 0;
            qvplatform::setFileFaultHook([&count, n, crash](qvplatform::FileOperation, const std::string&) {
                ++count;
                // With n = 3 a failing run refuses the third operation and lets the fourth pass,
                // while a crash run lets three pass and refuses the fourth and all later ones,
                // cleaning up included.
                return crash ? count > n : count == n;
            });
            varnholt::SaveJob job;
            job.save = [&] {
                SaveGameSlot slot;
                slot.game = util.saveToSlots(names);
                return slot;
            };
            // Cleared so that the 2 of an earlier round cannot be taken for the success of this
            // one.
            host.result = 0;
            util.runSaveJob(job);
            qvplatform::setFileFaultHook({});
            const bool reached = count >= n;
            const bool saved = host.result == 2;
            // The numbers only grow, so the text of an older save cannot contain this one and a
            // match means the new save.
            const std::string written = "save number " + std::to_string(host.built);

            // A crash is left out because it also stops the steps that would undo a half-done
            // rotation. Those are made good by the repair in expectSound.
            if (!crash && !saved) {
                // A refused save changes nothing a player can see.
                EXPECT_EQ(snapshot(), before) << "operation " << n;
            }
            expectSound();
            // Taken after the repair, so for a crash it shows what the player would find at the
            // next start.
            const Snapshot after = snapshot();
            // The newest save survives unless the new one took its slot whole.
            bool newestKept = false;
            // The first name is the slot the new save takes, so only there does it count as having
            // arrived.
            bool newStands = after.slots.count(names.front()) &&
                             after.slots.at(names.front()).find(written) != std::string::npos;
            for (const auto& entry : after.slots) {
                // Compared by content and not by name, because a rotation may have moved the save
                // from autosave00 to autosave01.
                newestKept = newestKept || entry.second == newestBefore;
            }
            EXPECT_TRUE(newestKept || newStands) << "operation " << n;
            // Every other previous save survives too, except the one the rotation pushes out.
            for (const auto& entry : before.slots) {
                // The last name is the slot that gives way. For {"save01"} first and last are the
                // same, so the new save may replace just that one, and only once it stands there
                // itself.
                const bool pushedOut = newStands && entry.first == names.back();
                bool kept = false;
                for (const auto& now : after.slots) {
                    kept = kept || now.second == entry.second;
                }
                EXPECT_TRUE(kept || pushedOut) << entry.first << " lost at operation " << n;
            }
            if (saved && !crash) {
                // One failing operation may be survived. If the job then reports success, the new
                // save must really be in its slot.
                EXPECT_TRUE(newStands) << "operation " << n;
            }

            // The next save succeeds and leaves no stray folder.
            ASSERT_TRUE(util.saveToSlots(names)) << "operation " << n;
            expectSound();
            if (!reached) {
                // Writing, flushing, rotating and the two "last" files: a few dozen operations.
                EXPECT_GT(n, 20);
                return;
            }
        }
        FAIL() << "the save never ran to its end";
    }

    void SetUp() override
    {
        // Leaves number 1 in autosave01, number 2 in autosave00 and number 3 in save01, with
        // "last" on save01. The autosave test thus starts with its newest save outside the
        // rotation, and the manual test replaces the newest save itself.
        ASSERT_TRUE(util.autosave().game);
        ASSERT_TRUE(util.autosave().game);
        ASSERT_TRUE(util.saveManual(1).game);
    }
};

TEST_P(SaveFaultTest, AutosaveNeverLosesASave)
{
    // The order matters: the new save goes to the first name, and the save at the last name is the
    // one pushed out.
    runAllFaults({"autosave00", "autosave01"});
}

TEST_P(SaveFaultTest, ManualSaveNeverLosesASave)
{
    // A single name means no rotation, so the old save has to stay until the new one can take its
    // place.
    runAllFaults({"save01"});
}

INSTANTIATE_TEST_SUITE_P(FailOrCrash, SaveFaultTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names each variant in the test output, so that a failure shows at
                             // once which kind of fault caused it. GoogleTest requires such names
                             // to be unique and made of plain letters and digits.
                             return info.param ? "Crash" : "FailingOperation";
                         });

} // namespace
