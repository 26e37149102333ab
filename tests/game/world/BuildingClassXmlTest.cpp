/*
 * Feeds building class definitions, written as XML into a temporary resource folder, to the parser
 * and compares the resulting class or error message. The fixture redirects the resource root there
 * and registers test types under known names, so templates, custom classes and jobs resolve
 * without the game's data. Most cases go through one helper that writes the text, parses it and
 * takes ownership of the result. The large farm case mixes valid elements with incomplete or
 * unknown ones to pin down what is skipped silently. The number conversion underneath is tested on
 * its own at the end.
 */
#include "framework/xml/XmlParserError.h"
#include "game/eco/Resource.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingClassXmlParser.h"
#include "game/world/DrawableHooks.h"
#include "game/world/ResourceSlot.h"
#include "game/world/UnitClass.h"
#include "game/world/VisitorSlot.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using game::map::BuildingClass;
using game::map::BuildingClassXmlParser;
using game::map::DynamicBuildingClass;
using game::map::ResourceSlotInfo;

namespace {

// Adds nothing to its base; it exists as a separate type so that a dynamic_cast can tell which
// class name the parser followed.
class XmlTestClass : public DynamicBuildingClass {};
class NoClass : public DynamicBuildingClass {};

class XmlTestJob : public game::map::UnitClass {
public:
    void parse(tinyxml2::XMLElement*, BuildingClass*) override {}
    bool accepts(game::map::Unit*) override { return true; }
};

// Hands out a definition pointer per file name and records the paths asked for.
class DefinitionHooks : public game::map::DrawableHooks {
public:
    game::drawables::IDrawable* createSpriteDrawable(game::map::Building*, const std::string& frame) override
    {
        frames.push_back(frame);
        // The caller has to cope with a null drawable here; the test cares about the recorded
        // frame name alone.
        return nullptr;
    }
    game::drawables::IDrawable* createDynamicDrawable(game::drawables::BuildingDynamicDrawableData*,
                                                      game::map::Building*) override
    {
        return nullptr;
    }
    game::drawables::BuildingDynamicDrawableData*
    getDynamicDrawableData(const qvutil::FilePath& file) override
    {
        paths.push_back(file.getPath());
        // Any non-null address will do as a definition, since the tests just compare it with null.
        // It does not point to a real definition and must never be dereferenced.
        return reinterpret_cast<game::drawables::BuildingDynamicDrawableData*>(&paths);
    }
    void setMapPosition(game::drawables::IDrawable*, float, float) override {}
    void update(game::drawables::IDrawable*, float) override {}
    void onTicketPosted(game::drawables::IDrawable*, game::GameInstance*, const game::TicketEntry&) override
    {
    }
    void onTicketRemoved(game::drawables::IDrawable*, game::GameInstance*, const game::TicketEntry&) override
    {
    }
    void detach(game::drawables::IDrawable*) override {}
    void release(game::drawables::IDrawable*) override {}
    std::vector<std::string> paths;
    std::vector<std::string> frames;
};

struct ClassXmlFixture : ::testing::Test {
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        // Kept so that TearDown can put it back; the root is global, and the temporary folder goes
        // away with the fixture.
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, resources.path());
        std::filesystem::create_directories(resources.path() + "/data/buildings/templates");
        game::TypeFactory<std::string, DynamicBuildingClass>::registerType<XmlTestClass>("XmlTestClass");
        // A known name whose creator returns null. It reaches the error "Failed to create
        // BuildingClass object", which an unregistered name cannot, as that one already stops at
        // "Cannot create class".
        DynamicBuildingClass::getCreators()["NoClass"] = []() -> DynamicBuildingClass* { return nullptr; };
        // The same name serves two spellings in the XML: the element <xml_test-unit> and
        // <unit-class class="xml_test">.
        game::TypeFactory<std::string, game::map::UnitClass>::registerType<XmlTestJob>("xml_test");
    }
    void TearDown() override
    {
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
        // Taken out again so that no later test finds a creator that gives null.
        DynamicBuildingClass::getCreators().erase("NoClass");
    }

    // The stream is a temporary, so the file is closed and complete before the path is returned.
    // The folder of the name must exist; SetUp creates the one for templates.
    qvutil::FilePath write(const std::string& name, const std::string& text)
    {
        std::ofstream(resources.path() + "/data/buildings/" + name) << text;
        return qvutil::FilePath("data/buildings/" + name, qvutil::Resources);
    }

    // Every call overwrites the same class.xml, which is why the expected messages can name that
    // file. Parser errors pass through to the caller, and takeResult() hands the new class over to
    // the returned pointer.
    std::unique_ptr<DynamicBuildingClass> parse(const std::string& text, std::uint8_t options = 0,
                                                glimmerix::Properties variables = {})
    {
        BuildingClassXmlParser parser(std::move(variables), options);
        parser.parse(write("class.xml", text));
        return std::unique_ptr<DynamicBuildingClass>(parser.takeResult());
    }

    // The message of the error the text raises; empty when it parses.
    std::string errorOf(const std::string& text, std::uint8_t options = 0)
    {
        // The parsed class is dropped at once. Other kinds of exception are not caught and fail
        // the test.
        try {
            parse(text, options);
        } catch (const glimmerix::XmlParserError& error) {
            return error.what();
        }
        return {};
    }

    vhtest::TempSaveRoot saveRoot;
    vhtest::TempDir resources;
    std::string previousRoot;
};

} // namespace

TEST_F(ClassXmlFixture, EveryErrorHasItsMessage)
{
    const std::uint8_t abstract = BuildingClassXmlParser::Abstract;
    // Some cases show rules beyond their message. A missing height counts as an invalid size, just
    // as 0 or -2 does. A template path is resolved from the folder of the file that names it. The
    // "-unit" ending is cut from the element, so "woodcutter-unit" asks for "woodcutter". An
    // abstract class needs no id. A class.xml that extends itself runs into the nesting limit
    // instead of recursing for ever.
    const struct {
        const char* text;
        std::uint8_t options;
        std::string message;
    } cases[] = {
        {"<!-- no element -->", 0, "Missing root element 'building-class'"},
        {"<building-class id='a' width='1' height='1'/>", abstract,
         "Invalid root element in 'data/buildings/class.xml'; expected abstract-building-class, found "
         "'building-class'"},
        {"<abstract-building-class/>", 0,
         "Invalid root element in 'data/buildings/class.xml'; expected building-class, found "
         "'abstract-building-class'"},
        {"<building-class width='1' height='1'/>", 0, "Missing required field 'id'"},
        {"<building-class id='a' class='Nowhere' width='1' height='1'/>", 0, "Cannot create class 'Nowhere'"},
        {"<building-class id='a' class='NoClass' width='1' height='1'/>", 0,
         "Failed to create BuildingClass object"},
        {"<building-class id='a' width='0' height='1'/>", 0, "Invalid building size"},
        {"<building-class id='a' width='2'/>", 0, "Invalid building size"},
        {"<building-class id='a' width='-2' height='1'/>", 0, "Invalid building size"},
        {"<building-class id='a' extends='templates/missing.xml'/>", 0,
         "File not found: 'data/buildings/templates/missing.xml'"},
        {"<building-class id='a' width='1' height='1'><unit-classes><woodcutter-unit/></unit-classes>"
         "</building-class>",
         0, "Unable to create UnitClass 'woodcutter'"},
        {"<abstract-building-class width='1' height='1'/>", abstract, ""},
        {"<abstract-building-class extends='class.xml'/>", abstract,
         "Too many nested templates in 'data/buildings/class.xml'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf(c.text, c.options), c.message) << c.text;
    }
    // Just the beginning is compared, because the rest of the message comes from the XML library.
    EXPECT_EQ(errorOf("<building-class id='a'").rfind("Parser error: ", 0), 0u);
}

TEST_F(ClassXmlFixture, TemplatesSeeTheTypeIdAndTheVariables)
{
    // Placeholders are filled in when the template is read: {size} becomes 3 from the variables,
    // {typeId} becomes "mill" from the class that extends it, and the unknown {nothing} becomes
    // empty, giving "T_mill_NAME".
    write("templates/base.xml",
          "<abstract-building-class class='XmlTestClass' width='{size}' height='{size}'>"
          "<name textId='T_{typeId}_NAME{nothing}'/></abstract-building-class>");
    // The path "base.xml" is taken relative to templates/, where this file lies, not relative to
    // the class that started the chain.
    write("templates/middle.xml", "<abstract-building-class extends='base.xml'>"
                                  "<info textId='T_{typeId}_INFO'/></abstract-building-class>");
    glimmerix::Properties variables;
    variables.set<std::string>("size", "3");
    auto made =
        parse("<building-class id='mill' class='Nowhere' extends='templates/middle.xml'/>", 0, variables);
    // "Nowhere" is not registered and would raise an error if it were looked up, so a successful
    // parse already shows that the outermost template decides.
    ASSERT_NE(dynamic_cast<XmlTestClass*>(made.get()), nullptr)
        << "the template's class; the own one is ignored";
    EXPECT_EQ(made->getId(), "mill");
    EXPECT_EQ(made->getWidth(), 3);
    EXPECT_EQ(made->getHeight(), 3);
    EXPECT_EQ(made->getNameTextId(), "T_mill_NAME");
    EXPECT_EQ(made->getInfoTextId(), "T_mill_INFO");
}

TEST_F(ClassXmlFixture, TheElementsFillTheClass)
{
    // Next to nearly every good element stands a variant that lacks a value, is empty or names
    // something unknown. The parse must succeed in spite of them, and the expectations below show
    // that they leave nothing behind.
    auto made = parse(R"(<building-class id="farm" width="3" height="2">
        <name textId="T_FARM"/><info textId="T_FARM_INFO"/><analytics key="farm"/>
        <output-icon sprite="icon_wheat"/><accommodation value="4"/><decoration value="7 points"/>
        <flags><volatile/><walkable enabled="false"/><connectsToStreets enabled="yes"/><Volatile/>
               <useFieldPlacement/><unknownFlag/></flags>
        <flags><walkable/><walkable enabled="false"/></flags>
        <tags><tag value="Farm"/><tag value=""/><tag/></tags>
        <properties><property name="a" value="1"/><property name="b" value="2"/><property name="b"/>
                    <property value="x"/></properties>
        <entries><coordinate x="0" y="0"/><coordinate x="1"/></entries>
        <placement textId="T_PLACE"><require-borders north-east="2" north-west="true" south-west="false"/></placement>
        <unlocks key="farm_built"/><unlocks key=""/>
        <requirements><require-building-constructed building="well"/><require-key key="k"/><require-key key=""/></requirements>
        <construction-costs><resource type="wood" amount="3.5"/><resource type="stone" amount="0"/>
            <resource type="gold_bars" amount="4"/><resource type="planks"/><resource type="stone" amount="2"/></construction-costs>
        <decay><repair-costs><resource type="stone" amount="1"/></repair-costs>
               <durability-levels><durability-level percent="25"/><durability-level/><durability-level percent="60.5"/></durability-levels>
               <lifetime minutes="1"/></decay>
        <shared-stockyard capacity="40"/>
        <resource-slots>
            <resource-slot resource="wood" stock="10" type="inout" initial-min="2" initial-max="5" regrow="0.5" name="w"/>
            <resource-slot resource="stone" stock="6" type="harvest" consumable="true" auto-respawn="true"
                           respawn-as-group="true" destruct-when-empty="true" use-global-stock="true"
                           use-shared-stockyard="true" has-transport-priority="True"/>
            <resource-slot resource="wood" stock="0" type="in"/><resource-slot resource="wood" stock="3" type="both"/>
            <resource-slot resource="nothing" stock="3" type="in"/><resource-slot stock="3" type="in"/>
        </resource-slots>
        <visitor-slots assignment="sequential">
            <visitor-slot name="bench" max-queued="3" work-time="2.5"><coordinate x="1" y="-1"/><coordinate x="2"/><coordinate x="0" y="4"/></visitor-slot>
            <visitor-slot max-queued="1"/>
        </visitor-slots>
        <units-assignable max=""/>
        <unit-classes><!-- jobs --><xml_test-unit id="one"/><unit-class class="xml_test" name="T_TWO"/></unit-classes>
    </building-class>)");
    EXPECT_EQ(made->getNameTextId(), "T_FARM");
    EXPECT_EQ(made->getInfoTextId(), "T_FARM_INFO");
    EXPECT_EQ(made->getAnalyticsKey(), "farm");
    EXPECT_EQ(made->getOutputIcon(), "icon_wheat");
    // The cast selects the overload that takes a game instance; the value must be readable without
    // a game.
    EXPECT_EQ(made->getAccommodation(static_cast<game::GameInstance*>(nullptr)), 4u);
    // "7 points" gives 7: the leading number counts and the text after it is ignored.
    EXPECT_EQ(made->getDecoration(), 7);
    // Flags add up over both blocks and a later element overrides an earlier one: walkable is
    // switched on and then off in the second block, so it is missing here. The value "yes" does
    // not switch a flag off.
    EXPECT_EQ(made->getFlags(),
              BuildingClass::Volatile | BuildingClass::ConnectsToStreets | BuildingClass::UseFieldPlacement);
    // Tags are stored in lower case, and the empty and the missing value add none.
    EXPECT_EQ(made->getTags(), (std::set<std::string>{"farm"}));
    EXPECT_EQ(made->getProperties().getString("a"), "1");
    // The second <property name="b"/> has no value and removes the 2 set before it.
    EXPECT_FALSE(made->getProperties().contains("b"));
    // (0, 0) on 3 x 2: bit 1 of the south-east mask and bit 2 of the south-west mask.
    EXPECT_EQ(made->getEntryMask(BuildingClass::EntrySouthEast), 0x2);
    // With y = 0 the bit is w - 1 - x, here 3 - 1 - 0 = 2. The entry x="1" has no y and is
    // skipped; read as y = 0 it would add bit 1 and make this 0x6.
    EXPECT_EQ(made->getEntryMask(BuildingClass::EntrySouthWest), 0x4);
    EXPECT_EQ(made->getEntryMask(BuildingClass::EntryNorthEast), 0);
    EXPECT_EQ(made->getEntryMask(BuildingClass::EntryNorthWest), 0);
    EXPECT_EQ(made->getPlacementTextId(), "T_PLACE");
    // A side takes a number or a truth word: "2" stays 2, and "true" on the north-west side
    // becomes 1.
    EXPECT_EQ(made->getSideFlag(BuildingClass::SideNorthEast), 2);
    EXPECT_EQ(made->getSideFlag(BuildingClass::SideNorthWest), 1);
    EXPECT_EQ(made->getSideMask(), (1 << 7) | (1 << 1));
    EXPECT_EQ(made->getUnlockKeys(), (std::set<std::string>{"farm_built"}));
    // A required building is turned into a key by adding "_constructed" to its id, so "well" and
    // the plain key "k" end up in one set. Empty keys are left out.
    EXPECT_EQ(made->getRequiredKeys(), (std::set<std::string>{"k", "well_constructed"}));
    const auto& costs = made->getBaseConstructionCosts();
    EXPECT_FLOAT_EQ(costs.getAmount(&game::eco::Resources::wood), 3.5f);
    EXPECT_FLOAT_EQ(costs.getAmount(&game::eco::Resources::stone), 2.0f);
    // Two of the five cost entries lead to a slot. The stone entry with amount 0 and the planks
    // without an amount do not, and the later stone entry still counts.
    EXPECT_EQ(made->getConstructionSlots().size(), 2u);
    EXPECT_FLOAT_EQ(made->getBaseRepairCosts().getAmount(&game::eco::Resources::stone), 1.0f);
    // Percentages become fractions, 25 to 0.25 and 60.5 to 0.605; the level without a percentage
    // is skipped.
    EXPECT_EQ(made->getDurabilityLevels(), (std::vector<float>{0.25f, 0.605f}));
    // The rate is the share lost per second: one minute is 60 seconds, hence 1/60.
    EXPECT_FLOAT_EQ(made->getDecayRate(), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(made->getStockyardCapacity(nullptr), 40.0f);

    const auto& slots = made->getResourceSlots();
    // Six slots are listed and two remain. Those with no stock, the unknown type "both", an
    // unknown resource or no resource at all are dropped without an error, so the indexes below
    // count kept slots.
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].flags, ResourceSlotInfo::Input | ResourceSlotInfo::Output);
    EXPECT_EQ(slots[0].capacity, 10.0f);
    EXPECT_EQ(slots[0].initialMin, 2.0f);
    EXPECT_EQ(slots[0].initialMax, 5.0f);
    EXPECT_EQ(slots[0].regrow, 0.5f);
    EXPECT_EQ(slots[0].name, "w");
    // Seven bits, for the harvest type and the six attributes written as "true". The transport
    // priority is spelled "True" and adds none, as the comparison respects case.
    EXPECT_EQ(slots[1].flags, 0x10u | 0x8 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200) << "\"True\" is not true";
    EXPECT_EQ(made->getVisitorAssignment(), 0);
    // The second visitor slot, which has neither a name nor a coordinate, is dropped.
    ASSERT_EQ(made->getVisitorSlots().size(), 1u);
    const game::map::VisitorSlotInfo& bench = *made->getVisitorSlots()[0];
    EXPECT_EQ(bench.name, "bench");
    // The slot points back at its class without owning it, so it must not be used after the class
    // is gone.
    EXPECT_EQ(bench.owner, made.get());
    EXPECT_EQ(bench.maxQueued, 3);
    EXPECT_FLOAT_EQ(bench.workTime, 2.5f);
    // Unlike entries, anchors may lie outside the 3 x 2 footprint: (1, -1) and (0, 4) are both
    // kept. The coordinate without a y is skipped.
    EXPECT_EQ(bench.anchors, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, -1}, {0, 4}}));
    ASSERT_EQ(made->getJobs().size(), 2u);
    // The id attribute becomes the job's name, whereas the name attribute of the second job
    // becomes its text key.
    EXPECT_EQ(made->getJobs()[0]->getName(), "one");
    EXPECT_EQ(made->getJobs()[1]->getTextKey(), "T_TWO");
    EXPECT_EQ(made->getJobs()[1]->getOwner(), made.get());
    EXPECT_EQ(made->getMaxWorkers(), 1) << "two jobs raise maxWorkers from 0 to 1 once";
}

TEST_F(ClassXmlFixture, EntriesStartEmptyAndSidesSetWholeMasks)
{
    auto none = parse("<building-class id='a' width='2' height='2'><entries/></building-class>");
    for (auto side : {BuildingClass::EntryNorthEast, BuildingClass::EntrySouthEast,
                      BuildingClass::EntrySouthWest, BuildingClass::EntryNorthWest}) {
        EXPECT_EQ(none->getEntryMask(side), 0);
    }
    // The height of 20 is more than the 16 bits of a mask can hold, and (5, 5) lies outside the
    // building and sets nothing.
    auto sides = parse("<building-class id='a' width='2' height='20'><entries><north-east/>"
                       "<coordinate x='1' y='0'/><coordinate x='1' y='19'/><coordinate x='5' y='5'/>"
                       "</entries></building-class>");
    // Naming a side sets its whole mask, whatever the building's size; the width of 2 would need
    // just two bits.
    EXPECT_EQ(sides->getEntryMask(BuildingClass::EntryNorthEast), 0xFFFF);
    // x = w - 1 sets bit h - 1 - y of the north-west mask; bit 19 is lost.
    EXPECT_EQ(sides->getEntryMask(BuildingClass::EntryNorthWest), 0x0001);
    // From (1, 0): y = 0 sets bit w - 1 - x = 2 - 1 - 1 = 0. The same corner also belongs to the
    // north-west side, where its bit is the lost one.
    EXPECT_EQ(sides->getEntryMask(BuildingClass::EntrySouthWest), 0x0001);
    auto all =
        parse("<building-class id='a' width='1' height='1'><entries><all/></entries></building-class>");
    EXPECT_EQ(all->getEntryMask(BuildingClass::EntryNorthWest), 0xFFFF);
    EXPECT_EQ(all->getEntryMask(BuildingClass::EntrySouthEast), 0xFFFF);
}

TEST_F(ClassXmlFixture, ALifetimeOfNoTimeGivesNoDecay)
{
    // An absent, a zero and an unreadable time all add up to 0 seconds. The rate then has to stay
    // 0, as its reciprocal would not be finite.
    for (const char* lifetime :
         {"<lifetime/>", "<lifetime seconds='0' minutes='0'/>", "<lifetime hours='x'/>"}) {
        auto made = parse(std::string("<building-class id='a' width='1' height='1'><decay>") + lifetime +
                          "</decay></building-class>");
        EXPECT_EQ(made->getDecayRate(), 0.0f) << lifetime;
    }
    auto hours = parse("<building-class id='a' width='1' height='1'><decay><lifetime seconds='30' hours='1'/>"
                       "</decay></building-class>");
    // The units are summed before the reciprocal is taken: 30 + 3600 = 3630 seconds.
    EXPECT_FLOAT_EQ(hours->getDecayRate(), 1.0f / 3630.0f);
}

TEST_F(ClassXmlFixture, TheDrawableIsTheDefinitionOfTheFileBesideTheClass)
{
    DefinitionHooks hooks;
    // The hooks are global and point to a local object, so they must be unset before this test
    // returns.
    game::map::setDrawableHooks(&hooks);
    auto made = parse(
        "<building-class id='a' width='1' height='1'><drawable file='{typeId}.json'/></building-class>");
    game::map::setDrawableHooks(nullptr);
    // The file name is expanded first, "{typeId}.json" to "a.json", and then placed in the folder
    // of the class file.
    EXPECT_EQ(hooks.paths, std::vector<std::string>{"data/buildings/a.json"});
    EXPECT_NE(made->getDrawableData(), nullptr);
    auto without =
        parse("<building-class id='a' width='1' height='1'><drawable file='a.json'/></building-class>");
    EXPECT_EQ(without->getDrawableData(), nullptr) << "no presentation, no definition";

    // A class without a definition shows the placeholder frame of its id.
    game::map::setDrawableHooks(&hooks);
    // The hooks are installed again just for the drawing, after the class was parsed without them;
    // its definition is therefore still null, which leads to the frame built from the id "a".
    std::unique_ptr<game::map::Building> building(without->createBuilding(nullptr));
    without->createDrawable(building.get());
    game::map::setDrawableHooks(nullptr);
    EXPECT_EQ(hooks.frames, std::vector<std::string>{"a_00.0.png"});
}

TEST(ClassXmlNumbers, LeadingNumbersAreConverted)
{
    // Conversion reads the longest number at the start and gives 0 when there is none. For
    // "2.5e1x" the integer stops at the point and gives 2, while the float takes the exponent and
    // gives 25. In "1e" the bare exponent is ignored. Integers beyond the range are clamped to its
    // ends, but a float that overflows, as with "1e999", gives 0. The words "nan" and "inf" are
    // not numbers here, and "0x10" ends after its first 0.
    const struct {
        const char* text;
        std::int32_t asInt;
        float asFloat;
    } cases[] = {
        {"42", 42, 42.0f},
        {"  -7abc", -7, -7.0f},
        {"+3", 3, 3.0f},
        {"", 0, 0.0f},
        {"x1", 0, 0.0f},
        {"2.5e1x", 2, 25.0f},
        {"1e", 1, 1.0f},
        {".5", 0, 0.5f},
        {"99999999999", 2147483647, 1e11f},
        {"-99999999999", -2147483647 - 1, -1e11f},
        {"1e999", 1, 0.0f},
        {"nan", 0, 0.0f},
        {"inf", 0, 0.0f},
        {"0x10", 0, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildingClassXmlParser::toInt(c.text), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(BuildingClassXmlParser::toFloat(c.text), c.asFloat) << c.text;
    }
}
