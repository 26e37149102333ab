// Control schemes: reading the scheme files, broken files, the active table and rebinding, and
// the game's two scheme files.
#include "framework/controller/ControlScheme.h"
#include "framework/controller/ControlSchemeXmlParser.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "ui/framework/UiIds.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

using namespace glimmerix::ui;

// A resource tree of its own with "data/controls" in it.
class ControlSchemeTest : public ::testing::Test {
protected:
    // The resource root is process-wide, so the order matters here: the old root is read before
    // the new one is set. Read afterwards, previousRoot would hold the temporary directory, and
    // TearDown would leave later tests pointing at a deleted tree.
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, resources.path());
        // An output stream does not create directories, and write() does not check its stream, so
        // without this step the scheme files would silently never appear.
        std::filesystem::create_directories(resources.path() + "/data/controls");
    }
    // Runs while the members are still alive, so the root has moved away from the temporary tree
    // before that tree's object is destroyed.
    void TearDown() override { qvutil::setLocationRoot(qvutil::Resources, previousRoot); }

    // Replaces a file of the same name. The stream is a temporary that closes at the end of the
    // statement, so the text is on disk before the test calls load().
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(resources.path() + "/data/controls/" + name) << text;
    }

    // Turns a binding into plain strings, with "*" marking a repeatable command, so that one
    // vector comparison checks the number, order and repeat flag of the commands together.
    static std::vector<std::string> commands(const KeyBinding& binding)
    {
        std::vector<std::string> result;
        for (const KeyBinding::CommandEntry& entry : binding.getCommands()) {
            result.push_back(entry.command + (entry.repeatable ? "*" : ""));
        }
        return result;
    }

    // The commands of every mapping of the key code in one of the scheme's loaded tables.
    static std::vector<std::string> commands(const std::multimap<int, KeyBinding>& table, int keyCode)
    {
        std::vector<std::string> result;
        // A multimap keeps entries of equal key in the order of their insertion, so the result
        // shows the order in which the mappings were added. A key without a mapping gives an empty
        // range and an empty vector.
        const auto range = table.equal_range(keyCode);
        for (auto it = range.first; it != range.second; ++it) {
            const std::vector<std::string> more = commands(it->second);
            result.insert(result.end(), more.begin(), more.end());
        }
        return result;
    }

    // Constructed with the fixture, hence in place before SetUp() initialises the platform
    // directories.
    vhtest::TempSaveRoot saveRoot;
    vhtest::TempDir resources;
    std::string previousRoot;
};

TEST_F(ControlSchemeTest, OneMappingGivesOneBindingAndItsKeyCode)
{
    write("one.xml", R"(<scheme><mapping id="a" keycode="10">
        <command id="command.action" repeatable="true"/></mapping></scheme>)");
    // load() takes the bare name: "one" stands for data/controls/one.xml under the resource root.
    const ControlScheme scheme = ControlScheme::load("one");
    const KeyBinding binding = scheme.getKeyBinding(10);
    ASSERT_FALSE(binding.isEmpty());
    EXPECT_EQ(binding.getId(), "a");
    EXPECT_EQ(commands(binding), (std::vector<std::string>{"command.action*"}));
    EXPECT_EQ(scheme.getKeyCode(binding), 10);
    EXPECT_TRUE(scheme.getKeyBinding(11).isEmpty());
    // The reverse lookup answers -1 for a binding that the scheme does not hold.
    EXPECT_EQ(scheme.getKeyCode(KeyBinding::create("other", {})), -1);
}

TEST_F(ControlSchemeTest, BrokenFilesGiveAnEmptySchemeWithoutThrowing)
{
    write("rootless.xml", "<?xml version=\"1.0\"?><!-- nothing here -->");
    write("broken.xml", "<scheme><mapping id=\"a\" keycode=\"10\"><command id=\"x\"/></scheme>");
    write("empty.xml", "");
    // "missing" and "../outside" were never written, "rootless" has only a declaration and a
    // comment, "broken" leaves its mapping unclosed, and "empty" has no bytes at all.
    for (const char* name : {"missing", "rootless", "broken", "empty", "../outside"}) {
        SCOPED_TRACE(name);
        ControlScheme scheme;
        EXPECT_NO_THROW(scheme = ControlScheme::load(name));
        EXPECT_TRUE(scheme.getData().activeBindings.empty());
        EXPECT_TRUE(scheme.getData().fixedBindings.empty());
        // Key 10 is the one declared in broken.xml, so a mapping kept from before the syntax error
        // would show up here.
        EXPECT_TRUE(scheme.getKeyBinding(10).isEmpty());
    }

    // A file whose name does not end in "xml" is refused before it is read.
    write("scheme.txt", R"(<scheme><mapping id="a" keycode="10"><command id="x"/></mapping></scheme>)");
    // The parser fills the scheme it is given. The text of scheme.txt is well formed and holds a
    // complete mapping, so only its name can make parse() return false.
    ControlScheme scheme;
    ControlSchemeXmlParser parser(scheme);
    EXPECT_FALSE(parser.parse(qvutil::FilePath("data/controls/scheme.txt", qvutil::Resources)));
    EXPECT_TRUE(scheme.getData().activeBindings.empty());
    // The path is recorded in the scheme even when the file is refused.
    EXPECT_EQ(scheme.getData().file.getFileName(), "scheme.txt");
}

TEST_F(ControlSchemeTest, AnyRootNameIsReadAndOnlyMappingsAndCommandsCount)
{
    // The commands named "no" sit in an element that is not a mapping or are themselves not a
    // command element. The bare command has no id and adds nothing, and a mapping without a key
    // code is dropped whole.
    write("odd.xml", R"(<whatever>
        <note keycode="3"><command id="no"/></note>
        <mapping id="m" keycode="4"><other id="no"/><command id="yes"/><command/></mapping>
        <mapping id="nokey"><command id="dropped"/></mapping>
    </whatever>)");
    const ControlScheme scheme = ControlScheme::load("odd");
    EXPECT_EQ(scheme.getData().activeBindings.size(), 1u);
    EXPECT_EQ(commands(scheme.getKeyBinding(4)), (std::vector<std::string>{"yes"}));
    EXPECT_TRUE(scheme.getKeyBindingById("nokey").isEmpty());
}

TEST_F(ControlSchemeTest, FlagsAreTrueByTheirFirstFourLettersAndKeyCodesReadLikeAtoi)
{
    // The comparison is case-sensitive and does not skip blanks, so " true" is false although "
    // 12abc" below still reads as 12.
    const struct {
        const char* text;
        bool flag;
    } flags[] = {{"true", true}, {"trueish", true}, {"TRUE", false},
                 {"tru", false}, {" true", false},  {"", false}};
    for (const auto& c : flags) {
        EXPECT_EQ(ControlSchemeXmlParser::readFlag(c.text), c.flag) << c.text;
    }
    EXPECT_FALSE(ControlSchemeXmlParser::readFlag(nullptr));

    // Blanks are skipped, one sign is accepted, and reading stops at the first character that is
    // not a digit; no digits give 0. Numbers too large for an int are clamped to its limits, a
    // case that the standard leaves undefined for atoi itself.
    const struct {
        const char* text;
        int code;
    } codes[] = {{"35", 35},
                 {"  12abc", 12},
                 {"-3", -3},
                 {"+7", 7},
                 {"abc", 0},
                 {"", 0},
                 {"99999999999999999999", INT_MAX},
                 {"-99999999999999999999", INT_MIN}};
    for (const auto& c : codes) {
        EXPECT_EQ(ControlSchemeXmlParser::readKeyCode(c.text), c.code) << c.text;
    }
}

TEST_F(ControlSchemeTest, MappingsOfOneKeyMergeInTheActiveTableAndStayApartWhenLoaded)
{
    write("shared.xml", R"(<scheme>
        <mapping id="fixed" keycode="10"><command id="x"/></mapping>
        <mapping id="rebind" keycode="10" rebindable="true"><command id="y"/></mapping>
    </scheme>)");
    ControlScheme scheme = ControlScheme::load("shared");
    // The fixed mapping's command comes first, then the rebindable one's.
    const std::vector<std::string> merged = {"x", "y"};
    EXPECT_EQ(commands(scheme.getKeyBinding(10)), merged);
    // The id of a merged mapping finds the whole merged binding, not just the part that was
    // declared under that id.
    EXPECT_EQ(scheme.getKeyBindingById("rebind"), scheme.getKeyBinding(10));

    // Refreshing computes the same table again instead of appending once more.
    scheme.refreshActiveBindings();
    scheme.refreshActiveBindings();
    EXPECT_EQ(commands(scheme.getKeyBinding(10)), merged);
    // Merging must not write back into the loaded tables: each keeps only its own command for key
    // 10, which is what lets a refresh start afresh.
    EXPECT_EQ(commands(scheme.getData().fixedBindings, 10), (std::vector<std::string>{"x"}));
    EXPECT_EQ(commands(scheme.getData().rebindableBindings, 10), (std::vector<std::string>{"y"}));

    // Rebinding "rebind" away and back leaves the fixed binding as it was declared.
    const KeyBinding rebind = scheme.getData().rebindableBindings.find(10)->second;
    // The binding was copied out of the table beforehand, because a reference into it would dangle
    // once this call erases the entry.
    scheme.removeRebindableBinding(rebind);
    scheme.addRebindableBinding(20, rebind);
    // No refresh is called by the test between the two edits and this check, so the edits
    // themselves must bring the active table up to date.
    EXPECT_EQ(commands(scheme.getKeyBinding(10)), (std::vector<std::string>{"x"}));
    EXPECT_EQ(commands(scheme.getKeyBinding(20)), (std::vector<std::string>{"y"}));
    scheme.removeRebindableBinding(rebind);
    scheme.addRebindableBinding(10, rebind);
    EXPECT_EQ(commands(scheme.getKeyBinding(10)), merged);
    EXPECT_TRUE(scheme.getKeyBinding(20).isEmpty());
    EXPECT_EQ(commands(scheme.getData().fixedBindings, 10), (std::vector<std::string>{"x"}));
    // The copy still carries only "y", so merging it with "x" on key 10 did not change the binding
    // that was passed in.
    EXPECT_EQ(commands(rebind), (std::vector<std::string>{"y"}));
}

TEST_F(ControlSchemeTest, EveryMappingOfAKeySurvivesRefreshesInEitherTable)
{
    // Two mappings of key 10 in one table and in two tables (rebindable declared first), and
    // three of key 11 across both; a refresh, which every rebind runs, must give what loading gave.
    write("many.xml", R"(<scheme>
        <mapping id="x" keycode="10"><command id="x"/></mapping>
        <mapping id="y" keycode="10"><command id="y"/></mapping>
        <mapping id="r" keycode="11" rebindable="true"><command id="r"/></mapping>
        <mapping id="f" keycode="11"><command id="f"/></mapping>
        <mapping id="s" keycode="11" rebindable="true"><command id="s"/></mapping>
    </scheme>)");
    ControlScheme scheme = ControlScheme::load("many");
    const std::vector<std::string> ten = {"x", "y"};
    // "f" is declared after "r" yet comes first, because fixed mappings precede rebindable ones;
    // within a table the order of declaration holds.
    const std::vector<std::string> eleven = {"f", "r", "s"};
    // The first pass checks what loading gave, and the next two check the table after one and two
    // refreshes.
    for (int refresh = 0; refresh < 3; ++refresh) {
        SCOPED_TRACE(refresh);
        EXPECT_EQ(commands(scheme.getKeyBinding(10)), ten);
        EXPECT_EQ(commands(scheme.getKeyBinding(11)), eleven);
        EXPECT_EQ(scheme.getKeyBindingById("y"), scheme.getKeyBinding(10));
        EXPECT_EQ(scheme.getKeyBindingById("s"), scheme.getKeyBinding(11));
        // The binding made here has no commands and still finds key 10, so the lookup goes by id.
        // It also works for an id merged in behind another, as "y" is behind "x".
        EXPECT_EQ(scheme.getKeyCode(KeyBinding::create("y", {})), 10);
        scheme.refreshActiveBindings();
    }
    EXPECT_EQ(commands(scheme.getData().fixedBindings, 10), ten);
    EXPECT_EQ(commands(scheme.getData().rebindableBindings, 11), (std::vector<std::string>{"r", "s"}));

    // Rebinding "s" elsewhere takes only its own mapping along.
    const KeyBinding moved = std::next(scheme.getData().rebindableBindings.find(11))->second;
    // Stepping once past the entry found for key 11 should give its second rebindable mapping. The
    // assertion stops the test if it gave another, since all that follows depends on moving "s".
    ASSERT_EQ(moved.getId(), "s");
    scheme.removeRebindableBinding(moved);
    scheme.addRebindableBinding(12, moved);
    // One more refresh on top of those run by the edits must not bring "s" back to key 11.
    scheme.refreshActiveBindings();
    EXPECT_EQ(commands(scheme.getKeyBinding(11)), (std::vector<std::string>{"f", "r"}));
    EXPECT_EQ(commands(scheme.getKeyBinding(12)), (std::vector<std::string>{"s"}));
    EXPECT_EQ(commands(scheme.getKeyBinding(10)), ten);
}

TEST_F(ControlSchemeTest, RemovingAnUnknownRebindableBindingOnlyRefreshes)
{
    ControlScheme scheme;
    scheme.addBinding(1, KeyBinding::create("a", {"x"}));
    scheme.addRebindableBinding(2, KeyBinding::create("b", {"y"}));
    // No entry has the id "c", so both bindings must still be there afterwards and "b" must keep
    // its key.
    scheme.removeRebindableBinding(KeyBinding::create("c", {}));
    EXPECT_EQ(scheme.getData().rebindableBindings.size(), 1u);
    EXPECT_EQ(scheme.getKeyBindingById("b").getId(), "b");
    EXPECT_EQ(scheme.getKeyCode(KeyBinding::create("b", {})), 2);
}

// A plain TEST without the fixture, because the fixture would point the resource root at its own
// temporary tree instead of the game's files.
TEST(GameControlSchemes, TheKeyboardAndControllerFilesBindTheGamesCommands)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::initPlatformDirectories();
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);

    const ControlScheme keyboard = ControlScheme::load("control_scheme_pc_keyboard");
    const struct {
        int code;
        std::string command;
        bool repeatable;
    } keys[] = {{26, Command::CursorLLeft, true}, {27, Command::CursorLRight, true},
                {28, Command::CursorLUp, true},   {29, Command::CursorLDown, true},
                {164, Command::Action, false},    {35, Command::Action, false},
                {6, Command::Back, false},        {147, "contextmenu.actions.dropdown", false}};
    for (const auto& k : keys) {
        const KeyBinding binding = keyboard.getKeyBinding(k.code);
        // Fatal on purpose: the lines below index the first command, which must not be done on an
        // empty list.
        ASSERT_EQ(binding.getCommands().size(), 1u) << k.code;
        EXPECT_EQ(binding.getCommands()[0].command, k.command);
        EXPECT_EQ(binding.getCommands()[0].repeatable, k.repeatable);
    }
    // One rebindable mapping per keyboard action and one for the options key, each on a key of its
    // own.
    EXPECT_EQ(keyboard.getData().rebindableBindings.size(), 23u);
    for (const std::string* action :
         {&KeyboardAction::TabNext, &KeyboardAction::CameraUp, &KeyboardAction::UiDisable}) {
        EXPECT_FALSE(keyboard.getKeyBindingById(*action).isEmpty()) << *action;
    }
    EXPECT_TRUE(keyboard.getKeyBindingById(KeyboardAction::CameraUp).getCommands()[0].repeatable);
    // The binding is looked up by its action id, while the command it sends is a separate string.
    EXPECT_EQ(keyboard.getKeyBindingById(KeyboardAction::IngameMenu).getCommands()[0].command,
              Command::IngameMenu);
    EXPECT_EQ(keyboard.getKeyBindingById("keyboard_options_menu").getCommands()[0].command,
              Command::OptionsMenu);
    // Mappings that share a key are merged into one active entry, so a key used twice shows up as
    // an entry with more than one command.
    for (const auto& entry : keyboard.getData().activeBindings) {
        EXPECT_EQ(entry.second.getCommands().size(), 1u) << "key " << entry.first << " is bound twice";
    }

    const ControlScheme controller = ControlScheme::load("control_scheme_pc_controller");
    // The erase mode's four commands ride along on the d-pad's vertical and the bumpers.
    const struct {
        int button;
        std::string command;
        // The further commands of the button after the first: the quick menu's entry on the d-pad,
        // then the erase mode's on the d-pad's vertical and the bumpers.
        std::vector<std::string> more;
    } buttons[] = {{1, Command::CursorLUp, {"quickmenu.up", "ingame.erasemode.increase"}},
                   {2, Command::CursorLDown, {"quickmenu.down", "ingame.erasemode.decrease"}},
                   {3, Command::CursorLLeft, {"quickmenu.left"}},
                   {4, Command::CursorLRight, {"quickmenu.right"}},
                   {6, Command::Action, {}},
                   {8, Command::Back, {}},
                   {9, Command::TabPrevious, {"ingame.erasemode.deselect"}},
                   {10, Command::TabNext, {"ingame.erasemode.select"}},
                   {12, "contextmenu.actions.dropdown", {}},
                   {13, Command::IngameMenu, {}}};
    for (const auto& b : buttons) {
        const KeyBinding binding = controller.getKeyBinding(b.button);
        // For button 1, for example, the list must hold 1 + 2 = 3 commands.
        ASSERT_EQ(binding.getCommands().size(), 1u + b.more.size()) << b.button;
        EXPECT_EQ(binding.getCommands()[0].command, b.command);
        // Only the first command of buttons 1 to 4 repeats; the further commands checked below
        // never do, even on those buttons.
        EXPECT_EQ(binding.getCommands()[0].repeatable, b.button <= 4);
        for (std::size_t i = 0; i < b.more.size(); ++i) {
            EXPECT_EQ(binding.getCommands()[i + 1].command, b.more[i]) << b.button;
            EXPECT_FALSE(binding.getCommands()[i + 1].repeatable);
        }
    }
    EXPECT_EQ(controller.getKeyBinding(11).getCommands().at(0).command, "cursor.l");
}

} // namespace
