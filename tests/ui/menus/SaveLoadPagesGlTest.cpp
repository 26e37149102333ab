// The save and load pages, the scenario pages and the windows behind the main menu's buttons,
// over save groups written by hand below a scratch save root: the rows a slot fills, the save
// page's slots and a save into one (also on a full disk), the space warning's threshold, the load
// window's group tabs, deleting saves and groups (also when the files cannot be deleted), damaged
// saves, the scenario tabs and the start button, and the options windows' tabs.
#include "engine-ext/text/BitmapLabel.h"
#include "engine/2d/Transition.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/textures/Image.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "game/instance/ProductServices.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "game/instance/SaveGameHost.h"
#include "game/instance/Scenario.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FileFaults.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/SceneSwitcher.h"
#include "tests/support/NamedPipes.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/game/TestGame.h"
#include "tests/support/ui/FindWidgets.h"
#include "tests/ui/menus/MenusTestSupport.h"
#include "ui/framework/ScrollLayerWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/menus/GameStart.h"
#include "ui/menus/LoadGameMenu.h"
#include "ui/menus/NewGameMenu.h"
#include "ui/menus/OptionsMenu.h"
#include "ui/menus/saves/SaveDescriptions.h"
#include "ui/menus/saves/SaveGameEntryWidget.h"
#include "ui/menus/saves/SaveGameGroupListPage.h"
#include "ui/menus/saves/SaveGameGroupLoadPage.h"
#include "ui/menus/saves/SaveGameSavePage.h"
#include "ui/menus/saves/SaveGameSpaceWarningWidget.h"
#include "ui/menus/saves/SaveGamesOwner.h"
#include "ui/menus/scenarios/ScenarioPage.h"
#include "ui/menus/scenarios/ScenarioSelectionMenuTab.h"
#include "ui/menus/scenarios/ScenarioTabs.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/SimpleMessagePage.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

using namespace vhui;
using varnholt::SaveGameSlot;

// Drives the menu pages as a player would: windows go on the fixture's stack, rows and buttons are
// pressed through their methods, and the outcome is read from the widgets, the popup on top and
// the files on disk. Much of the state is process-wide, such as the save root, the user profile,
// the loaded texts, the file fault hook and the remembered options page, so it is set up and put
// back around the tests. Saves and some popups arrive through queued calls or later frames. The
// order press, run what is queued, then look therefore matters throughout.
const std::string kUuidA = "0f8e2c1a-77b4-4c3d-9e21-5a6b7c8d9e0f";
const std::string kUuidB = "1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8d";
const std::string kUuidC = "2b3c4d5e-6f7a-4b2c-9d3e-4f5a6b7c8d9e";

// Lets a test give the running game a map uuid, which ties it to the save group written below the
// folder of that name.
class UuidGame : public gametest::TestGameInstance {
public:
    void setUuid(const std::string& uuid) { m_mapUuid = uuid; }
};

// The question a popup asks: its text key, or the text it was given.
std::string asked(QuestionPopupWidget* popup)
{
    // A null popup gives an empty string, so a caller can pass top() unchecked and get a failed
    // comparison instead of a crash. The key wins over the text when both are set.
    return !popup ? std::string() : !popup->getTextKey().empty() ? popup->getTextKey() : popup->getText();
}

// Reads in binary mode so that bytes compare unchanged. A file that cannot be opened gives an
// empty string.
std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Saves the running test game's town into the slot the save utility names.
class TestHost : public varnholt::SaveGameHost {
public:
    explicit TestHost(const std::string& uuid) { game.setUuid(uuid); }
    game::GameInstance* getSavedGame() override { return &game; }
    // Builds the save in memory only: a name, the map's uuid as a property, and one small chunk
    // each for map and data. Writing it to the folder is left to the caller.
    std::shared_ptr<game::SaveGame> createSaveGame(const qvutil::Directory& folder) override
    {
        auto save = game::SaveGame::create(folder);
        save->setName("Saved town");
        glimmerix::Properties properties;
        properties.set<std::string>("map.uuid", game.getMapUuid());
        save->setProperties(properties);
        save->setMapChunk(std::make_shared<game::DataChunk>(game::DataChunk::KindData, 0, 1, 0));
        auto data = std::make_shared<game::DataChunk>(game::DataChunk::KindData, 0, 100, 0);
        // writeSlot() puts the slot's name into its data chunk. This other text lets a comparison
        // of bytes tell a new save from the one written by hand.
        data->writeString("new save");
        save->setDataChunk(data);
        return save;
    }
    // Keeps the text id and ignores the failure, since the wording of the causes is not what these
    // tests compare here.
    void showWarning(const std::string& textId, const varnholt::SaveFailure&) override
    {
        warnings.push_back(textId);
    }
    UuidGame game;
    std::vector<std::string> warnings;
};

// Counts the two requests apart because they come at different moments: the save entries when the
// last group is deleted, the continue entry when the page goes.
class RecordingOwner : public SaveGamesOwner {
public:
    void refreshSaveEntries() override { ++saveEntries; }
    void refreshContinueEntry() override { ++continueEntry; }
    int saveEntries = 0;
    int continueEntry = 0;
};

// Gives each test its own save root and a fresh user profile, with helpers that write slots, open
// windows and let frames pass. Tests that need texts load them and clear them again; the others
// see the text keys.
class SaveLoadPagesTest : public menutest::MenuPagesTest {
protected:
    void SetUp() override
    {
        MenuPagesTest::SetUp();
        // Loading a save goes through the installed switcher, which one test wraps to count the
        // loads.
        game::scenes::installSceneSwitcher();
        qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
        // Drops the profile left by an earlier test, so the next use creates a new one instead of
        // seeing the old answers.
        game::UserProfile::destroyInstance();
    }
    void TearDown() override
    {
        // The hook goes first: a test that stopped at a failed assertion may have left it in
        // place, and the steps below would then run with failing file operations.
        qvplatform::setFileFaultHook({});
        // Runs what is still queued while the windows it may refer to are on the stack.
        varnholt::runPendingMainThreadCalls();
        stack->removeAll();
        varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
        game::UserProfile::destroyInstance();
        MenuPagesTest::TearDown();
    }

    static qvutil::Directory groupFolder(const std::string& uuid)
    {
        return varnholt::getSaveGamesFolder().getSubDirectory(uuid);
    }
    static std::filesystem::path nativeFolder(const std::string& uuid, const std::string& slot = {})
    {
        // The path of a file inside the folder is taken and then cut back to its parent. The file
        // "last" need not exist for this. An empty slot gives the group's folder itself.
        const std::filesystem::path group = groupFolder(uuid).getFile("last").getNativePath();
        return slot.empty() ? group.parent_path() : group.parent_path() / slot;
    }
    // A complete slot with a header of that time, name and properties, and the group's "last".
    static void writeSlot(const std::string& uuid, const std::string& slot, std::int64_t time,
                          const std::string& name = "Town", glimmerix::Properties properties = {})
    {
        const qvutil::Directory folder = groupFolder(uuid).getSubDirectory(slot);
        game::SaveGame::createHeaderChunk(name, time, uuid, properties)->writeFile(folder.getFile("save"));
        game::DataChunk(game::DataChunk::KindData, 0, 1, 0).writeFile(folder.getFile("map"));
        game::DataChunk data(game::DataChunk::KindData, 0, 100, 0);
        // The slot's name inside the data makes the files of two slots differ.
        data.writeString(slot);
        data.writeFile(folder.getFile("data"));
        // "last" names the slot written most recently by this helper, whatever its time says. The
        // order of the writeSlot() calls in a test therefore decides it.
        varnholt::SaveGameGroup::writeLast(groupFolder(uuid), slot);
    }
    // Cuts the header to 5 bytes, so it no longer reads, and leaves map and data whole. The slot
    // must have been written before, as resize_file throws for a missing file.
    static void truncateHeader(const std::string& uuid, const std::string& slot)
    {
        std::filesystem::resize_file(nativeFolder(uuid, slot) / "save", 5);
    }

    // A second of frames: transitions end and queued states are pushed.
    void settle()
    {
        // Queued calls run before the frames, so a popup they bring up still gets its second of
        // time.
        varnholt::runPendingMainThreadCalls();
        for (int i = 0; i < 10; ++i) {
            step(0.1f);
        }
        // Layout comes last, so that widgets which appeared during the frames have their bounds
        // when a test reads them.
        layoutStack();
    }
    // Null means an empty stack or a top state of another type. A check against null therefore
    // says nothing about states further down.
    template <typename T> T* top() const
    {
        return stack->getStates().empty() ? nullptr : dynamic_cast<T*>(stack->getStates().back().get());
    }
    // Lays the stack out at once, so a caller can read pages, entries and bounds from the window
    // it gets back.
    window::WindowBaseWidget* push(window::WindowBaseWidget* window)
    {
        stack->push(window);
        layoutStack();
        return window;
    }
    // The load window's list page, shown.
    SaveGameGroupListPage* openLoadWindow(RecordingOwner* owner)
    {
        window::WindowBaseWidget* window = push(window::createLoadGameMenu(owner));
        // Null when the window opened on a page of another type; the tests assert on that before
        // they go on.
        return dynamic_cast<SaveGameGroupListPage*>(window->getCurrentPage());
    }
    // Opens the options window straight at the save tab. The tab sits two levels down, so the
    // result is taken from the window's category page and then from that page's current tab. Null
    // when either level is something else. Windows already on the stack stay there.
    SaveGameSavePage* openSavePage(game::GameInstance* game)
    {
        window::PageContext context;
        context.gameInstance = game;
        window::WindowBaseWidget* window =
            push(window::createOptionsMenuFor(context, {window::OptionsCategoryId, window::SaveGameTabId}));
        auto* category = dynamic_cast<window::PageContentTabbedWidget*>(window->getCurrentPage());
        return category ? dynamic_cast<SaveGameSavePage*>(category->getCurrentPage()) : nullptr;
    }
    // The main menu's new-game window over the stack, in each of the game's five languages in turn:
    // `look` reads it, then the window goes; the texts go after the last language.
    void inEveryLanguage(const std::function<void(window::WindowBaseWidget*)>& look)
    {
        for (const char* language : {"en", "de", "es", "fr", "ja"}) {
            SCOPED_TRACE(language);
            qvutil::LanguageParserOSXStrings parser;
            // The texts are loaded before the window is created, so that it is built with this
            // language's words.
            qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale(language, ""));
            window::WindowBaseWidget* window = window::createNewGameMenu();
            ASSERT_NE(window, nullptr);
            stack->push(window);
            look(window);
            stack->remove(window);
            // A second passes after the removal, so the old window is done before the next
            // language's one is made.
            step(1.0f);
        }
        qvutil::Localization::clear();
    }
    // A new-game window over the scenarios, alone on the stack, at the map's page of the mode's
    // tab.
    ScenarioPage* openScenarioPage(const std::vector<std::shared_ptr<game::Scenario>>& scenarios,
                                   const std::string& mode, const std::string& map)
    {
        // Starts from an empty stack, so a test that opens several pages in turn never reads or
        // presses one left by the case before.
        stack->removeAll();
        window::WindowBaseWidget* window = push(window::WindowBaseWidget::create(
            window::PageContext(), window::createScenarioSelectionTabs(scenarios)));
        // The first part of the path picks the mode's tab, the second the map's page inside it.
        window->openTabPath({mode, map});
        layoutStack();
        auto* tab = dynamic_cast<window::PageContentTabbedWidget*>(window->getCurrentPage());
        return tab ? dynamic_cast<ScenarioPage*>(tab->getCurrentPage()) : nullptr;
    }
    // One pair for each row in the order shown: the slot's index, then 1 for a slot with a save
    // and 0 for a free one. For example {3, 1} is save03 with a save in it.
    static std::vector<std::pair<int, int>> slotsOf(const SaveGameBasePage& page)
    {
        std::vector<std::pair<int, int>> slots;
        for (SaveGameEntryWidget* entry : page.getEntries()) {
            slots.emplace_back(entry->getSaveGameSlot().index, entry->getSaveGameSlot().game ? 1 : 0);
        }
        return slots;
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(SaveLoadPagesTest, ARowShowsItsSlotAndRefreshesOnlyForAnotherSlot)
{
    // The row is on no stack and in no window, so this reference is what keeps it alive.
    glimmerix::ui::RefPtr<SaveGameEntryWidget> row(SaveGameEntryWidget::create());
    ASSERT_TRUE(row);
    // Slots count from 0 and their labels from 1, so index 2 reads "#3".
    row->setSaveGameSlot(SaveGameSlot{SaveGameSlot::Save, 2, nullptr});
    EXPECT_EQ(row->getEmptyText()->getText(), "T_STATISTICS_MENU_SAVEGAMES_EMPTY_SLOT #3");
    EXPECT_EQ(row->getEmptyBlock()->getVisibility(), glimmerix::ui::Visible);
    EXPECT_EQ(row->getFilledBlock()->getVisibility(), glimmerix::ui::Collapsed);
    EXPECT_EQ(row->getPlaceholderBlock()->getVisibility(), glimmerix::ui::Visible);

    glimmerix::Properties properties;
    properties.set<std::string>("scenario_id", "starter");
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, which the row shows as 01:02:05.
    properties.set<std::int64_t>("map.realtime", 3725);
    writeSlot(kUuidA, "save02", 1700000000, "Elmstead", properties);
    // A picture that does not decode shows the placeholder.
    std::ofstream(nativeFolder(kUuidA, "save02") / "thumbnail.jpg") << "not a picture";
    auto save = game::SaveGame::create(groupFolder(kUuidA).getSubDirectory("save02"));
    ASSERT_TRUE(save->readHeader());
    // Only the increase is compared, as the empty slot set above may already have counted.
    const int before = row->getRefreshCount();
    row->setSaveGameSlot(SaveGameSlot{SaveGameSlot::Save, 2, save});
    EXPECT_EQ(row->getRefreshCount(), before + 1);
    EXPECT_EQ(row->getNameText()->getText(), "Elmstead");
    EXPECT_EQ(row->getPlayTimeText()->getText(), "01:02:05");
    EXPECT_FALSE(row->getDateText()->getText().empty());
    EXPECT_EQ(row->getFilledBlock()->getVisibility(), glimmerix::ui::Visible);
    EXPECT_EQ(row->getEmptyBlock()->getVisibility(), glimmerix::ui::Collapsed);
    EXPECT_EQ(row->getPlaceholderBlock()->getVisibility(), glimmerix::ui::Visible);
    EXPECT_EQ(row->getScenarioIconRow()->getChildrenWidgets().size(), 1u) << "the scenario's mode icon";

    // The same kind, index and save object change nothing; another object for it does.
    row->setSaveGameSlot(SaveGameSlot{SaveGameSlot::Save, 2, save});
    EXPECT_EQ(row->getRefreshCount(), before + 1);
    // Same folder and same content, but a new object. The row compares the save by identity, so a
    // reloaded save is shown again even when its slot is unchanged.
    auto same = game::SaveGame::create(groupFolder(kUuidA).getSubDirectory("save02"));
    ASSERT_TRUE(same->readHeader());
    row->setSaveGameSlot(SaveGameSlot{SaveGameSlot::Save, 2, same});
    EXPECT_EQ(row->getRefreshCount(), before + 2);

    // A header that does not read: damaged, no date, no picture.
    truncateHeader(kUuidA, "save02");
    // A new object again: with the one from before, the row would see no change and go on showing
    // the intact save.
    auto damaged = game::SaveGame::create(groupFolder(kUuidA).getSubDirectory("save02"));
    EXPECT_FALSE(damaged->readHeader());
    // The save goes to the row even though its header failed to read; showing such a save is the
    // row's task.
    row->setSaveGameSlot(SaveGameSlot{SaveGameSlot::Save, 2, damaged});
    EXPECT_TRUE(row->isDamaged());
    EXPECT_EQ(row->getNameText()->getText(), "T_SAVEGAMES_DAMAGED_SLOT");
    EXPECT_TRUE(row->getDateText()->getText().empty());
    EXPECT_EQ(row->getPlaceholderBlock()->getVisibility(), glimmerix::ui::Visible);
}

// A thumbnail longer than any the game writes is damaged: the row shows the placeholder without
// reading it, though the picture at its start would decode. A picture with a longer side than the
// game writes is damaged too, refused from its header: also one whose header claims 16384 x 16384
// pixels in a file of a hundred bytes.
TEST_F(SaveLoadPagesTest, AThumbnailPastTheBoundsOfWhatTheGameWritesShowsThePlaceholder)
{
    writeSlot(kUuidA, "save00", 1700000000, "Elmstead");
    // Makes a real JPEG of the given size: four bytes for each pixel, all set to 200, then
    // encoded. A plain surface keeps the file small even at the widest side.
    const auto jpegOf = [](int width, int height) {
        const std::vector<unsigned char> pixels(size_t(width) * height * 4, 200);
        cocos2d::Image picture;
        std::vector<unsigned char> jpeg;
        EXPECT_TRUE(
            picture.initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height, 8));
        EXPECT_TRUE(picture.encodeJPEG(jpeg));
        return std::string(jpeg.begin(), jpeg.end());
    };
    const auto seed = [](const char* name) {
        return readBytes(std::string(VH_SOURCE_DIR) + "/fuzz/seeds/image/" + name);
    };
    // The cases stand on both sides of each bound: a width of MaxThumbnailSide is shown and one
    // pixel more is not, and a file one byte over MaxThumbnailBytes is refused. A padTo of 0
    // leaves the file at its own length.
    const struct {
        const char* what;
        std::string bytes;
        std::uintmax_t padTo;
        bool shown;
    } cases[] = {
        {"as written", jpegOf(64, 36), 0, true},
        {"padded", jpegOf(64, 36), game::SaveGame::MaxThumbnailBytes + 1, false},
        {"as wide as the game's widest", jpegOf(game::SaveGame::MaxThumbnailSide, 8), 0, true},
        {"wider than the game writes", jpegOf(game::SaveGame::MaxThumbnailSide + 1, 8), 0, false},
        {"a PNG claiming 16384 x 16384", seed("png_16384_cut.png"), 0, false},
        {"a JPEG claiming 16384 x 16384", seed("jpg_16384_cut.jpg"), 0, false},
    };
    const std::filesystem::path file = nativeFolder(kUuidA, "save00") / game::SaveGame::ThumbnailFileName;
    glimmerix::ui::RefPtr<SaveGameEntryWidget> row(SaveGameEntryWidget::create());
    ASSERT_TRUE(row);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty file would show the placeholder as well, so a seed that could not be read must
        // fail here and not pass as a refused picture.
        ASSERT_FALSE(c.bytes.empty());
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the file is made longer.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        if (c.padTo) {
            // Growing the file adds zero bytes behind the picture. Its start still decodes, so
            // only the length can be the reason for the placeholder.
            std::filesystem::resize_file(file, c.padTo);
        }
        // Each case needs a new save object. For the same kind, index and object the row does not
        // refresh, and it would show the result of the case before.
        auto save = game::SaveGame::create(groupFolder(kUuidA).getSubDirectory("save00"));
        ASSERT_TRUE(save->readHeader());
        row->setSaveGameSlot(SaveGameSlot{SaveGameSlot::Save, 0, save});
        // The two blocks swap: the picture's block is visible exactly when the placeholder is
        // hidden.
        EXPECT_EQ(row->getThumbnailBlock()->getVisibility(),
                  c.shown ? glimmerix::ui::Visible : glimmerix::ui::Hidden);
        EXPECT_EQ(row->getPlaceholderBlock()->getVisibility(),
                  c.shown ? glimmerix::ui::Hidden : glimmerix::ui::Visible);
    }
}

// A named pipe in the thumbnail's place shows the placeholder at once: the row never waits on it.
TEST_F(SaveLoadPagesTest, AThumbnailThatIsANamedPipeShowsThePlaceholderWithoutWaiting)
{
    writeSlot(kUuidA, "save00", 1700000000, "Elmstead");
    const std::string file = (nativeFolder(kUuidA, "save00") / game::SaveGame::ThumbnailFileName).string();
    ASSERT_TRUE(vhtest::plantNamedPipe(file));
    auto save = game::SaveGame::create(groupFolder(kUuidA).getSubDirectory("save00"));
    ASSERT_TRUE(save->readHeader());
    glimmerix::ui::RefPtr<SaveGameEntryWidget> row(SaveGameEntryWidget::create());
    ASSERT_TRUE(row);
    // Only setting the slot runs inside the timed call, since that is where the row looks for its
    // picture. The header was read before.
    const bool neverWaited = vhtest::finishesWithoutWaiting({file}, [&]() {
        row->setSaveGameSlot(SaveGameSlot{SaveGameSlot::Save, 0, save});
    });
    EXPECT_TRUE(neverWaited) << "the row waited on the pipe";
    // The pipe costs the row its picture and nothing else: the save still counts as intact and
    // keeps its name.
    EXPECT_FALSE(row->isDamaged());
    EXPECT_EQ(row->getNameText()->getText(), "Elmstead");
    EXPECT_EQ(row->getThumbnailBlock()->getVisibility(), glimmerix::ui::Hidden);
    EXPECT_EQ(row->getPlaceholderBlock()->getVisibility(), glimmerix::ui::Visible);
}

TEST_F(SaveLoadPagesTest, PlayTimesAndScenarioIcons)
{
    // Hours are not folded into days and may take more than two digits: 360000 seconds are 100
    // hours.
    const std::pair<std::int64_t, const char*> times[] = {
        {0, "00:00:00"}, {3725, "01:02:05"}, {360000, "100:00:00"}, {59, "00:00:59"}};
    for (const auto& [seconds, text] : times) {
        EXPECT_EQ(SaveGameEntryWidget::formatPlayTime(seconds), text) << seconds;
    }
    // The fields stand in the same order as the columns in testScenarios(): the ninth is the mode,
    // the tenth the military mark.
    const game::Scenario sandbox({"s", "s.vhm", "", "", "", "", "", "", "sandbox", "military"});
    const game::Scenario scenario({"c", "c.vhm", "", "", "", "", "", "", "scenario", "military"});
    glimmerix::Properties military;
    military.set<std::string>("military", "military.enabled");
    glimmerix::Properties bandits;
    bandits.set<std::string>("mode", "bandits");
    using Icons = std::vector<std::string>;
    // On a sandbox map the military property alone adds no soldiers icon; it takes "mode" set to
    // "bandits". On a scenario map the military property is enough. Without a scenario there are
    // no icons, whatever the properties say.
    EXPECT_EQ(SaveGameEntryWidget::scenarioIcons(military, &sandbox), Icons{"info_icon_sandbox.png"});
    EXPECT_EQ(SaveGameEntryWidget::scenarioIcons(military, &scenario),
              (Icons{"info_icon_soldiers.png", "info_icon_scenario.png"}));
    EXPECT_EQ(SaveGameEntryWidget::scenarioIcons(bandits, &sandbox),
              (Icons{"info_icon_soldiers.png", "info_icon_sandbox.png"}));
    EXPECT_TRUE(SaveGameEntryWidget::scenarioIcons(bandits, nullptr).empty());
}

TEST_F(SaveLoadPagesTest, TheSavePageListsManualSlotsNewestFirstThenTheFreeOnes)
{
    UuidGame game;
    game.setUuid(kUuidA);
    // The newest save of the group, yet it must not appear: the page offers manual slots only.
    writeSlot(kUuidA, "autosave00", 1700000900);
    writeSlot(kUuidA, "save03", 1700000100);
    writeSlot(kUuidA, "save00", 1700000500);
    SaveGameSavePage* page = openSavePage(&game);
    ASSERT_NE(page, nullptr);
    // save00 is newer than save03, so the used rows are 0 and then 3. The free slots 1 and 2
    // follow in the order of their numbers.
    EXPECT_EQ(slotsOf(*page), (std::vector<std::pair<int, int>>{{0, 1}, {3, 1}, {1, 0}, {2, 0}}));

    // A map saved only as an autosave, and a map never saved: four free rows.
    UuidGame other;
    other.setUuid(kUuidB);
    writeSlot(kUuidB, "autosave00", 1700000900);
    // The first window goes before the second opens, so that the rows read next belong to the
    // other map.
    stack->removeAll();
    SaveGameSavePage* autosaved = openSavePage(&other);
    ASSERT_NE(autosaved, nullptr);
    EXPECT_EQ(slotsOf(*autosaved), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST_F(SaveLoadPagesTest, SavingFillsTheRowAndAFullDiskKeepsTheRowAndThePreviousSave)
{
    TestHost host(kUuidA);
    writeSlot(kUuidA, "save00", 1700000500);
    // Taken before anything is pressed, to compare with the file after the failed save.
    const std::string previous = readBytes(nativeFolder(kUuidA, "save00") / "data");
    SaveGameSavePage* page = openSavePage(&host.game);
    ASSERT_NE(page, nullptr);
    // The host stands in for the running game's own: it supplies the save and receives the
    // warning. It must be set before a row is chosen.
    page->setSaveHost(&host);
    std::vector<SaveGameEntryWidget*> rows = page->getEntries();
    ASSERT_EQ(rows.size(), 4u);

    // Overwriting slot 0 on a disk that takes no more bytes: the warning, the row and the
    // previous save as they were.
    rows[0]->select();
    auto* overwrite = top<QuestionPopupWidget>();
    ASSERT_NE(overwrite, nullptr);
    EXPECT_EQ(asked(overwrite), SaveGameSavePage::OverwriteQuestion);
    // Keeps the object itself, because the check below is on identity: after a failure the row
    // must still hold this very save.
    const std::shared_ptr<game::SaveGame> shown = rows[0]->getSaveGameSlot().game;
    // Only writes fail. Other file operations go through, as they would on a full disk.
    qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string&) {
        return operation == qvplatform::FileOperation::Write;
    });
    overwrite->answerYes();
    // Answering yes only queues the save; it is written here. The hook must stay in place until
    // this call has returned.
    varnholt::runPendingMainThreadCalls();
    qvplatform::setFileFaultHook({});
    EXPECT_EQ(host.warnings, std::vector<std::string>{"T_WARNING_FAILED_SAVING"});
    EXPECT_EQ(rows[0]->getSaveGameSlot().game, shown);
    EXPECT_EQ(readBytes(nativeFolder(kUuidA, "save00") / "data"), previous) << "the previous save is lost";

    // A new save into a free row, whose window closes before the save runs: the row shows it,
    // and choosing it again asks to overwrite.
    glimmerix::ui::RefPtr<SaveGameEntryWidget> free(rows[1]);
    free->select();
    auto* fresh = top<QuestionPopupWidget>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(asked(fresh), SaveGameSavePage::NewSaveQuestion);
    fresh->answerYes();
    // The order is the point of the case: the window goes first, and only then does the queued
    // save run and find its row.
    stack->removeAll();
    varnholt::runPendingMainThreadCalls();
    ASSERT_NE(free->getSaveGameSlot().game, nullptr);
    EXPECT_EQ(free->getNameText()->getText(), "Saved town");
    // The second row has index 1, so its save goes to the folder save01.
    EXPECT_TRUE(std::filesystem::exists(nativeFolder(kUuidA, "save01") / "save"));
}

TEST_F(SaveLoadPagesTest, TheSpaceWarningShowsFrom48MillionBytes)
{
    qvutil::LanguageParserOSXStrings parser;
    // The warning's text must be loaded, because the amount is looked for in the finished
    // sentence.
    qvutil::Localization::load(parser, "l10n", qvutil::Localization::defaultLocale);
    glimmerix::ui::RefPtr<SaveGameSpaceWarningWidget> warning(SaveGameSpaceWarningWidget::create());
    ASSERT_TRUE(warning);
    // One byte below the threshold and then exactly on it: the bound itself already warns. The
    // amount is in millions of bytes, so 48000000 reads as 48.0 MB.
    warning->updateSaveSpaceWarning(47999999);
    EXPECT_EQ(warning->getVisibility(), glimmerix::ui::Collapsed);
    warning->updateSaveSpaceWarning(48000000);
    EXPECT_EQ(warning->getVisibility(), glimmerix::ui::Visible);
    EXPECT_NE(warning->getText()->getText().find("48.0 MB"), std::string::npos)
        << warning->getText()->getText();
    qvutil::Localization::clear();
}

TEST_F(SaveLoadPagesTest, GroupTabsGoNewestFirstWithADamagedLastSaveLast)
{
    writeSlot(kUuidA, "autosave00", 1700000100, "Older");
    writeSlot(kUuidB, "autosave00", 1700000900, "Newer");
    writeSlot(kUuidC, "autosave00", 1700000500, "Broken");
    // This group's time lies between the other two. If time alone decided, it would come second;
    // its place at the end comes from the damage.
    truncateHeader(kUuidC, "autosave00");
    RecordingOwner owner;
    SaveGameGroupListPage* list = openLoadWindow(&owner);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> ids;
    std::vector<std::string> titles;
    for (const auto& [tab, button] : list->getEntries()) {
        ids.push_back(tab.getId());
        titles.push_back(tab.getTitle());
        // A tab's button takes the id of its tab with "_tab" added.
        EXPECT_EQ(button->getId(), tab.getId() + "_tab");
    }
    EXPECT_EQ(ids, (std::vector<std::string>{kUuidB, kUuidA, kUuidC}));
    EXPECT_EQ(titles, (std::vector<std::string>{"Newer", "Older", "T_SAVEGAMES_DAMAGED_SLOT"}));

    // Choosing the damaged save shows why and starts nothing; its files stay as they were.
    const std::string bytes = readBytes(nativeFolder(kUuidC, "autosave00") / "save");
    list->selectTabById(kUuidC);
    auto* page = dynamic_cast<SaveGameGroupLoadPage*>(list->getCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getEntries().size(), 1u);
    EXPECT_TRUE(page->getEntries()[0]->isDamaged());
    // Choosing a damaged row brings up a message, not a load and not a question.
    page->getEntries()[0]->select();
    auto* message = top<QuestionPopupWidget>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getTextKey(), "T_WARNING_FAILED_LOADING");
    EXPECT_FALSE(message->getDetail().empty());
    EXPECT_FALSE(message->isQuestion());
    // Neither listing the save nor choosing it may change its file, not even to repair it.
    EXPECT_EQ(readBytes(nativeFolder(kUuidC, "autosave00") / "save"), bytes);
}

TEST_F(SaveLoadPagesTest, ATownIsListedByItsGoodSavesAndLoadsFromTheMenuWithoutTheProgressQuestion)
{
    // Ashford's newest save (the one its "last" names) has a damaged header; two good ones stand
    // beside it. Brook's only save lies between them in time.
    writeSlot(kUuidA, "autosave01", 1700000100, "Ashford");
    writeSlot(kUuidA, "autosave00", 1700000200, "Ashford");
    writeSlot(kUuidA, "save00", 1700000400, "Ashford");
    truncateHeader(kUuidA, "save00");
    // By its damaged save at 400 Ashford would stand first. Counted by its newest good save, at
    // 200, it comes after Brook at 300, which is the order expected below.
    writeSlot(kUuidB, "autosave00", 1700000300, "Brook");
    RecordingOwner owner;
    SaveGameGroupListPage* list = openLoadWindow(&owner);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> titles;
    for (const auto& [tab, button] : list->getEntries()) {
        titles.push_back(tab.getTitle());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Brook", "Ashford"}));
    list->selectTabById(kUuidA);
    auto* page = dynamic_cast<SaveGameGroupLoadPage*>(list->getCurrentPage());
    ASSERT_NE(page, nullptr);
    std::vector<std::pair<std::string, bool>> rows;
    for (SaveGameEntryWidget* entry : page->getEntries()) {
        rows.emplace_back(entry->getSaveGameSlot().getName(), entry->isDamaged());
    }
    // Good saves come first, newest before older, and the damaged one last although it carries the
    // latest time.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, bool>>{
                        {"autosave00", false}, {"autosave01", false}, {"save00", true}}));

    // The damaged row says which save and why, in words, not by its folder.
    page->getEntries()[2]->select();
    auto* message = top<QuestionPopupWidget>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getTextKey(), "T_WARNING_FAILED_LOADING");
    // No texts are loaded, so the keys stand for the words here. Finding both shows that the
    // detail names the save and gives the reason.
    EXPECT_NE(message->getDetail().find("T_SAVEGAMES_DAMAGED_SLOT"), std::string::npos)
        << message->getDetail();
    EXPECT_NE(message->getDetail().find("T_SAVEGAMES_REASON_DAMAGED"), std::string::npos)
        << message->getDetail();
    EXPECT_EQ(message->getDetail().find("savedata"), std::string::npos) << message->getDetail();
    // The message has to leave the stack, or the check for a missing question below would find
    // this popup on top.
    stack->remove(message);

    // From the main menu a good row loads at once: no question about progress that would be lost.
    // A second press before the scene changes reads the save no more.
    const window::SceneSwitcher switcher = window::getSceneSwitcher();
    window::SceneSwitcher counting = switcher;
    int loads = 0;
    // Counts and then passes on to the real switcher, so the scene change still happens. The real
    // one is captured by value, as the installed one is about to be replaced.
    counting.loadSave = [&loads, switcher](const std::shared_ptr<game::SaveGame>& save) {
        ++loads;
        return switcher.loadSave(save);
    };
    window::setSceneSwitcher(counting);
    page->getEntries()[0]->select();
    EXPECT_EQ(top<QuestionPopupWidget>(), nullptr);
    // The chosen game waits as the director's next scene, wrapped in a transition. The pointer is
    // kept to show that the second press did not put another one in its place.
    auto* fade = dynamic_cast<cocos2d::TransitionScene*>(cocos2d::Director::getInstance()->getNextScene());
    page->getEntries()[0]->select();
    // Put back before the checks: the switcher is shared by the whole process, and the counting
    // one refers to a local of this test.
    window::setSceneSwitcher(switcher);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(cocos2d::Director::getInstance()->getNextScene(), fade);
    ASSERT_NE(fade, nullptr) << "nothing loads";
    auto* loading = dynamic_cast<LoadingSceneGame*>(fade->getInScene());
    ASSERT_NE(loading, nullptr);
    // The save loaded is the first row's, the newest good one, and not the damaged save00 that the
    // group's "last" names.
    EXPECT_EQ(loading->getSaveGame()->getDirectory().getName(), "autosave00");
    stack->removeAll();

    // Over a running game the question comes first.
    UuidGame game;
    game.setUuid(kUuidA);
    // The game in the context is what makes this the page for a running game, whose progress would
    // be lost by loading.
    window::PageContext context;
    context.gameInstance = &game;
    window::WindowBaseWidget* window =
        push(window::createOptionsMenuFor(context, {window::OptionsCategoryId, window::LoadGameTabId}));
    auto* category = dynamic_cast<window::PageContentTabbedWidget*>(window->getCurrentPage());
    ASSERT_NE(category, nullptr);
    auto* ingame = dynamic_cast<SaveGameGroupLoadPageFromIngame*>(category->getCurrentPage());
    ASSERT_NE(ingame, nullptr);
    ingame->getEntries()[0]->select();
    // The popup is looked for only after queued calls and frames have passed.
    settle();
    EXPECT_EQ(asked(top<QuestionPopupWidget>()), SaveGameGroupLoadPage::LoadQuestion);
}

TEST_F(SaveLoadPagesTest, DeletingTheLastSaveOfTheOnlyGroupClosesTheWindowUnlessTheFilesStay)
{
    writeSlot(kUuidA, "autosave00", 1700000100, "Elmstead");
    RecordingOwner owner;
    SaveGameGroupListPage* list = openLoadWindow(&owner);
    ASSERT_NE(list, nullptr);
    // With a single group its page is the current one as soon as the window opens, so no tab needs
    // to be chosen.
    auto* page = dynamic_cast<SaveGameGroupLoadPage*>(list->getCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getEntries().size(), 1u);
    SaveGameEntryWidget* row = page->getEntries()[0];

    // Deletes that fail keep the row, the tab and every file, and say so.
    qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string&) {
        return operation == qvplatform::FileOperation::Delete;
    });
    row->requestDelete();
    ASSERT_NE(top<QuestionPopupWidget>(), nullptr);
    EXPECT_EQ(asked(top<QuestionPopupWidget>()), SaveGameGroupLoadPage::DeleteQuestion);
    top<QuestionPopupWidget>()->answerYes();
    // The hook can go right after the answer, because the files are deleted inside answerYes().
    // The second half shows the same: there the list is empty directly after the call.
    qvplatform::setFileFaultHook({});
    settle();
    ASSERT_NE(top<QuestionPopupWidget>(), nullptr);
    EXPECT_EQ(top<QuestionPopupWidget>()->getTextKey(), "T_SAVEGAMES_DELETE_FAILED");
    EXPECT_EQ(page->getEntries().size(), 1u);
    EXPECT_EQ(list->getEntries().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(nativeFolder(kUuidA, "autosave00") / "data"));
    // Closes the failure message, so that the next popup on top is the new question.
    top<QuestionPopupWidget>()->answerNo();
    settle();

    // The same delete on a working disk: row, tab and folder go, and on the next frame the window.
    row->requestDelete();
    top<QuestionPopupWidget>()->answerYes();
    EXPECT_TRUE(list->getEntries().empty());
    EXPECT_FALSE(std::filesystem::exists(nativeFolder(kUuidA)));
    // The owner hears about it once, because no save is left to offer. While another group remains
    // it is not told, as the next test shows.
    EXPECT_EQ(owner.saveEntries, 1);
    // Directly after the answer the window is still on the stack. It leaves during the frames that
    // settle() runs.
    ASSERT_FALSE(stack->getStates().empty());
    settle();
    EXPECT_EQ(top<window::WindowBaseWidget>(), nullptr) << "the empty load window stays";
    EXPECT_EQ(owner.continueEntry, 1) << "the continue entry was not refreshed when the page went";
}

TEST_F(SaveLoadPagesTest, DeletingAGroupThatCannotBeDeletedKeepsItsTab)
{
    writeSlot(kUuidA, "autosave00", 1700000100, "Elmstead");
    writeSlot(kUuidB, "autosave00", 1700000200, "Ashford");
    RecordingOwner owner;
    SaveGameGroupListPage* list = openLoadWindow(&owner);
    ASSERT_NE(list, nullptr);
    const auto group = varnholt::SaveGameGroup::find(kUuidA);
    // The question is returned to the caller, so it can be answered without looking for it on the
    // stack.
    QuestionPopupWidget* question = list->askDeleteGroup(group);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(asked(question), "T_STATISTICS_MENU_SAVEGAMES_DELETE_SAVEGAME_FOLDER_QUESTION");
    qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string&) {
        return operation == qvplatform::FileOperation::Delete;
    });
    question->answerYes();
    qvplatform::setFileFaultHook({});
    // A failed delete must leave the tab, the file and the page's own record of a deletion as they
    // were.
    EXPECT_EQ(list->getEntries().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(nativeFolder(kUuidA, "autosave00") / "save"));
    EXPECT_FALSE(list->wasFolderDeleted());

    // Calls the delete directly, without the question, and with the fault hook gone. The same
    // group that could not be deleted before now goes.
    EXPECT_TRUE(list->deleteGroup(kUuidA, group));
    EXPECT_EQ(list->getEntries().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(nativeFolder(kUuidA)));
    EXPECT_EQ(owner.saveEntries, 0) << "a group is left";
}

TEST_F(SaveLoadPagesTest, TheInGameLoadPageRefreshesOnItsNextShowingAfterASave)
{
    UuidGame game;
    game.setUuid(kUuidA);
    writeSlot(kUuidA, "autosave00", 1700000100);
    window::PageContext context;
    context.gameInstance = &game;
    window::WindowBaseWidget* window =
        push(window::createOptionsMenuFor(context, {window::OptionsCategoryId, window::LoadGameTabId}));
    auto* category = dynamic_cast<window::PageContentTabbedWidget*>(window->getCurrentPage());
    ASSERT_NE(category, nullptr);
    auto* page = dynamic_cast<SaveGameGroupLoadPageFromIngame*>(category->getCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getEntries().size(), 1u);

    writeSlot(kUuidA, "save00", 1700000200);
    // writeSlot() writes files without the save utility, so the event that tells of a finished
    // save is sent by hand.
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        varnholt::VarnholtSaveGameUtil::GameSavedEvent);
    EXPECT_TRUE(page->isRefreshNeeded());
    EXPECT_EQ(page->getEntries().size(), 1u) << "refreshed while hidden";
    // The event only marks the page; the rows are rebuilt when it is shown. Until then it keeps
    // its single old row.
    page->onPageShown();
    EXPECT_EQ(page->getEntries().size(), 2u);
    EXPECT_EQ(page->getEntries()[0]->getSaveGameSlot().kind, SaveGameSlot::Save) << "the newest first";

    // Deleting the running map's last saves leaves its folder.
    while (!page->getEntries().empty()) {
        // The first row is fetched anew in each round, because a delete changes the list and a row
        // kept from before could be gone.
        SaveGameEntryWidget* row = page->getEntries()[0];
        EXPECT_TRUE(page->deleteSave(row, row->getSaveGameSlot().game));
    }
    // Here the folder of the running map stays even when empty. From the main menu the group's
    // folder goes with its last save.
    EXPECT_TRUE(std::filesystem::exists(nativeFolder(kUuidA)));
}

// One map for each line, with columns parted by semicolons: the ninth is the mode, the tenth the
// military mark, the thirteenth the difficulty. The last three lines must not reach any tab:
// "test" is no listed mode, "Scenario" differs in case, and "short" ends before the mode column.
std::vector<std::shared_ptr<game::Scenario>> testScenarios()
{
    return game::Scenario::parseList(
        "calm;calm.vhm;T_CALM;;T_CALM_DESC;calm;T_MAP_SIZE_SMALL;;scenario;;;;"
        "T_GAME_MAP_DIFFICULTY_1\n"
        "war;war.vhm;T_WAR;;T_WAR_DESC;war;T_MAP_SIZE_LARGE;;scenario;military;;;"
        "T_GAME_MAP_DIFFICULTY_3\n"
        "coast;coast.vhm;T_COAST;;T_COAST_DESC;;T_MAP_SIZE_LARGE;;sandbox;military;;;"
        "T_GAME_MAP_DIFFICULTY_2\n"
        "bench;bench.vhm;T_BENCH;;;;;;test;;;;\n"
        "odd;odd.vhm;T_ODD;;;;;;Scenario;;;;\n"
        "short;short.vhm;T_SHORT;;;\n");
}

TEST_F(SaveLoadPagesTest, ScenarioTabsListEachModesMapsAndNothingElse)
{
    const std::vector<window::Tab> tabs = window::createScenarioSelectionTabs(testScenarios());
    // There is a tab for each mode, even for one without maps: the list has no tutorial, and its
    // page is simply empty.
    ASSERT_EQ(tabs.size(), 3u);
    std::vector<std::vector<std::string>> listed;
    for (const window::Tab& tab : tabs) {
        EXPECT_TRUE(tab.getIcon().empty());
        auto* page = dynamic_cast<ScenarioSelectionMenuTabbedWidget*>(tab.getPage(window::PageContext()));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getId(), tab.getId());
        listed.emplace_back();
        for (const auto& [sub, button] : page->getEntries()) {
            // Marks the tabs that have an icon. Of the two maps with the military column only
            // "war", a scenario, gets one; "coast" is a sandbox map, where bandits are a choice.
            listed.back().push_back(sub.getId() + (sub.getIcon().empty() ? "" : "+soldiers"));
            EXPECT_NE(dynamic_cast<ScenarioSelectionMenuTab*>(button.get()), nullptr);
        }
    }
    EXPECT_EQ(listed, (std::vector<std::vector<std::string>>{{}, {"calm", "war+soldiers"}, {"coast"}}));
}

// The tutorial's strip shows its six missions whole, the last one too, before the player scrolls:
// the new-game window is tall enough for them in every language.
TEST_F(SaveLoadPagesTest, TheTutorialStripShowsEveryMissionWhole)
{
    inEveryLanguage([&](window::WindowBaseWidget* window) {
        ASSERT_TRUE(window->openTabPath({"tutorial"}));
        layoutStack();
        auto* strip = dynamic_cast<window::PageContentTabbedWidget*>(window->getCurrentPage());
        ASSERT_NE(strip, nullptr);
        glimmerix::ui::Widget* scroll = strip->getTabList()->getParentWidget();
        // Climbs from the list to the scroll layer around it. The layer's bounds are the part a
        // player sees, while the list inside may be longer.
        while (scroll && !dynamic_cast<glimmerix::ui::ScrollLayerWidget*>(scroll)) {
            scroll = scroll->getParentWidget();
        }
        ASSERT_NE(scroll, nullptr);
        const cocos2d::Rect shown = scroll->getWorldBounds();
        // Without the count, a strip that lost a mission would pass the checks on the remaining
        // ones.
        ASSERT_EQ(strip->getEntries().size(), 6u);
        for (const auto& [tab, card] : strip->getEntries()) {
            const cocos2d::Rect bounds = card->getWorldBounds();
            // Half a unit is allowed at both edges for rounding in the layout. Y grows upwards, so
            // the smaller value is the lower edge.
            EXPECT_GE(bounds.getMinY(), shown.getMinY() - 0.5f)
                << tab.getId() << " reaches " << shown.getMinY() - bounds.getMinY() << " below the strip";
            EXPECT_LE(bounds.getMaxY(), shown.getMaxY() + 0.5f)
                << tab.getId() << " reaches " << bounds.getMaxY() - shown.getMaxY() << " above the strip";
        }
    });
}

// The new-game window's cards of the shipped maps, in each of the game's five languages: every
// title shows whole on its card, on two lines where one is too short, never cut with an ellipsis.
TEST_F(SaveLoadPagesTest, EveryMissionCardShowsItsWholeTitleInEveryLanguage)
{
    inEveryLanguage([&](window::WindowBaseWidget* window) {
        int cards = 0;
        for (const char* mode : {"tutorial", "scenario", "sandbox"}) {
            ASSERT_TRUE(window->openTabPath({mode})) << mode;
            layoutStack();
            std::vector<ScenarioSelectionMenuTab*> found;
            // Collects the cards of the open tab from the whole widget tree. It runs after the
            // layout, because the label's truncation and the bounds are read next.
            vhtest::findWidgets(window, found);
            for (ScenarioSelectionMenuTab* card : found) {
                cocos2d::BitmapLabel* label = card->getTitleText()->getLabel();
                ASSERT_NE(label, nullptr);
                const std::string title = label->getString();
                // The label's own flag is asked, since an ellipsis in the text could also belong
                // to a title.
                EXPECT_FALSE(label->getLayout().truncated) << title << " is cut";
                const cocos2d::Rect text = card->getTitleText()->getWorldBounds();
                const cocos2d::Rect bounds = card->getWorldBounds();
                EXPECT_GE(text.getMinX(), bounds.getMinX()) << title;
                EXPECT_LE(text.getMaxX(), bounds.getMaxX() + 0.5f) << title;
                EXPECT_LE(text.getMaxY(), bounds.getMaxY() + 0.5f) << title << " stands above its card";
                // A card grows by a second title line at most, so that the strip still shows the
                // missions one below the other.
                EXPECT_LE(bounds.size.height, 2.0f * 68.0f) << title << " makes its card too tall";
                ++cards;
            }
        }
        // If no cards were found, the loop above would check nothing and still pass.
        EXPECT_GE(cards, 8);
    });
}

// Every failed save's words, in a message box at 1280 x 720 in each language, with the data folder
// deep below a long home folder: a folder the game may not write to, a read-only data folder, one
// that cannot be used, another system error, a full disk; each as the notice and with the question
// on leaving. The text shows whole inside the box, and the box with its close button on the screen.
TEST_F(SaveLoadPagesTest, ASaveFailureShowsWholeInItsBoxInEveryLanguage)
{
    using Cause = varnholt::SaveFailure::Cause;
    const std::string folder = "/home/player-with-a-rather-long-name-for-a-home-folder/.local/share/"
                               "Quellfield/com.qv.varnholt.renewed";
    // One entry for each cause, with only the fields that cause needs. The others keep their
    // defaults, so those without previousSave set take the default for an earlier save.
    std::vector<varnholt::SaveFailure> failures(5);
    failures[0].cause = Cause::NotPermitted;
    failures[0].folder = folder + "/savegames/" + kUuidA;
    failures[1].cause = Cause::ReadOnly;
    failures[1].folder = folder;
    failures[1].previousSave = true;
    failures[2].cause = Cause::NoDataFolder;
    failures[2].folder = folder;
    failures[2].systemReason = folder + "/savegames is a file, not a folder";
    failures[3].cause = Cause::SystemError;
    // Takes the system's real words for an input/output error, as the text would show them to the
    // player.
    failures[3].systemReason = std::strerror(EIO);
    failures[4].cause = Cause::DiskFull;
    failures[4].previousSave = true;
    const cocos2d::Rect screen(0.0f, 0.0f, 1280.0f, 720.0f);
    // The two opposite corners are enough, because the rectangles are not rotated.
    const auto onScreen = [&screen](const cocos2d::Rect& rect) {
        return screen.containsPoint(rect.origin) &&
               screen.containsPoint(cocos2d::Vec2(rect.getMaxX(), rect.getMaxY()));
    };
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        qvutil::LanguageParserOSXStrings parser;
        qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale(language, ""));
        for (const varnholt::SaveFailure& failure : failures) {
            // Five languages, five failures and both forms make 50 boxes, each opened, measured
            // and removed on its own.
            for (const bool leaving : {false, true}) {
                const std::string detail = SaveDescriptions::saveFailureDetail(failure, leaving);
                SCOPED_TRACE(std::string(language) + ": " + detail);
                // Leaving gives the popup another text and an action for yes, empty here because
                // nothing presses it. Without that action it is the plain notice.
                QuestionPopupWidget* popup = QuestionPopupWidget::create(
                    leaving ? varnholt::VarnholtSaveGameUtil::FailedOnExitWarning
                            : varnholt::VarnholtSaveGameUtil::FailedWarning,
                    leaving ? std::function<void()>([] {}) : nullptr, nullptr, detail);
                ASSERT_NE(popup, nullptr);
                stack->push(popup);
                // The box is measured once its opening is over, when it has its final size and
                // place.
                settle();
                cocos2d::BitmapLabel* label = popup->getBodyLabel()->getLabel();
                ASSERT_NE(label, nullptr);
                // A label may fit its box by cutting the text, so the bounds below prove nothing
                // without this check.
                EXPECT_FALSE(label->getLayout().truncated);
                const cocos2d::Rect text = popup->getBodyLabel()->getWorldBounds();
                const cocos2d::Rect box = popup->getContentFrame()->getWorldBounds();
                const cocos2d::Rect close = popup->getCloseButtonContainer()->getWorldBounds();
                EXPECT_GE(text.getMinX(), box.getMinX());
                EXPECT_LE(text.getMaxX(), box.getMaxX() + 0.5f);
                EXPECT_GE(text.getMinY(), box.getMinY());
                EXPECT_LE(text.getMaxY(), box.getMaxY() + 0.5f);
                EXPECT_TRUE(onScreen(box)) << box.getMinX() << "," << box.getMinY() << " to " << box.getMaxX()
                                           << "," << box.getMaxY();
                EXPECT_TRUE(onScreen(close))
                    << "the close button: " << close.getMinX() << "," << close.getMinY() << " to "
                    << close.getMaxX() << "," << close.getMaxY();
                stack->remove(popup);
                // Lets the removal finish before the next box opens.
                settle();
            }
        }
    }
    qvutil::Localization::clear();
}

TEST_F(SaveLoadPagesTest, EveryShippedScenarioHasBothBanners)
{
    const auto scenarios = game::Scenario::loadAll();
    ASSERT_FALSE(scenarios.empty());
    // The empty name stands for a scenario without a banner of its own; the picture used in its
    // place must exist as well.
    std::vector<std::string> banners{""};
    for (const auto& scenario : scenarios) {
        banners.push_back(scenario->getBanner());
    }
    for (const std::string& banner : banners) {
        const std::string strip = ScenarioSelectionMenuTab::bannerPath(banner);
        EXPECT_TRUE(std::filesystem::exists(std::string(VH_RESOURCE_DIR) + "/" + strip)) << strip;
        // The large picture has the same file name as the strip under another prefix, so the
        // strip's prefix is cut off and the page's is put in front.
        const std::string large =
            ScenarioPage::BannerPrefix + strip.substr(strlen(ScenarioSelectionMenuTab::BannerPrefix));
        EXPECT_TRUE(std::filesystem::exists(std::string(VH_RESOURCE_DIR) + "/" + large)) << large;
    }
}

// The icons the scenario pages, their tabs and the save rows show, drawn at build time.
TEST_F(SaveLoadPagesTest, EveryIconOfTheScenarioPagesAndSaveRowsIsDrawn)
{
    for (const char* icon :
         {"info_icon_soldiers.png", "info_icon_scenario.png", "info_icon_sandbox.png",
          "info_icon_tutorial.png", "info_icon_fire.png", "info_icon_mapsize.png", "subcat_icon_play_s.png",
          "satisfaction_icon_happiness_overview_00.png", "satisfaction_icon_happiness_overview_02.png",
          "satisfaction_icon_happiness_overview_04.png"}) {
        // Looks in the resource folder itself, so an icon that was not produced is named here and
        // does not first show up as a gap in a page.
        EXPECT_TRUE(std::filesystem::exists(std::string(VH_RESOURCE_DIR) + "/images/ui/" + icon)) << icon;
    }
}

// One press of the start button: the map, the answer to the bandit question, and the properties
// the starter must receive as sorted "key=value" texts. The answer matters only for "coast", the
// one map here that asks.
struct StartCase {
    const char* id;
    bool answer;
    std::vector<std::string> properties;
};

TEST_F(SaveLoadPagesTest, TheStartButtonStartsOnceWithTheBanditAnswer)
{
    const auto scenarios = testScenarios();
    // "calm" has no military and passes no properties. "war" is a scenario and gets the military
    // property without being asked. "coast" is a sandbox map with military, so the player's answer
    // decides whether "mode=bandits" is added.
    const StartCase cases[] = {{"calm", false, {}},
                               {"war", false, {"military=military.enabled"}},
                               {"coast", true, {"military=military.enabled", "mode=bandits"}},
                               {"coast", false, {"military=military.enabled"}}};
    for (const StartCase& test : cases) {
        SCOPED_TRACE(std::string(test.id) + (test.answer ? " yes" : " no"));
        ScenarioPage* page =
            openScenarioPage(scenarios, std::string(test.id) == "coast" ? "sandbox" : "scenario", test.id);
        ASSERT_NE(page, nullptr);
        std::vector<std::vector<std::string>> starts;
        bool succeed = true;
        // Takes the place of the real start, so no game is made. It notes the properties of each
        // call and returns whether the start worked.
        page->setStarter(
            [&](const std::shared_ptr<game::Scenario>&, const glimmerix::Properties& properties) {
                std::vector<std::string> values;
                for (const auto& [key, value] : properties.values()) {
                    values.push_back(key + "=" + value);
                }
                starts.push_back(values);
                return succeed;
            });
        QuestionPopupWidget* question = page->onStartPressed();
        if (std::string(test.id) == "coast") {
            ASSERT_NE(question, nullptr);
            EXPECT_TRUE(starts.empty()) << "started before the answer";
            test.answer ? question->answerYes() : question->answerNo();
            // The answer does not start the game at once. Up to two seconds of frames pass, and
            // the loop ends as soon as the starter has been called.
            for (int i = 0; i < 20 && starts.empty(); ++i) {
                step(0.1f);
            }
            // The fallback is the opposite of the expected answer, so an answer that was never
            // stored fails the check and cannot look right by chance.
            EXPECT_EQ(game::UserProfile::getInstance()->getProperties().get<bool>(
                          ScenarioPage::BanditsProfileKey, !test.answer),
                      test.answer);
        } else {
            EXPECT_EQ(question, nullptr);
        }
        ASSERT_EQ(starts.size(), 1u);
        // Sorted so that the comparison does not depend on the order in which the properties are
        // held.
        std::sort(starts[0].begin(), starts[0].end());
        EXPECT_EQ(starts[0], test.properties);
        EXPECT_FALSE(page->getStartButton()->isEnabled());
        // The button is disabled by now, but the handler is called directly. It must itself refuse
        // a second start.
        page->onStartPressed();
        EXPECT_EQ(starts.size(), 1u) << "a second press started a second game";
    }

    // A game that cannot be made keeps the button; closing the bandit question starts nothing.
    ScenarioPage* page = openScenarioPage(scenarios, "sandbox", "coast");
    ASSERT_NE(page, nullptr);
    int tries = 0;
    // Returning false stands for a game that could not be made. The count tells how often the page
    // tried.
    page->setStarter([&](const std::shared_ptr<game::Scenario>&, const glimmerix::Properties&) {
        ++tries;
        return false;
    });
    QuestionPopupWidget* question = page->onStartPressed();
    ASSERT_NE(question, nullptr);
    // Takes the popup away without an answer, which must count neither as yes nor as no.
    stack->remove(question);
    for (int i = 0; i < 10; ++i) {
        step(0.1f);
    }
    EXPECT_EQ(tries, 0);
    // Goes past the question straight to the start. The starter reports failure, so the button has
    // to stay enabled for another try.
    page->startScenario({});
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(page->getStartButton()->isEnabled());
}

std::vector<std::string> tabIds(const std::vector<window::Tab>& tabs)
{
    std::vector<std::string> ids;
    for (const window::Tab& tab : tabs) {
        ids.push_back(tab.getId());
    }
    return ids;
}

TEST_F(SaveLoadPagesTest, TheOptionsWindowsTabsAndTheRememberedPage)
{
    window::WindowBaseWidget* main = push(window::createMainOptionsMenu());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(tabIds(main->getTabBar()->getTabs()),
              (std::vector<std::string>{"options_settings", "options_keyboard", "options_controller",
                                        "options_legal_information"}));
    stack->removeAll();

    // The remembered path is a global and could hold a page from elsewhere. Empty, it makes the
    // window open at its first page, the save page.
    window::lastOptionsMenuPage.clear();
    window::WindowBaseWidget* ingame =
        push(window::createOptionsMenuFor(window::PageContext(), window::lastOptionsMenuPage));
    EXPECT_EQ(ingame->getId(), window::OptionsMenuId);
    EXPECT_EQ(ingame->getPath(), (window::PageReference{"cat_settings", "save_game"}));
    auto* category = dynamic_cast<window::PageContentTabbedWidget*>(ingame->getCurrentPage());
    ASSERT_NE(category, nullptr);
    std::vector<std::string> ids;
    for (const auto& [tab, button] : category->getEntries()) {
        ids.push_back(tab.getId());
    }
    // A running game adds saving, loading and leaving to the tabs, while the legal page is found
    // only in the main menu's window.
    EXPECT_EQ(ids, (std::vector<std::string>{"save_game", "load_game", "settings", "options_keyboard",
                                             "options_controller", "leave_game"}));
    ingame->openTabPath({"cat_helppage", "help_weather"});
    layoutStack();
    ingame->close();
    for (int i = 0; i < 5; ++i) {
        // Half a second of frames follows close() before the remembered path is read.
        step(0.1f);
    }
    EXPECT_EQ(window::lastOptionsMenuPage, (window::PageReference{"cat_helppage", "help_weather"}));
    window::WindowBaseWidget* again =
        push(window::createOptionsMenuFor(window::PageContext(), window::lastOptionsMenuPage));
    // A new window given the remembered path opens at the help page that the closed one was
    // showing.
    EXPECT_EQ(again->getPath(), (window::PageReference{"cat_helppage", "help_weather"}));

    // The leave entry asks on the window's stack and enters no page.
    settle();
    // Called directly with the window's own context. The popup is looked for after the frames that
    // follow.
    EXPECT_EQ(window::askLeaveGame(again->getPageContext()), glimmerix::ui::Command::HandledNoRepeat);
    settle();
    ASSERT_NE(top<QuestionPopupWidget>(), nullptr);
    // With no texts loaded a key reads as itself, so this holds whether the popup was given the
    // key or the finished text.
    EXPECT_EQ(asked(top<QuestionPopupWidget>()), qvutil::Localization::getTextRef("T_GAME_QUESTION_LEAVE"));
    // Clears the global again, so the help page is not remembered for whatever opens the options
    // next.
    window::lastOptionsMenuPage.clear();
}

} // namespace
