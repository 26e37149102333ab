/*
 * Pins down the fixed resource table, its text keys and groups, and the amount lists built on it.
 * Resources are shared static objects that are compared by address, and their byte index is what
 * the saved lists store, so a changed index would break existing data. The list tests follow an
 * amount from adding and merging through saving, loading and XML. Loading is all or nothing: a
 * refused payload leaves the list as it was.
 */
#include "game/eco/Resource.h"
#include "game/eco/ResourceAmountProperty.h"
#include "game/eco/ResourceList.h"

#include "framework/l10n/Localization.h"
#include "platform/chunks/DataChunk.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using game::eco::Resource;
using game::eco::ResourceAmount;
using game::eco::ResourceGroup;
using game::eco::ResourceList;
using game::eco::Resources;

// Gives the saved payload as a string so that a test can compare it byte for byte.
std::string bytesOf(const ResourceList& list)
{
    game::DataChunk chunk(game::DataChunk::KindData, 0, 1, 0);
    list.save(chunk);
    return chunk.getData();
}

TEST(Resource, TableFixesIndexesSortKeysAndOrder)
{
    struct Row {
        const char* id;
        int index;
        int sortKey;
    };
    // Rows are in ascending index order, which must also be the order of the full resource list,
    // as the loop walks both together. Indexes have gaps and stay within one byte. Sort keys
    // follow their own order and are not unique: the first three rows share 0.
    const Row rows[] = {
        {"none", 0, 0x0000},      {"prestige", 1, 0x0000},  {"coins", 2, 0x0000},     {"gold", 3, 0x0502},
        {"wood", 20, 0x0101},     {"planks", 21, 0x0102},   {"stone", 22, 0x0103},    {"iron", 23, 0x0501},
        {"tools", 24, 0x0104},    {"fabric", 25, 0x0702},   {"ore", 26, 0x0403},      {"coal", 27, 0x0402},
        {"nuggets", 28, 0x0404},  {"water", 50, 0x0201},    {"corn", 51, 0x0304},     {"flour", 52, 0x0401},
        {"bread", 53, 0x0203},    {"fish", 54, 0x0202},     {"wool", 100, 0x0701},    {"grapes", 101, 0x0302},
        {"juice", 102, 0x0801},   {"cloths", 103, 0x0703},  {"jewelry", 104, 0x0704}, {"meat", 150, 0x0204},
        {"herbs", 160, 0x0301},   {"sausage", 170, 0x0604}, {"skins", 171, 0x0602},   {"armor", 172, 0x0504},
        {"weapons", 173, 0x0503}, {"leather", 174, 0x0603}, {"hops", 175, 0x0303},    {"brew", 176, 0x0802},
        {"pig", 177, 0x0601},
    };
    const auto& all = Resource::getAll();
    // Must be fatal, because the loop advances the iterator once per row without checking for the
    // end.
    ASSERT_EQ(all.size(), std::size(rows));
    auto it = all.begin();
    for (const Row& row : rows) {
        const Resource* resource = *it++;
        EXPECT_EQ(resource->getId(), row.id);
        EXPECT_EQ(resource->getIndex(), row.index) << row.id;
        EXPECT_EQ(resource->getSortKey(), row.sortKey) << row.id;
        EXPECT_EQ(Resource::findByName(row.id), resource);
        EXPECT_EQ(Resource::findByIndex(static_cast<std::uint8_t>(row.index)), resource);
    }
    EXPECT_EQ(Resource::findByName("ale"), nullptr);
    // Index 4 lies in the gap between gold at 3 and wood at 20, so a lookup has to give null there
    // and not a neighbour.
    EXPECT_EQ(Resource::findByIndex(4), nullptr);
    EXPECT_EQ(&Resources::pig, Resource::findByIndex(177));
}

TEST(Resource, TextAndIconKeys)
{
    // The texts are global state shared with other tests, so they are cleared here and again at
    // the end.
    qvutil::Localization::clear();
    // Without a text the key itself is returned. The harvest text falls back to the name, so it
    // shows the name's key here, then the name once that is known, and its own text only after the
    // harvest key is added.
    EXPECT_EQ(Resources::wood.getName(), "T_GAME_RESSOURCE_WOOD");
    EXPECT_EQ(Resources::wood.getHarvestText(), "T_GAME_RESSOURCE_WOOD");
    EXPECT_EQ(Resources::wood.getIconFile(), "res_wood.png");
    EXPECT_EQ(game::eco::ResourceGroups::luxury.getDisplayName(), "T_GAME_RESOURCE_GROUP_LUXURY_RESOURCES");

    qvutil::Localization::addText("T_GAME_RESSOURCE_WOOD", "Wood");
    EXPECT_EQ(Resources::wood.getName(), "Wood");
    EXPECT_EQ(Resources::wood.getHarvestText(), "Wood");
    qvutil::Localization::addText("T_GAME_HARVEST_WOOD", "Fell trees");
    EXPECT_EQ(Resources::wood.getHarvestText(), "Fell trees");
    qvutil::Localization::clear();
}

TEST(ResourceGroup, SixGroupsWithTheirMembersInOrder)
{
    const auto& groups = ResourceGroup::getAll();
    ASSERT_EQ(groups.size(), 6u);
    // Groups and members are joined into one string, so a single comparison covers ids, membership
    // and order. Each member ends with a comma and each group with a space, which explains the
    // trailing separators in the expected text.
    std::string text;
    for (const ResourceGroup* group : groups) {
        text += group->getId() + ":";
        for (const Resource* member : group->getMembers()) {
            text += member->getId() + ",";
        }
        text += " ";
    }
    // Groups may overlap: sausage and brew appear both as growable products and as military goods,
    // so a resource cannot be mapped to one single group.
    EXPECT_EQ(text, "food_resources:bread,fish,meat, building_resources:wood,planks,stone,tools, "
                    "growables_resources:corn,hops,grapes,herbs, "
                    "growables_product_resources:flour,bread,juice,brew,sausage, "
                    "military_resources:sausage,armor,weapons,brew, luxury_resources:jewelry,cloths, ");
    EXPECT_EQ(ResourceGroup::find("luxury_resources"), &game::eco::ResourceGroups::luxury);
}

TEST(ResourceGroup, RepeatedAndUnknownIdsAreListedOnceOrNotAtAll)
{
    // The second wood is ignored and the first keeps its place; ale names no resource and is left
    // out rather than stored as null.
    ResourceGroup group("test_group", {"wood", "stone", "wood", "ale"});
    ASSERT_EQ(group.getMembers().size(), 2u);
    EXPECT_EQ(group.getMembers()[0], &Resources::wood);
    EXPECT_EQ(group.getMembers()[1], &Resources::stone);
}

TEST(ResourceList, AddMergesKeepsOrderAndDropsZeroSums)
{
    ResourceList list;
    // An entry with amount zero is not stored, whether it is added as zero or reaches zero by a
    // later sum.
    list.add(&Resources::wood, 0.0f);
    EXPECT_TRUE(list.empty());
    list.add(&Resources::wood, 2.0f);
    list.add(&Resources::wood, -2.0f);
    EXPECT_TRUE(list.empty());

    list.add(&Resources::stone, 1.0f);
    list.add(&Resources::wood, 1.0f);
    // Merges into the existing stone entry, which stays in front of wood: 1 + 1 = 2.
    list.add(&Resources::stone, 1.0f);
    EXPECT_EQ(list, (ResourceList{{&Resources::stone, 2.0f}, {&Resources::wood, 1.0f}}));

    list.add(&Resources::tools, 3.0f);
    // Wood drops to 0 and its entry goes away from the middle, while stone and tools keep their
    // relative order.
    list.add(&Resources::wood, -1.0f);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.getEntries()[0].resource, &Resources::stone);
    EXPECT_EQ(list.getEntries()[1].resource, &Resources::tools);
    EXPECT_EQ(list.getAmount(&Resources::tools), 3.0f);
    EXPECT_EQ(list.getAmount(&Resources::wood), 0.0f);
}

TEST(ResourceList, SaveFormAndRoundTrip)
{
    // One count byte, then per entry an index byte and a little-endian float: 0x14 is wood's index
    // 20, and 2.5 is 0x40200000. The length is passed explicitly because the zero bytes would
    // otherwise end the string early.
    EXPECT_EQ(bytesOf(ResourceList{{&Resources::wood, 2.5f}}), std::string("\x01\x14\x00\x00\x20\x40", 6));

    const ResourceList list{{&Resources::pig, -1.5f}, {&Resources::coins, 300.0f}};
    game::DataChunk chunk(game::DataChunk::KindData, 0, 1, 0);
    list.save(chunk);
    // Starts with an entry of its own to show that loading replaces the contents. Negative amounts
    // survive the trip too.
    ResourceList loaded{{&Resources::wood, 1.0f}};
    ASSERT_TRUE(loaded.load(chunk));
    EXPECT_EQ(loaded, list);
}

TEST(ResourceList, LoadKeepsUnknownIndexesAsNullAndRefusesShortPayloads)
{
    game::DataChunk unknown(game::DataChunk::KindData, 0, 1, 0);
    unknown.write8(std::uint8_t(1));
    // Index 4 names no resource. The entry is kept with a null pointer, so code that walks a
    // loaded list has to be ready for null.
    unknown.write8(std::uint8_t(4));
    unknown.write32(1.0f);
    ResourceList list;
    ASSERT_TRUE(list.load(unknown));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.getEntries()[0].resource, nullptr);

    // A count of 200 records with the bytes of one.
    game::DataChunk inflated(game::DataChunk::KindData, 0, 1, 0);
    // 200 records of 5 bytes would need 1000 bytes, but only 5 follow the count.
    inflated.write8(std::uint8_t(200));
    inflated.write8(std::uint8_t(20));
    inflated.write32(1.0f);
    EXPECT_FALSE(list.load(inflated));
    EXPECT_EQ(list.size(), 1u) << "a refused payload changes nothing";
    EXPECT_TRUE(inflated.getPayload().fail()) << "the records after the count cannot be read in step";

    game::DataChunk empty(game::DataChunk::KindData, 0, 1, 0);
    // Even the count byte is absent here, which is refused as well.
    EXPECT_FALSE(list.load(empty));
    EXPECT_EQ(list.size(), 1u);
}

TEST(ResourceList, AnAmountThatIsNoSavedNumberRefusesTheWholeListAndChangesNothing)
{
    // Values that are not finite are refused, and so are finite ones of too large a size in either
    // direction.
    const float refused[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             2.0e9f, -2.0e9f};
    for (const float amount : refused) {
        // A good entry first, then the bad amount.
        game::DataChunk chunk(game::DataChunk::KindData, 0, 1, 0);
        // The stone entry is valid and comes first, so a loader that filled the list while reading
        // would leave stone behind when it reaches the bad amount.
        chunk.write8(std::uint8_t(2));
        chunk.write8(Resources::stone.getIndex());
        chunk.write32(4.0f);
        chunk.write8(Resources::wood.getIndex());
        chunk.write32(amount);
        const ResourceList kept{{&Resources::tools, 3.0f}};
        ResourceList list = kept;
        EXPECT_FALSE(list.load(chunk)) << amount;
        EXPECT_EQ(list, kept) << amount;
    }
}

TEST(ResourceList, FromXmlReadsResourceChildrenOnly)
{
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse("<costs>"
                             "<resource type='wood' amount='2.5'/>"
                             "<resource type='stone' amount='1'/>"
                             "<resource type='wood' amount='0.5'/>"
                             "<resource type='ale' amount='3'/>"
                             "<resource type='tools'/>"
                             "<resource type='iron' amount='0'/>"
                             "<note type='coins' amount='9'/>"
                             "</costs>"),
              tinyxml2::XML_SUCCESS);
    // The two wood elements merge to 2.5 + 0.5 = 3. The unknown ale, the tools without an amount
    // and the zero iron leave no entry, and the note is skipped because of its element name.
    const ResourceList list = ResourceList::fromXml(document.RootElement());
    EXPECT_EQ(list, (ResourceList{{&Resources::wood, 3.0f}, {&Resources::stone, 1.0f}}));

    // The last resource element is iron with amount 0. A single amount keeps its resource even at
    // zero, although the list above drops it. A null element gives the default amount.
    const ResourceAmount missing =
        ResourceAmount::fromXml(document.RootElement()->LastChildElement("resource"));
    EXPECT_EQ(missing.resource, &Resources::iron);
    EXPECT_EQ(ResourceAmount::fromXml(nullptr), ResourceAmount());
}

TEST(ResourceAmountProperty, ChangesAreReportedOnlyWhenTheValueDiffers)
{
    struct Counting : game::widgets::IResourceAmountProperty {
        void onChanged() override { ++changes; }
        int changes = 0;
    } property;
    property.setResourceAmount(&Resources::wood, 1.0f);
    property.setResourceAmount(&Resources::wood, 1.0f);
    EXPECT_EQ(property.changes, 1);
    property.setResourceAmount(&Resources::stone, 1.0f);
    // NaN never equals itself, so setting it twice reports twice: one change for wood, one for
    // stone and two for NaN make 4.
    property.setResourceAmount(&Resources::stone, NAN);
    property.setResourceAmount(&Resources::stone, NAN);
    EXPECT_EQ(property.changes, 4);
}

} // namespace
