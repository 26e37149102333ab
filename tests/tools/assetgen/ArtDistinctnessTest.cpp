// A player tells buildings and townsfolk apart by colour and shape: no two building classes at
// level 1, and no two jobs' unit skins, may share both the dominant colour and the silhouette. The
// sandbox's bandit question shows a raid, not a badge that reads as the popup's close button.
#include "tools/assetgen/BuildingArt.h"
#include "tools/assetgen/FigureArt.h"
#include "tools/assetgen/HelpPageArt.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;

constexpr int kMask = 24;

// The most frequent colour of the opaque pixels, each channel cut to three bits.
uint32_t dominantColour(const Raster& r)
{
    std::map<uint32_t, int> counts;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const uint32_t c = r.get(x, y);
            if ((c & 0xFF) < 128) {
                continue;
            }
            ++counts[(c >> 29) << 6 | ((c >> 21) & 7) << 3 | ((c >> 13) & 7)];
        }
    }
    uint32_t best = 0;
    int bestCount = -1;
    for (const auto& [colour, count] : counts) {
        if (count > bestCount) {
            best = colour;
            bestCount = count;
        }
    }
    return best;
}

// The alpha mask scaled down to kMask x kMask cells, a cell set when half its pixels are opaque.
std::vector<bool> silhouette(const Raster& r)
{
    std::vector<bool> mask(kMask * kMask);
    for (int cy = 0; cy < kMask; ++cy) {
        for (int cx = 0; cx < kMask; ++cx) {
            int opaque = 0;
            int total = 0;
            for (int y = cy * r.height / kMask; y < (cy + 1) * r.height / kMask; ++y) {
                for (int x = cx * r.width / kMask; x < (cx + 1) * r.width / kMask; ++x) {
                    opaque += (r.get(x, y) & 0xFF) >= 128 ? 1 : 0;
                    ++total;
                }
            }
            mask[size_t(cy * kMask + cx)] = total > 0 && opaque * 2 >= total;
        }
    }
    return mask;
}

double maskDifference(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        differ += a[i] != b[i] ? 1 : 0;
    }
    return double(differ) / double(a.size());
}

struct Drawn {
    std::string id;
    Raster picture;
};

// Every pair either differs in dominant colour or in at least 10 % of its silhouette.
void expectDistinct(const std::vector<Drawn>& drawn)
{
    for (size_t i = 0; i < drawn.size(); ++i) {
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const bool sameColour = dominantColour(drawn[i].picture) == dominantColour(drawn[j].picture);
            const double shape = maskDifference(silhouette(drawn[i].picture), silhouette(drawn[j].picture));
            EXPECT_FALSE(sameColour && shape < 0.1)
                << drawn[i].id << " and " << drawn[j].id << " share their dominant colour ("
                << dominantColour(drawn[i].picture) << ") and differ in only " << shape * 100
                << " % of their silhouette";
        }
    }
}

TEST(ArtDistinctness, BuildingClassesAtLevelOneDifferInColourOrSilhouette)
{
    std::vector<Drawn> drawn;
    for (const assetgen::BuildingLook& look : assetgen::buildingLooks()) {
        drawn.push_back({look.id, assetgen::paintBuilding(look, 96, 96)});
        EXPECT_GT(dominantColour(drawn.back().picture) + 1, 0u);
    }
    ASSERT_GE(drawn.size(), 40u);
    expectDistinct(drawn);
}

TEST(ArtDistinctness, UnitSkinsOfDifferentJobsDifferInColourOrSilhouette)
{
    // The jobs' clothing colours of the unit sheet.
    const std::pair<const char*, uint32_t> jobs[] = {
        {"townie", assetgen::rgba(40, 60, 50)},        {"craftsman", assetgen::rgba(93, 157, 81)},
        {"farmer", assetgen::rgba(146, 74, 112)},      {"monk", assetgen::rgba(199, 171, 143)},
        {"miller", assetgen::rgba(52, 88, 174)},       {"juicer", assetgen::rgba(105, 185, 205)},
        {"lumberjack", assetgen::rgba(158, 102, 236)}, {"sheriff", assetgen::rgba(211, 199, 77)},
        {"soldier", assetgen::rgba(64, 116, 108)},     {"interceptor", assetgen::rgba(117, 213, 139)},
        {"hunter", assetgen::rgba(170, 130, 170)},     {"bandit", assetgen::rgba(223, 227, 201)},
    };
    for (const char* animation : {"walk", "work"}) {
        std::vector<Drawn> drawn;
        for (const auto& [job, colour] : jobs) {
            // Drawn large enough that the mask's cells see the figure's parts.
            drawn.push_back({std::string(job) + " " + animation,
                             assetgen::paintTownieBody(job, colour, animation, "sw", 1, 24, 48)});
        }
        expectDistinct(drawn);
    }
}

TEST(ArtDistinctness, AnimalsAndPetsHaveTheirOwnSilhouettes)
{
    const Raster deer = assetgen::paintAnimal("deer", assetgen::rgba(170, 110, 60), "walk", 0, false);
    const Raster bunny = assetgen::paintAnimal("bunny", assetgen::rgba(170, 110, 60), "walk", 0, false);
    EXPECT_GE(maskDifference(silhouette(deer), silhouette(bunny)), 0.1);
    const Raster dog = assetgen::paintPet("dog", assetgen::rgba(120, 120, 120), "idle", 0, false);
    const Raster cat = assetgen::paintPet("cat", assetgen::rgba(120, 120, 120), "idle", 0, false);
    EXPECT_GE(maskDifference(silhouette(dog), silhouette(cat)), 0.05);
}

TEST(ArtDistinctness, HigherLevelsAreBiggerAndTheStagesDifferFromTheBuiltPicture)
{
    auto opaque = [](const Raster& r) {
        int n = 0;
        for (size_t i = 3; i < r.pixels.size(); i += 4) {
            n += r.pixels[i] >= 128 ? 1 : 0;
        }
        return n;
    };
    for (const char* id : {"bakery", "residence_01", "tradeguild"}) {
        const assetgen::BuildingLook& look = *assetgen::findBuildingLook(id);
        assetgen::BuildingPose level3;
        level3.level = 3;
        const Raster one = assetgen::paintBuilding(look, 96, 110);
        EXPECT_GT(opaque(assetgen::paintBuilding(look, 96, 110, level3)), opaque(one) * 11 / 10) << id;
        for (assetgen::BuildStage stage :
             {assetgen::BuildStage::Construction, assetgen::BuildStage::Ruin, assetgen::BuildStage::Burnt}) {
            assetgen::BuildingPose pose;
            pose.stage = stage;
            pose.progress = 0.5;
            EXPECT_NE(assetgen::paintBuilding(look, 96, 110, pose).pixels, one.pixels) << id;
        }
    }
}

TEST(ArtDistinctness, DrawingIsDeterministic)
{
    const assetgen::BuildingLook& look = *assetgen::findBuildingLook("windmill");
    EXPECT_EQ(assetgen::paintBuilding(look, 80, 90).pixels, assetgen::paintBuilding(look, 80, 90).pixels);
    EXPECT_EQ(assetgen::paintTownieBody("farmer", 0x925070FFu, "walk", "w", 3).pixels,
              assetgen::paintTownieBody("farmer", 0x925070FFu, "walk", "w", 3).pixels);
}

// A picture of the town, opaque to its edges and wider than tall, with the flames' orange and the
// bandits' dark clothes in it; a red disc with a white cross would read as the close button at the
// popup's corner.
TEST(ArtDistinctness, TheBanditQuestionsPictureShowsARaidAndNoRedBadge)
{
    const Raster hint = assetgen::help::paintBanditAttackHint(200, 120);
    ASSERT_GT(hint.width, hint.height);
    int opaque = 0;
    int red = 0;
    int flame = 0;
    int dark = 0;
    for (int y = 0; y < hint.height; ++y) {
        for (int x = 0; x < hint.width; ++x) {
            const uint32_t c = hint.get(x, y);
            const int r = int(c >> 24);
            const int g = int((c >> 16) & 0xFF);
            const int b = int((c >> 8) & 0xFF);
            opaque += (c & 0xFF) >= 250 ? 1 : 0;
            red += (r > 170 && g < 80 && b < 80) ? 1 : 0;
            flame += (r > 220 && g > 80 && g < 200 && b < 80) ? 1 : 0;
            dark += (r < 80 && g < 70 && b < 60) ? 1 : 0;
        }
    }
    const int total = hint.width * hint.height;
    EXPECT_EQ(opaque, total) << "not a picture to its edges";
    EXPECT_LT(red, total / 10) << "mostly red, as the close button";
    EXPECT_GT(flame, total / 200) << "no flames";
    EXPECT_GT(dark, total / 200) << "no bandits";
}

TEST(ArtDistinctness, LooksAreFoundByTheLongestIdPrefix)
{
    ASSERT_NE(assetgen::findBuildingLook("residence_01_decay_00"), nullptr);
    EXPECT_EQ(assetgen::findBuildingLook("residence_01_decay_00")->id, "residence_01");
    EXPECT_EQ(assetgen::findBuildingLook("mine_l_00")->id, "mine");
    EXPECT_EQ(assetgen::findBuildingLook("bakery")->id, "bakery");
    EXPECT_EQ(assetgen::findBuildingLook("bakeryx"), nullptr);
    EXPECT_EQ(assetgen::findBuildingLook("unknown_class"), nullptr);
}

} // namespace
