// The build-menu definition: reading the file, broken files and the lookups of the configuration.
#include "game/buildmenu/BuildMenuConfig.h"
#include "game/buildmenu/BuildMenuXmlParser.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using game::BuildMenuCategory;
using game::BuildMenuConfig;
using game::BuildMenuEntry;
using game::BuildMenuXmlParser;

// A resource tree of its own with "data/buildings" in it.
class BuildMenuConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        // Read before the root is redirected, so TearDown can put it back for the tests that
        // follow in the same process.
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, resources.path());
        std::filesystem::create_directories(resources.path() + "/data/buildings");
        // The configuration is one shared object that keeps what it has read. The reset makes the
        // next access read from this test's folder.
        BuildMenuConfig::getInstance().resetForTesting();
    }
    void TearDown() override
    {
        // Drops what was read from the temporary folder, so later tests don't see this test's
        // menu.
        BuildMenuConfig::getInstance().resetForTesting();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
    }

    // Replaces a file of the same name. The stream is a temporary, closed at the end of the
    // statement, so the text is on disk before the caller goes on to read it.
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(resources.path() + "/data/buildings/" + name) << text;
    }
    // The path is relative to the resource root, which SetUp has pointed at the temporary folder.
    static qvutil::FilePath file(const std::string& name)
    {
        return qvutil::FilePath("data/buildings/" + name, qvutil::Resources);
    }

    // For texts that must load. The check is an EXPECT because an ASSERT can't be used in a
    // function that returns a value; a failed load still returns the list, so callers assert its
    // size.
    std::vector<BuildMenuCategory> parse(const std::string& text)
    {
        write("menu.xml", text);
        std::vector<BuildMenuCategory> categories;
        EXPECT_TRUE(BuildMenuXmlParser().load(file("menu.xml"), categories));
        return categories;
    }

    vhtest::TempSaveRoot saveRoot;
    // Created before SetUp and removed after TearDown, so the folder exists for as long as the
    // resource root points at it.
    vhtest::TempDir resources;
    std::string previousRoot;
};

// One text mixes the accepted shapes with elements in places where they don't belong. The root's
// name doesn't matter; entries outside a category, a building within a building and a category
// within a category are passed over without failing the load.
TEST_F(BuildMenuConfigTest, ReadsCategoriesEntriesAndGroupsInFileOrderWhateverTheRoot)
{
    const auto categories = parse(R"(<anything>
  <category id="cat_a" icon="a.png" textId="T_A">
    <building id="building_well">
      <image_icon name="first.png"/><image_icon name="well_icon.png"/>
      <image_preview name="well_preview.png"/>
      <textId name="T_IGNORED"/><item name="ignored"/>
      <building id="nested"/>
    </building>
    <group id="group_fields">
      <textId name="T_FIELDS"/><image_icon name="fields.png"/>
      <item name="B"/><item/><item name="A"/><item name="C"/>
    </group>
    <category id="nested_category"/>
  </category>
  <building id="loose"/>
  <group id="loose_group"><item name="x"/></group>
  <category/>
</anything>)");
    // The two are "cat_a" and the bare category at the end. The nested category and the loose
    // entries add none.
    ASSERT_EQ(categories.size(), 2u);
    const BuildMenuCategory& a = categories[0];
    EXPECT_EQ(a.id, "cat_a");
    EXPECT_EQ(a.icon, "a.png");
    EXPECT_EQ(a.textId, "T_A");
    ASSERT_EQ(a.entries.size(), 2u);
    const BuildMenuEntry& well = a.entries[0];
    EXPECT_EQ(well.kind, BuildMenuEntry::Building);
    EXPECT_EQ(well.id, "building_well");
    // Two icons are given and the later one wins: "first.png" is replaced.
    EXPECT_EQ(well.imageIcon, "well_icon.png");
    EXPECT_EQ(well.imagePreview, "well_preview.png");
    // A text id and items belong to groups. On a building they are ignored, so both stay empty
    // here.
    EXPECT_EQ(well.textId, "");
    EXPECT_TRUE(well.items.empty());
    const BuildMenuEntry& fields = a.entries[1];
    EXPECT_EQ(fields.kind, BuildMenuEntry::Group);
    EXPECT_EQ(fields.textId, "T_FIELDS");
    EXPECT_EQ(fields.imageIcon, "fields.png");
    // File order, not sorted. The item without a name is skipped instead of leaving an empty
    // string between B and A.
    EXPECT_EQ(fields.items, (std::vector<std::string>{"B", "A", "C"}));
    // A category without attributes or children is kept with empty fields.
    EXPECT_TRUE(categories[1].id.empty());
    EXPECT_TRUE(categories[1].entries.empty());
}

// Three elements give two entries. The group without an id keeps its items but also the default
// kind, Building; the group with an id and no items is dropped; the building without an id stays
// as an empty entry.
TEST_F(BuildMenuConfigTest, KindComesOnlyWithAnIdAndAGroupWithoutItemsIsDropped)
{
    const auto categories = parse(R"(<menu><category id="c">
      <group><item name="x"/></group>
      <group id="group_empty"><textId name="T_EMPTY"/></group>
      <building/>
    </category></menu>)");
    ASSERT_EQ(categories.size(), 1u);
    ASSERT_EQ(categories[0].entries.size(), 2u);
    EXPECT_EQ(categories[0].entries[0].kind, BuildMenuEntry::Building);
    EXPECT_TRUE(categories[0].entries[0].id.empty());
    EXPECT_EQ(categories[0].entries[0].items, std::vector<std::string>{"x"});
    // This is the bare building element, which moved up because the empty group before it was
    // dropped.
    EXPECT_TRUE(categories[0].entries[1].id.empty());
}

TEST_F(BuildMenuConfigTest, BrokenFilesLeaveTheListAsItWasAndSayWhy)
{
    write("broken.xml", R"(<menu><category id="c"><building id="b"></category></menu>)");
    write("rootless.xml", "<?xml version=\"1.0\"?><!-- nothing -->");
    // The content is well formed. The file is refused for its ending alone.
    write("menu.txt", R"(<menu><category id="c"/></menu>)");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"broken.xml", "Parser error"},
        {"rootless.xml", "Missing root element"},
        {"missing.xml", "File not found"},
        {"menu.txt", "Unknown file format: 'data/buildings/menu.txt'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with one element, so a size still at 1 shows that a failed load neither cleared
        // the list nor added to it.
        std::vector<BuildMenuCategory> categories(1);
        BuildMenuXmlParser parser;
        EXPECT_FALSE(parser.load(file(c.name), categories));
        EXPECT_EQ(categories.size(), 1u);
        // Looks for the reason within the message, which may carry more detail around it.
        EXPECT_NE(parser.getError().find(c.reason), std::string::npos) << parser.getError();
    }
}

// The first access to the categories triggers the reading. A missing file counts as read and
// leaves an empty menu, so later calls don't try the disk again.
TEST_F(BuildMenuConfigTest, ConfigurationReadsOnceEvenWhenTheFileIsMissing)
{
    BuildMenuConfig& config = BuildMenuConfig::getInstance();
    EXPECT_FALSE(config.isLoaded());
    EXPECT_TRUE(config.getCategories().empty());
    EXPECT_TRUE(config.isLoaded());
    // Written after the first read: never seen in this process.
    write("buildmenu.xml", R"(<m><category id="c"><building id="b"/></category></m>)");
    EXPECT_TRUE(config.getCategories().empty());
    // A lookup that finds nothing returns an entry with an empty id, which is what callers have to
    // test for.
    EXPECT_TRUE(config.findEntry("b").id.empty());
}

// "building_a" stands in both categories with different icons, so the icon tells which entry was
// found: the first in the file, although its category is the invisible one.
TEST_F(BuildMenuConfigTest, FindEntrySearchesEveryCategoryInFileOrderTheHiddenOneToo)
{
    write("buildmenu.xml", R"(<m>
      <category id="cat_build_invisible"><building id="building_a"><image_icon name="hidden.png"/></building></category>
      <category id="cat_x">
        <building id="building_a"><image_icon name="shown.png"/></building>
        <group id="group_streets"><item name="street_dirt"/><item name="street_stone"/></group>
      </category>
    </m>)");
    BuildMenuConfig& config = BuildMenuConfig::getInstance();
    EXPECT_EQ(config.findEntry("building_a").imageIcon, "hidden.png");
    EXPECT_EQ(config.findEntry("group_streets").kind, BuildMenuEntry::Group);
    EXPECT_EQ(config.findGroup("group_streets").items,
              (std::vector<std::string>{"street_dirt", "street_stone"}));
    // The id exists but belongs to a building, so the group lookup doesn't return it.
    EXPECT_TRUE(config.findGroup("building_a").id.empty());
    // Ids are compared with their case.
    EXPECT_TRUE(config.findEntry("Building_A").id.empty());
    EXPECT_TRUE(config.findEntry("").id.empty());
}

} // namespace

TEST_F(BuildMenuConfigTest, ShippedFileHasTheStreetsFieldsAndDecorationGroupsAndAHiddenCategory)
{
    // Switches from the temporary folder to the real resources. Nothing has been read since the
    // reset in SetUp, so the first access below loads the shipped menu; TearDown restores the
    // earlier root.
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    BuildMenuConfig& config = BuildMenuConfig::getInstance();
    ASSERT_FALSE(config.getCategories().empty());
    EXPECT_EQ(config.findGroup("group_streets").items,
              (std::vector<std::string>{"build_street", "build_street_stone"}));
    EXPECT_EQ(config.findGroup("group_fields").items.size(), 3u);
    const std::vector<std::string>& decorationItems = config.findGroup("group_decorations").items;
    EXPECT_FALSE(decorationItems.empty());
    // The fame decoration (the memorial stone) is offered beside the others.
    EXPECT_NE(std::find(decorationItems.begin(), decorationItems.end(), "deco_memorial"),
              decorationItems.end());
    // Every picture the menu names is a frame of the generated sheet.
    std::ifstream sheetFile(std::string(VH_RESOURCE_DIR) + "/images/ui/buildmenu.xml");
    // The sheet is searched as plain text. If the file can't be opened the text is empty, and the
    // picture checks below fail instead of passing unnoticed.
    const std::string sheet((std::istreambuf_iterator<char>(sheetFile)), std::istreambuf_iterator<char>());
    // The quotes on both sides make it a match of the whole name: "well.png" is not found within
    // "stairwell.png".
    auto framed = [&sheet](const std::string& name) {
        return sheet.find("n=\"" + name + "\"") != std::string::npos;
    };
    bool hidden = false;
    bool decorations = false;
    for (const BuildMenuCategory& category : config.getCategories()) {
        hidden |= category.id == game::BuildMenuInvisibleCategoryId;
        decorations |= category.id == "cat_build_decorations";
        EXPECT_TRUE(framed(category.icon)) << category.icon;
        for (const BuildMenuEntry& entry : category.entries) {
            EXPECT_TRUE(framed(entry.imageIcon)) << entry.id;
            EXPECT_TRUE(framed(entry.imagePreview)) << entry.id;
            // The large picture's name is derived from the preview's: "well.png" is cut before
            // ".png" to "well" and becomes "well_preview.png". Without that ending the whole name
            // is kept and the suffix appended.
            const std::string page =
                entry.imagePreview.substr(0, entry.imagePreview.rfind(".png")) + "_preview.png";
            EXPECT_TRUE(framed(page)) << page;
        }
    }
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(decorations);
}
