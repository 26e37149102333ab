/*
 * Runs the importers of building classes and ambient objects on real files, first on small ones
 * written for each case, then on the shipped data. The fixture points the process-wide resource
 * root at a temporary directory, so the same relative paths that the game uses lead to the test's
 * files. Importers append raw pointers to a vector that the caller must delete, while a TypesList
 * sorts what it loads into packages, one for each list file. Much of the checking concerns bad
 * input: which entries are skipped, which raise an error and what remains afterwards.
 */
#include "content/buildings/StaticBuildings.h"
#include "framework/core/StringUtils.h"
#include "framework/xml/XmlParserError.h"
#include "game/eco/Resource.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/AmbientObject.h"
#include "game/world/BuildingClass.h"
#include "game/world/TypeImporters.h"
#include "game/world/TypesList.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using game::TypesList;
using game::map::AmbientObject;
using game::map::AmbientObjectGroup;
using game::map::BuildingClass;

namespace {

// The root is saved before it is replaced and put back in TearDown, which runs before the members
// are destroyed, so the root never points at a temporary directory whose owner is gone.
struct ResourceRoot : ::testing::Test {
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, resources.path());
    }
    void TearDown() override { qvutil::setLocationRoot(qvutil::Resources, previousRoot); }

    // Writes a file below the resource root ("data/..."); binary, so line ends stay as given.
    void write(const std::string& name, const std::string& text)
    {
        // Parent folders are created on demand, and an existing file is overwritten, which lets a
        // test reuse one name. The temporary stream closes at the end of its statement, so an
        // importer called next reads the whole text.
        const std::filesystem::path path = resources.path() + "/" + name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static qvutil::FilePath file(const std::string& name)
    {
        return qvutil::FilePath(name, qvutil::Resources);
    }

    // The ids of the package's types, in package order.
    std::vector<std::string> idsOf(const TypesList& types, const std::string& package)
    {
        // An unknown package gives an empty result, the same as a package without types.
        std::vector<std::string> ids;
        auto found = types.getPackages().find(package);
        if (found != types.getPackages().end()) {
            for (game::Type* type : found->second->types) {
                ids.push_back(type->getId());
            }
        }
        return ids;
    }

    static std::string classXml(const std::string& id)
    {
        // Holds just an id and a size of 1 by 1; the id goes in unescaped, so it must not contain
        // a quote or markup.
        return "<building-class id='" + id + "' width='1' height='1'/>";
    }

    vhtest::TempSaveRoot saveRoot;
    vhtest::TempDir resources;
    std::string previousRoot;
};

// Deletes what the importers appended, also when an assertion leaves the test early or an importer
// throws halfway. It must not be copied, or both copies would delete the same types.
struct OwnedTypes {
    ~OwnedTypes()
    {
        for (game::Type* type : types) {
            delete type;
        }
    }
    std::vector<game::Type*> types;
};

} // namespace

TEST(TypeImporterLines, LineEndsAreLfCrAndCrLf)
{
    // CR and LF together count as one end, so no empty line follows b, while the two LFs after d
    // enclose one.
    EXPECT_EQ(game::splitLines("a\nb\r\nc\rd\n\ne"), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
    // LF ends "a" and CR ends an empty line; nothing is added after the last line end.
    EXPECT_EQ(game::splitLines("a\n\r"), (std::vector<std::string>{"a", ""})) << "LF then CR: two line ends";
    EXPECT_EQ(game::splitLines(""), std::vector<std::string>{});
}

TEST_F(ResourceRoot, ListEntriesFollowTheirKindsAndTheirFolders)
{
    write("data/buildings/classes/a.xml", classXml("a"));
    write("data/buildings/b.xml", classXml("b"));
    write("data/other/c.xml", classXml("c"));
    write("data/other/d.xml", classXml("d"));
    write("data/e.xml", classXml("e"));
    write("data/buildings/nested.list", "f.xml\n");
    write("data/buildings/f.xml", classXml("f"));
    // Without an id this file yields no class, yet the entries after it must still load.
    write("data/buildings/broken.xml", "<building-class width='1' height='1'/>");
    write("data/buildings/odd.txt", classXml("odd"));
    // Mixes all three line ends and has none after the last entry. Only a # in the first column
    // makes a comment, and blanks around the kind and the name are trimmed, so the fourth line
    // gives the kind "buildings" and the file "classes/a.xml".
    write("data/buildings/default.list", "# a comment\r\n"
                                         "// another\r"
                                         " # not a comment: an entry naming no file\n"
                                         "  buildings :  classes/a.xml  \n"
                                         "b.xml\n"
                                         "other/c.xml\n"
                                         "buildings: other/d.xml\n"
                                         "\n"
                                         "broken.xml\n"
                                         "odd.txt\n"
                                         "missing.xml\n"
                                         "buildings:e.xml\n"
                                         "buildings/nested.list\n"
                                         "list: buildings/default.list");
    TypesList types;
    // Entries that are skipped or broken do not make the load fail.
    EXPECT_TRUE(types.load("buildings/default.list"));
    // c lies outside data/buildings and names no kind; d names one; e is found in "data".
    EXPECT_EQ(idsOf(types, "buildings/default.list"), (std::vector<std::string>{"a", "b", "d", "e"}));
    // A nested list gets a package of its own under the name the entry gave, and f.xml is found
    // beside that list.
    EXPECT_EQ(idsOf(types, "buildings/nested.list"), std::vector<std::string>{"f"});
    EXPECT_EQ(types.getPackages().size(), 2u) << "the list naming itself is read once";
    EXPECT_FALSE(types.load("buildings/none.list"));
    // An empty list fails just as a missing one does, and neither leaves a package behind.
    write("data/buildings/empty.list", "");
    EXPECT_FALSE(types.load("buildings/empty.list"));
    EXPECT_EQ(types.getPackages().size(), 2u);
}

TEST_F(ResourceRoot, TheClassTableInstantiatesItsTemplateLineByLine)
{
    // Each header cell after the first names a variable, and the row's cells replace {size},
    // {typeId} and {decoration} here. The first cell of a row names the template, relative to the
    // table's folder.
    write("data/buildings/templates/t.xml",
          "<abstract-building-class width='{size}' height='{size}'><name textId='T_{typeId}'/>"
          "<decoration value='{decoration}'/></abstract-building-class>");
    // The third row has an empty typeId and stops the import there; "never" would show up as an
    // additional class if reading went on.
    write("data/buildings/table.csv", ";typeId;size;decoration\n"
                                      "templates/t.xml;small;1;2\r\n"
                                      "templates/t.xml;big;3\n"
                                      "templates/t.xml;;2;2\n"
                                      "templates/t.xml;never;1;1\n");
    OwnedTypes made;
    EXPECT_THROW(game::importBuildingClassCsv(file("data/buildings/table.csv"), made.types),
                 glimmerix::XmlParserError);
    ASSERT_EQ(made.types.size(), 2u) << "the classes before the bad line stay";
    auto* big = dynamic_cast<BuildingClass*>(made.types[1]);
    EXPECT_EQ(big->getId(), "big");
    EXPECT_EQ(big->getWidth(), 3);
    EXPECT_EQ(big->getNameTextId(), "T_big");
    EXPECT_EQ(big->getDecoration(), 0) << "a line shorter than the header leaves the variable unset";
    // The wrapper catches the error and returns 0, although the two good rows were appended again:
    // 2 + 2 = 4 types. A result of 0 thus does not mean that the vector is unchanged.
    EXPECT_EQ(game::importBuildingClasses(file("data/buildings/table.csv"), made.types), 0) << "caught";
    EXPECT_EQ(made.types.size(), 4u);

    // The empty file counts as one that cannot be loaded, and a blank row is an error like a row
    // without a separator. In the last case the surplus cell "b" is accepted, so the error comes
    // from the second row.
    const struct {
        const char* text;
        const char* message;
    } failures[] = {
        {"", "Cannot load file 'data/buildings/bad.csv'"},
        {"x;typeId\nt.xml;a\n", "First column expected to be the file name"},
        {";typeId\nno separator\n", "Expected at least one column"},
        {";size\ntemplates/t.xml;1\n", "Missing typeId"},
        {";typeId\n\n", "Expected at least one column"},
        {";typeId\ntemplates/t.xml;a;b\nnone.xml;c\n", "File not found: 'data/buildings/none.xml'"},
    };
    for (const auto& failure : failures) {
        write("data/buildings/bad.csv", failure.text);
        // A new owner for each case, since rows before the failing one may already have made
        // classes.
        OwnedTypes none;
        try {
            game::importBuildingClassCsv(file("data/buildings/bad.csv"), none.types);
            ADD_FAILURE() << failure.text;
        } catch (const glimmerix::XmlParserError& error) {
            EXPECT_STREQ(error.what(), failure.message) << failure.text;
        }
    }
    // No such file was written, and its extension is neither csv nor xml; the result is 0 and no
    // exception gets out.
    OwnedTypes unknown;
    EXPECT_EQ(game::importBuildingClasses(file("data/buildings/t.json"), unknown.types), 0);
}

TEST_F(ResourceRoot, AmbientObjectsAndTheirGroupsComeFromTheirTable)
{
    // Three rows make no object: "flat" has width 0, one row is blank and the last has no frame.
    // The unknown column "extra" is ignored, and rows may end before the last column.
    write("data/objects.csv", "group;height_pattern;frame;width;height;chance;ground_pattern;extra\n"
                              "tufts;#0000;tuft_a;1;1;2;g;x\n"
                              ";;flat;0;1\n"
                              ";#;lone;2;1;many\n"
                              "tufts;;tuft_b;1;1;;g\n"
                              "\n"
                              ";;;1;1\n");
    OwnedTypes made;
    // Only objects are counted, not groups: 3 objects and 1 group make the 4 types checked next.
    EXPECT_EQ(game::importAmbientObjects(file("data/objects.csv"), made.types), 3);
    ASSERT_EQ(made.types.size(), 4u);
    auto* group = dynamic_cast<AmbientObjectGroup*>(made.types[0]);
    ASSERT_NE(group, nullptr) << "the group stands before its first member";
    EXPECT_EQ(group->getId(), "tufts");
    auto* tuftA = dynamic_cast<AmbientObject*>(made.types[1]);
    auto* lone = dynamic_cast<AmbientObject*>(made.types[2]);
    // The second "tufts" row joins the existing group instead of making another, so tuft_b
    // directly follows lone.
    auto* tuftB = dynamic_cast<AmbientObject*>(made.types[3]);
    ASSERT_TRUE(tuftA && lone && tuftB);
    EXPECT_EQ(group->getMembers(), (std::set<AmbientObject*>{tuftA, tuftB}));
    EXPECT_EQ(tuftA->getHeightPattern(), "0000") << "the leading # goes";
    EXPECT_EQ(tuftA->getGroundPattern(), "g");
    EXPECT_FLOAT_EQ(tuftA->getChance(), 2.0f);
    EXPECT_EQ(tuftA->getFrame(), "tuft_a");
    EXPECT_EQ(lone->getWidth(), 2);
    EXPECT_EQ(lone->getHeightPattern(), "#") << "a lone # stays";
    EXPECT_FLOAT_EQ(lone->getChance(), 1.0f) << "a chance that cannot be read";
    EXPECT_EQ(tuftB->getHeightPattern(), "");
    // A missing table gives 0 and raises no error.
    EXPECT_EQ(game::importAmbientObjects(file("data/none.csv"), made.types), 0);
}

// The shipped list: every entry it names reads without an error (the game would skip a broken
// file silently), and the catalogue holds what the files define.
TEST(ShippedTypes, TheDefaultListImportsEveryEntry)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::initPlatformDirectories();
    const std::string previousRoot = qvutil::getLocationRoot(qvutil::Resources);
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    // The built-in classes register the class names that data files use.
    varnholt::getStaticBuildings();

    const qvutil::Directory data("data", qvutil::Resources);
    std::vector<std::pair<std::string, qvutil::FilePath>> entries;
    // Grows while it is being read, as nested lists are appended; the loop therefore goes by
    // index, since push_back may move the elements.
    std::vector<std::string> lists = {"buildings/default.list"};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const qvutil::FilePath list = data.getFile(lists[i]);
        std::ifstream in(list.getNativePath(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened also reads as empty text, so this catches a missing list
        // too.
        ASSERT_FALSE(text.empty()) << lists[i];
        for (const std::string& line : game::splitLines(text)) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            // Without a colon the kind stays empty and the whole line is the name.
            const std::size_t colon = line.find(':');
            const std::string kind = colon == std::string::npos ? "" : qvutil::trim(line.substr(0, colon));
            const std::string name = qvutil::trim(colon == std::string::npos ? line : line.substr(colon + 1));
            // The list's own folder goes first and "data" second, so a file beside the list wins
            // over one of the same name in "data".
            qvutil::FilePath found = list.getDirectory().getFile(name);
            if (!found.exists()) {
                found = data.getFile(name);
            }
            ASSERT_TRUE(found.exists()) << line;
            if (found.getExtension() == "list") {
                // The name is kept as written and opened from "data" on its turn, so a nested list
                // has to be named from there.
                lists.push_back(name);
            } else {
                entries.emplace_back(kind, found);
            }
        }
    }
    // Sums the classes of the direct imports, to be compared below with what the catalogue holds.
    int classes = 0;
    for (const auto& [kind, found] : entries) {
        OwnedTypes made;
        // Ambient objects are left out of the class count.
        if (kind == "objects") {
            EXPECT_GT(game::importAmbientObjects(found, made.types), 0) << found.getPath();
            continue;
        }
        try {
            // Calls the importers that throw, not importBuildingClasses, which would turn an error
            // into 0 and lose its message. The catch reports the file and lets the remaining
            // entries run.
            const int count = found.getExtension() == "csv" ? game::importBuildingClassCsv(found, made.types)
                                                            : game::importBuildingClassXml(found, made.types);
            EXPECT_GT(count, 0) << found.getPath();
            classes += count;
        } catch (const glimmerix::XmlParserError& error) {
            ADD_FAILURE() << found.getPath() << ": " << error.what();
        }
    }

    TypesList types;
    ASSERT_TRUE(types.load("buildings/default.list"));
    // If load dropped a file that imported well above, the catalogue would hold fewer classes than
    // the sum.
    EXPECT_EQ(static_cast<int>(types.getBuildingClasses().size()), classes);
    EXPECT_EQ(types.getPackages().size(), 2u);
    EXPECT_EQ(types.getAmbientObjects().size(), 5u);
    // No data class hides a built-in class of the same id.
    std::set<std::string> builtIn;
    for (game::Type* type : varnholt::VarnholtGameInstance::getGlobalBuildingsPackage()->types) {
        builtIn.insert(type->getId());
    }
    for (BuildingClass* buildingClass : types.getBuildingClasses()) {
        EXPECT_EQ(builtIn.count(buildingClass->getId()), 0u) << buildingClass->getId();
        EXPECT_FALSE(buildingClass->getNameTextId().empty()) << buildingClass->getId();
    }
    // Their texts stand in every language.
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        // A language file that cannot be opened gives empty text, so each key is then reported as
        // absent.
        std::ifstream in(std::string(VH_RESOURCE_DIR) + "/l10n/" + language + ".strings", std::ios::binary);
        const std::string strings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (BuildingClass* buildingClass : types.getBuildingClasses()) {
            for (const std::string& key : {buildingClass->getNameTextId(), buildingClass->getInfoTextId()}) {
                // A plain text search: the key must stand in quotes, followed by exactly one
                // space, the equals sign and another space.
                EXPECT_NE(strings.find("\"" + key + "\" = "), std::string::npos) << language << " " << key;
            }
        }
    }
    BuildingClass* mill = types.findBuildingClass("watermill");
    ASSERT_NE(mill, nullptr);
    // Compared as a set, so the order of the keys in the data file does not matter.
    EXPECT_EQ(mill->getRequiredKeys(), (std::set<std::string>{"cottage_constructed", "research_milling"}));
    ASSERT_NE(types.findBuildingClass("deco_statue"), nullptr);
    EXPECT_EQ(types.findBuildingClass("deco_statue")->getWidth(), 2);
    qvutil::setLocationRoot(qvutil::Resources, previousRoot);
}
