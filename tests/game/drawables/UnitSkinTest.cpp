/*
 * Covers the path from a skin's JSON text to the frame names of a unit, and the attributes that
 * feed it. UnitSkin::parse reads layers, directions and bounds; createAppearance combines a skin
 * with attributes into a key whose entries build frame names. Further tests cover the cache behind
 * UnitSkin::get and the merging, comparing and saving of attributes. Only the cache test uses
 * files, in a scratch resource root.
 */
#include "game/drawables/UnitSkin.h"
#include "game/world/UnitAttributes.h"
#include "platform/chunks/DataChunk.h"
#include "tests/game/drawables/ScratchResources.h"

#include <gtest/gtest.h>

#include <utility>

using namespace game::drawables;
using game::map::UnitAppearance;
using game::map::UnitAttributes;
using Values = UnitAttributes::Values;

namespace {

// Mixes good members with wrongly typed ones: the 3 among the hat's values, the layer "broken",
// the numeric suffix of north and the text for west. The reader has to skip these and keep the
// rest.
const char* kTownie = R"({
  "path": "townie",
  "member-separator": "_",
  "frame-suffix": ".png",
  "layers": {
    "hat": {"prefix": "hat", "default-values": ["red", 3, "blue"]},
    "body": {"default-values": "male"},
    "broken": "not an object"
  },
  "directions": {"east": {"flip": false}, "north": {"suffix": 5}, "west": "bad"},
  "bounds": {"shape": "rect", "width": 20, "height": 40}
})";

} // namespace

TEST(UnitSkinTest, ReadsTheSkinFile)
{
    std::unique_ptr<UnitSkin> skin = UnitSkin::parse(kTownie);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->path, "townie");
    EXPECT_EQ(skin->memberSeparator, "_");
    EXPECT_EQ(skin->frameSuffix, ".png");
    // Three layers are written but "broken" is no object, so two remain. The body comes first
    // although the text lists the hat before it.
    ASSERT_EQ(skin->layers.size(), 2u);
    EXPECT_EQ(skin->layers[0].name, "body");
    // A single string is read as a list of one.
    EXPECT_EQ(skin->layers[0].defaultValues, std::vector<std::string>{"male"});
    EXPECT_EQ(skin->layers[1].name, "hat");
    EXPECT_EQ(skin->layers[1].prefix, "hat");
    EXPECT_EQ(skin->layers[1].defaultValues, (std::vector<std::string>{"red", "blue"}));
    // Points into the skin's own layers, so the result is good only as long as that list is
    // unchanged.
    EXPECT_EQ(skin->findLayer("hat"), &skin->layers[1]);
    EXPECT_EQ(skin->findLayer("fur"), nullptr);
    // East keeps the western suffix and stops mirroring; wrongly typed members keep defaults.
    EXPECT_EQ(skin->directions[6].suffix, "w");
    EXPECT_FALSE(skin->directions[6].flip);
    EXPECT_EQ(skin->directions[0].suffix, "n");
    EXPECT_EQ(skin->directions[2].suffix, "w");
    EXPECT_EQ(skin->directions[5].suffix, "sw");
    EXPECT_TRUE(skin->directions[5].flip);
    EXPECT_TRUE(skin->directions[7].flip);
    ASSERT_NE(skin->bounds, nullptr);
    // The width of 20 is centred on x = 0, hence the left edge at -10.
    EXPECT_TRUE(skin->bounds->getBounds().equals(cocos2d::Rect(-10, 0, 20, 40)));

    // Text that is not JSON gives no skin at all, while valid JSON of another kind, like the array
    // below, gives a skin with defaults.
    EXPECT_EQ(UnitSkin::parse(""), nullptr);
    EXPECT_EQ(UnitSkin::parse("{ broken"), nullptr);
    std::unique_ptr<UnitSkin> plain = UnitSkin::parse("[1, 2]");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->layers.empty());
    EXPECT_EQ(plain->bounds, nullptr);
}

TEST(UnitSkinTest, AppearanceKeysAndFrameNames)
{
    std::unique_ptr<UnitSkin> skin = UnitSkin::parse(kTownie);
    UnitAttributes attributes(Values{{"body", "male"}, {"hat", "red"}});
    UnitAppearance key = skin->createAppearance(attributes);
    ASSERT_EQ(key.getEntries().size(), 2u);
    // The body has no prefix, so its entry is path and value; the hat's prefix goes between them.
    // The parts are joined with the member separator.
    EXPECT_EQ(key.getEntries()[0].value, "townie_male");
    EXPECT_EQ(key.getEntries()[1].value, "townie_hat_red");
    EXPECT_EQ(key.toString(), "townie_male_townie_hat_red");
    EXPECT_EQ(key.getEntries()[0].frameName("walk_sw", 3), "townie_male_walk_sw.3.png");
    EXPECT_EQ(key.getEntries()[0].frameBaseName("walk_sw"), "townie_male_walk_sw");
    // The empty entry gives an empty name whatever animation and frame are asked for.
    EXPECT_EQ(game::map::UnitAppearanceEntry::empty().frameName("walk", 0), "");

    // A missing or empty attribute adds nothing; one entry prints unchanged; tags follow.
    UnitAttributes bodyOnly(Values{{"body", "female"}, {"hat", ""}});
    UnitAppearance single = skin->createAppearance(bodyOnly);
    ASSERT_EQ(single.getEntries().size(), 1u);
    EXPECT_EQ(single.toString(), "townie_female");
    // Each tag adds an entry of path and tag, without a prefix and after the layers' entries.
    bodyOnly.setTags({"apron"});
    UnitAppearance tagged = skin->createAppearance(bodyOnly);
    ASSERT_EQ(tagged.getEntries().size(), 2u);
    EXPECT_EQ(tagged.getEntries()[1].value, "townie_apron");

    EXPECT_EQ(skin->createAppearance(attributes), key);
    std::unique_ptr<UnitSkin> other = UnitSkin::parse(kTownie);
    // The same text parsed twice makes two skins, and keys from different skin objects are not
    // equal even when their entries read the same.
    EXPECT_NE(other->createAppearance(attributes), key);
    EXPECT_EQ(UnitAppearance().toString(), "");
}

TEST(UnitSkinTest, ToStringCollapsesOnlyRepeatedLeads)
{
    std::unique_ptr<UnitSkin> skin = UnitSkin::parse(R"({"member-separator": "-"})");
    UnitAppearance key(skin.get());
    key.add("a");
    key.add("b");
    EXPECT_EQ(key.toString(), "a-b");
    // This entry begins with "a-b", the text joined so far, so the lead is not repeated and the
    // result is not "a-b-a-b-c".
    key.add("a-b-c");
    EXPECT_EQ(key.toString(), "a-b-c");
}

TEST(UnitSkinTest, EntriesFollowTheirKeyOnCopyAndMove)
{
    std::unique_ptr<UnitSkin> skin = UnitSkin::parse(kTownie);
    UnitAppearance key = skin->createAppearance(UnitAttributes(Values{{"body", "male"}}));
    UnitAppearance copy(key);
    // An entry points back at the appearance that holds it. Copies and moves have to reset that
    // pointer, since a plain member copy would leave it on the source object.
    EXPECT_EQ(copy.getEntries()[0].owner, &copy);
    UnitAppearance moved(std::move(copy));
    EXPECT_EQ(moved.getEntries()[0].owner, &moved);
    UnitAppearance assigned;
    assigned = moved;
    EXPECT_EQ(assigned.getEntries()[0].owner, &assigned);
    UnitAppearance moveAssigned;
    moveAssigned = std::move(assigned);
    EXPECT_EQ(moveAssigned.getEntries()[0].owner, &moveAssigned);
    // Building a name after two moves and a copy shows that the entry still reaches the skin's
    // separator and suffix.
    EXPECT_EQ(moveAssigned.getEntries()[0].frameName("idle", 0), "townie_male_idle.0.png");
    EXPECT_EQ(moveAssigned, key);
}

TEST(UnitSkinTest, CacheKeepsSkinsAndFailures)
{
    drawabletest::ScratchResources resources;
    // The file names must not have been asked for earlier in the same process, or the cached
    // answer would be used instead of these files.
    resources.write("data/units/skins/test_cached.json", kTownie);
    UnitSkin* skin = UnitSkin::get("data/units/skins/test_cached.json");
    ASSERT_NE(skin, nullptr);
    // The same pointer comes back, so the file was not parsed into a second skin.
    EXPECT_EQ(UnitSkin::get("data/units/skins/test_cached.json"), skin);

    EXPECT_EQ(UnitSkin::get("data/units/skins/test_missing.json"), nullptr);
    // Written later, the file is still not read: the failure stays cached.
    resources.write("data/units/skins/test_missing.json", kTownie);
    EXPECT_EQ(UnitSkin::get("data/units/skins/test_missing.json"), nullptr);

    resources.write("data/units/skins/test_bad.json", "{\"path\": ");
    EXPECT_EQ(UnitSkin::get("data/units/skins/test_bad.json"), nullptr);
}

TEST(UnitAttributesTest, MergeContainsAndEquality)
{
    UnitAttributes a(Values{{"body", "male"}, {"hat", "red"}});
    a.setTags({"x"});
    UnitAttributes b(Values{{"hat", "blue"}, {"fur", "brown"}});
    b.setTags({"y"});
    UnitAttributes merged = a;
    // On a shared key the argument wins, so the hat turns blue; body stays and fur is added. Tags
    // are replaced as a whole, not joined.
    merged.merge(b);
    EXPECT_EQ(merged.get("body"), "male");
    EXPECT_EQ(merged.get("hat"), "blue");
    EXPECT_EQ(merged.getTags(), std::vector<std::string>{"y"});
    EXPECT_TRUE(merged.contains(b));
    // The merged hat is blue where a has red, so a is no longer contained.
    EXPECT_FALSE(merged.contains(a));
    EXPECT_FALSE(merged.get("none").has_value());
    EXPECT_NE(a, b);
    EXPECT_EQ(UnitAttributes("body", "x"), UnitAttributes(Values{{"body", "x"}}));
}

TEST(UnitAttributesTest, SaveFormRoundTripAndDamagedCounts)
{
    UnitAttributes a(Values{{"body", "male"}, {"hat", "red"}});
    a.setTags({"apron", "boots"});
    game::DataChunk chunk;
    a.write(chunk);
    // Starts with a value of its own to show that read replaces the content and does not add to
    // it.
    UnitAttributes read(Values{{"stale", "value"}});
    read.read(chunk);
    EXPECT_EQ(read, a);

    // Counts far beyond the payload stop at its end.
    game::DataChunk damaged;
    // The count promises over four billion pairs but only one follows. Reading has to end with the
    // data, keep that pair and leave the tags empty.
    damaged.write32(std::uint32_t(0xFFFFFFFF));
    damaged.writeString("body");
    damaged.writeString("male");
    UnitAttributes partial;
    partial.read(damaged);
    EXPECT_EQ(partial.get("body"), "male");
    EXPECT_TRUE(partial.getTags().empty());

    // A key stored twice keeps its first value.
    game::DataChunk twice;
    twice.write32(std::uint32_t(2));
    for (const char* value : {"first", "second"}) {
        twice.writeString("body");
        twice.writeString(value);
    }
    // No tags follow the two pairs.
    twice.write32(std::uint32_t(0));
    UnitAttributes first;
    first.read(twice);
    EXPECT_EQ(first.get("body"), "first");
}
