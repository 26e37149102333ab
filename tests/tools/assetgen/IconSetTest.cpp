// The Game Icons set: loading the npm package's icons.json, its errors, rendering, and the ids of
// the icon table and of the information symbols all present in the pinned package.
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/InfoSymbols.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Counts pixels that are at least half opaque. Each pixel takes four bytes with alpha last, so the
// loop starts at index 3 and steps by 4; a 32 by 32 raster gives at most 1024.
int opaquePixels(const assetgen::Raster& r)
{
    int n = 0;
    for (size_t i = 3; i < r.pixels.size(); i += 4) {
        n += r.pixels[i] >= 128 ? 1 : 0;
    }
    return n;
}

// "box" has no body of its own, only a parent. "broken" is valid JSON around markup whose closing
// tag matches no opening one, so its fault lies in the SVG and not in the set.
const char* const kSmallSet = R"({"prefix":"game-icons","width":512,"height":512,
  "icons":{"square":{"body":"<path fill=\"currentColor\" d=\"M64 64h384v384H64z\"/>"},
           "broken":{"body":"<path fill=\"currentColor\" d=\"M64 64h384v384H64z\"></notsvg>"}},
  "aliases":{"box":{"parent":"square"}}})";

TEST(IconSet, MissingDataNamesTheCommandThatFetchesIt)
{
    assetgen::IconSet set;
    std::string error;
    EXPECT_FALSE(set.load("/nonexistent/deps/game-icons/icons.json", error));
    EXPECT_NE(error.find("tools/install-deps.sh"), std::string::npos) << error;
    EXPECT_NE(error.find("@iconify-json/game-icons@"), std::string::npos) << error;
    EXPECT_FALSE(set.loaded());
}

TEST(IconSet, RejectsWhatIsNotAnIconSet)
{
    // The texts fail at different depths: broken JSON, a missing or mistyped "icons", then single
    // members. In the list and alias cases icon "a" is well formed, so one misshapen member is
    // enough to refuse the whole set.
    const std::pair<const char*, const char*> cases[] = {
        {"not JSON", "{\"icons\": "},
        {"no icons object", "{\"prefix\": \"x\"}"},
        {"icons not an object", "{\"icons\": [1, 2]}"},
        {"no icon with a body", "{\"icons\": {\"a\": {\"width\": 3}}}"},
        {"empty", ""},
        // Members of the wrong shape, which jsoncpp cannot be asked about.
        {"an icon that is a string", "{\"icons\": {\"\": \"\"}}"},
        {"an icon that is a list", "{\"icons\": {\"a\": {\"body\": \"<g/>\"}, \"b\": [1]}}"},
        {"an alias that is a string",
         "{\"icons\": {\"a\": {\"body\": \"<g/>\"}}, \"aliases\": {\"b\": \"a\"}}"},
    };
    for (const auto& [what, text] : cases) {
        assetgen::IconSet set;
        // A fresh string for each case, so a message left by an earlier one cannot satisfy the
        // check below.
        std::string error;
        EXPECT_FALSE(set.loadText(text, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

TEST(IconSet, RendersIconsAndAliasesAndReportsUnknownOrBrokenOnes)
{
    assetgen::IconSet set;
    std::string error;
    // Loading must succeed despite "broken": bad markup is reported when that icon is rendered.
    ASSERT_TRUE(set.loadText(kSmallSet, error)) << error;
    EXPECT_TRUE(set.has("square"));
    EXPECT_TRUE(set.has("box"));
    EXPECT_FALSE(set.has("circle"));

    assetgen::Raster square;
    // Drawing through the alias also covers the parent lookup. At 32 pixels the 512 unit box
    // shrinks 16 times, so the path runs from 4 to 28 on both axes: (16, 16) is inside and (1, 1)
    // outside.
    ASSERT_TRUE(set.render("box", 32, assetgen::rgba(200, 40, 40), square, error)) << error;
    ASSERT_EQ(square.width, 32);
    // The path covers 3/4 of each side: the middle is the icon's colour, the corner is empty.
    EXPECT_EQ(square.get(16, 16), assetgen::rgba(200, 40, 40));
    EXPECT_EQ(square.get(1, 1) & 0xFF, 0u);

    assetgen::Raster none;
    EXPECT_FALSE(set.render("circle", 32, assetgen::rgba(0, 0, 0), none, error));
    EXPECT_NE(error.find("\"circle\" is not in the Game Icons set"), std::string::npos) << error;
    // Only the result is checked, since error may still hold the text from "circle".
    EXPECT_FALSE(set.render("broken", 32, assetgen::rgba(0, 0, 0), none, error));
}

TEST(IconSet, EveryTableIconIsInThePinnedPackageAndDrawsOnItsBadge)
{
    assetgen::IconSet& set = assetgen::gameIcons();
    std::string error;
    // The painting calls below take no set as an argument, so the shared one is loaded first, and
    // a failure ends the test here.
    ASSERT_TRUE(set.load(VH_GAME_ICONS_JSON, error)) << error;
    EXPECT_GT(set.size(), 4000u);
    for (const assetgen::IconEntry& entry : assetgen::iconTable()) {
        if (entry.icon) {
            EXPECT_TRUE(set.has(entry.icon)) << entry.key << " -> " << entry.icon;
        }
    }
    for (const assetgen::InfoSymbol& symbol : assetgen::infoSymbols()) {
        std::string reason;
        EXPECT_NE(assetgen::drawableInfoSymbol(symbol.name, reason), nullptr) << reason;
        // Comparing the two null tests works as an exclusive or: a symbol with both an icon and a
        // drawing fails, and so does one with neither.
        EXPECT_NE(symbol.icon == nullptr, symbol.draw == nullptr) << symbol.name << ": an icon or a drawing";
    }
    std::string reason;
    EXPECT_EQ(assetgen::drawableInfoSymbol("info_icon_unknown.png", reason), nullptr);
    EXPECT_NE(reason.find("info_icon_unknown.png"), std::string::npos) << reason;
    // The same key twice gives the same pixels; different goods differ; keys not in the table and
    // keys without an icon get a badge drawn with Cairo.
    const assetgen::Raster bread = assetgen::paintGoodsIcon("res_bread.png", 32, 32);
    // The key works with or without its ".png" ending.
    EXPECT_EQ(bread.pixels, assetgen::paintGoodsIcon("res_bread", 32, 32).pixels);
    EXPECT_NE(bread.pixels, assetgen::paintGoodsIcon("res_fish", 32, 32).pixels);
    EXPECT_GT(opaquePixels(assetgen::paintGoodsIcon("res_none", 32, 32)), 100);
    EXPECT_GT(opaquePixels(assetgen::paintGoodsIcon("res_unknown_goods", 32, 32)), 100);
    EXPECT_EQ(assetgen::findIconEntry("res_unknown_goods"), nullptr);
}

TEST(IconSet, TableKeysAreUnique)
{
    std::set<std::string> keys;
    for (const assetgen::IconEntry& entry : assetgen::iconTable()) {
        // The set holds std::string, so keys are compared by their text and not by pointer; second
        // is false when the key was already there.
        EXPECT_TRUE(keys.insert(entry.key).second) << entry.key;
    }
}

} // namespace
