// The encyclopedia's pictures "images/helppage/*.png", each composed from the map's own painters
// (HelpPageArt.h) so that it shows the game as the player sees it: the castle, a warehouse on a
// street, a burning house, the build menu over the town. Every picture has its own composition;
// the ground's texture is seeded by the picture's name besides.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/HelpPageArt.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace assetgen;
using namespace assetgen::help;

using Recipe = void (*)(Canvas& c, uint32_t seed);

// Clothing colours for person(), shared by many pictures so that the townsfolk look alike from one
// to the next.
const uint32_t Worker = rgba(120, 90, 60);
const uint32_t Blue = rgba(70, 110, 170);
const uint32_t Red = rgba(170, 60, 50);
const uint32_t Green = rgba(80, 150, 70);
// Edge colours for the notification strips, from the most to the least pressing.
const uint32_t Urgent = rgba(220, 60, 50);
const uint32_t Soon = rgba(230, 190, 60);
const uint32_t Info = rgba(90, 140, 220);

// Fields of the pose that are not set here keep BuildingPose's own defaults.
BuildingPose poseOf(int level, BuildStage stage = BuildStage::Built, double progress = 1.0)
{
    BuildingPose pose;
    pose.level = level;
    pose.stage = stage;
    pose.progress = progress;
    return pose;
}

// A street from the left edge along the picture's lower third.
GroundFn streetRow(double y)
{
    // The half-width of 14 is tested at tile corners, whose y is a multiple of 16: a street at y
    // 150 takes the corner rows 144 and 160, while one at y 160 takes row 160 alone and comes out
    // narrower.
    return [y](double x, double yy) { return std::abs(yy - y) < 14.0 ? 's' : 'g'; };
}

// `width` is half the river's breadth, measured along x. The middle shifts half a pixel right per
// pixel down and passes x0 at y 100: for x0 200 and width 45 the water runs from 155 to 245 there.
GroundFn riverAt(double x0, double width, char water)
{
    // Captured by value, since the returned function is called after the parameters are gone.
    return [x0, width, water](double x, double y) {
        return std::abs(x - x0 - (y - 100) * 0.5) < width ? water : 'g';
    };
}

// Backdrop shared by the build menu, quick menu, notification, town level, research popup and
// season clock pictures; moving a building here moves it in all of them.
void town(Canvas& c, uint32_t seed, bool winter = false)
{
    grass(c, seed, winter);
    building(c, "residence_00", 70, 110, 100, 100, poseOf(1));
    building(c, "residence_01", 330, 120, 100, 100, poseOf(2));
    building(c, "bakery", 200, 190, 104, 110, poseOf(1));
}

void buildMenu(Canvas& c, double x, double y, int focused)
{
    panel(c, x, y, 200, 120);
    // The keys are in the reading order of the grid, and `focused` counts in the same order; a
    // value outside 0 to 7 highlights no button.
    const char* icons[] = {
        "hud_wood",  "res_bread",  "res_tools",         "wish_religion", "modifier_icon_military_overview",
        "res_coins", "wish_water", "modifier_icon_deco"};
    for (int i = 0; i < 8; ++i) {
        // Four buttons to a row, 46 apart, and rows 50 apart: the last button ends at x + 190, y +
        // 104, inside the 200 x 120 panel.
        const double bx = x + 12 + (i % 4) * 46;
        const double by = y + 14 + (i / 4) * 50;
        button(c, bx, by, 40, 40, i == focused);
        icon(c, icons[i], bx + 20, by + 20, 30);
    }
}

// `focusedRow` counts from 0 at the production row; repairAction passes 1 for the decay row.
void contextMenu(Canvas& c, double x, double y, int focusedRow)
{
    panel(c, x, y, 170, 150);
    textLines(c, x + 12, y + 14, 110, 1, rgba(240, 220, 160));
    for (int i = 0; i < 4; ++i) {
        button(c, x + 10, y + 30 + i * 28, 150, 24, i == focusedRow);
        textLines(c, x + 40, y + 42 + i * 28, 90, 1);
    }
    // The icons are centred on the four rows drawn above: 42 is 30 plus half the 24 pixel height,
    // and the step of 28 is the loop's. A change to the row height has to be made in both places.
    icon(c, "modifier_icon_production", x + 24, y + 42, 18);
    icon(c, "wish_decay", x + 24, y + 70, 18);
    icon(c, "res_coins", x + 24, y + 98, 18);
    icon(c, "modifier_icon_workless", x + 24, y + 126, 18);
}

// --- Basics ---

void buildingsOverview(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(150));
    building(c, "hq", 110, 150, 170, 150, poseOf(1));
    building(c, "warehouse", 260, 160, 110, 100, poseOf(1));
    building(c, "residence_00", 360, 150, 80, 80, poseOf(1));
    person(c, "male", Blue, 200, 170);
}

void buildMenuPicture(Canvas& c, uint32_t s)
{
    town(c, s);
    // The town is dimmed before the menu is drawn; in the other order the menu would be darkened
    // too.
    dim(c, 0.3);
    buildMenu(c, 100, 40, 1);
}

void placement(Canvas& c, uint32_t s)
{
    grass(c, s);
    forest(c, 330, 110, 120, 100, 5);
    // A diamond of 128 x 64, two ground tiles each way, centred on (150, 122). The red one has the
    // same size, moved 140 right and 20 down.
    const std::vector<Pt> ok = {{150, 90}, {214, 122}, {150, 154}, {86, 122}};
    c.fillStroke(ok, rgba(80, 220, 80, 110), rgba(80, 240, 80), 2.0);
    const std::vector<Pt> bad = {{290, 110}, {354, 142}, {290, 174}, {226, 142}};
    c.fillStroke(bad, rgba(230, 60, 50, 110), rgba(240, 70, 60), 2.0);
    // The site at progress 0.0 comes after the green diamond, so that it lies on top of the mark.
    building(c, "bakery", 150, 150, 104, 110, poseOf(1, BuildStage::Construction, 0.0));
}

void buildingResources(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(160));
    building(c, "sawmill", 120, 160, 110, 110, poseOf(1, BuildStage::Construction, 0.5));
    // The frames differ so that the two carriers are not caught in the same step.
    carrier(c, "wood", 220, 170, 2.0, 1);
    carrier(c, "stone", 270, 175, 2.0, 2);
    panel(c, 300, 20, 90, 80);
    icon(c, "hud_wood", 322, 45, 26);
    icon(c, "hud_stone", 366, 45, 26);
    bar(c, 310, 70, 70, 10, 0.6, rgba(120, 200, 90));
}

void quickMenu(Canvas& c, uint32_t s)
{
    town(c, s);
    dim(c, 0.35);
    const char* keys[] = {"hud_wood",      "modifier_icon_influence_area",
                          "wish_decay",    "modifier_icon_statistics_influences",
                          "hud_townsfolk", "res_coins"};
    for (int i = 0; i < 6; ++i) {
        // Six entries, 60 degrees apart, start at the top, (200, 30), and go clockwise; the second
        // lies at about (261, 65). On a radius of 70 neighbours are 70 apart, so discs of radius
        // 24 leave a gap of 22.
        const double a = -3.14159265 / 2 + i * 3.14159265 / 3;
        const double x = 200 + std::cos(a) * 70;
        const double y = 100 + std::sin(a) * 70;
        // Entry 0 is shown as the selected one, with a lighter disc and a brighter ring.
        c.disc(x, y, 24, i == 0 ? rgba(90, 70, 40, 240) : rgba(40, 40, 50, 230));
        ring(c, x, y, 24, i == 0 ? rgba(255, 220, 120) : rgba(196, 150, 70));
        icon(c, keys[i], x, y, 28);
    }
    c.disc(200, 100, 14, rgba(196, 150, 70));
}

void followTownie1(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(140));
    building(c, "residence_00", 80, 130, 100, 100, poseOf(1));
    building(c, "bakery", 320, 140, 104, 110, poseOf(2));
    person(c, "male", Blue, 200, 150, 2.5, "walk", "w", 1);
    // At scale 2.5 the figure fills y 90 to 150, so the ring is centred on its middle and not on
    // its feet.
    ring(c, 200, 120, 40);
    arrow(c, {230, 150}, {290, 150});
}

void followTownieTutorial(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "tavern", 300, 170, 130, 130, poseOf(1));
    person(c, "female", Red, 150, 160, 3.0, "walk", "s", 2);
    panel(c, 10, 10, 140, 50);
    // Here the figure is 72 high, from y 88 to 160, so the ring is larger than in followTownie1
    // though its centre is at the same height.
    ring(c, 150, 120, 48, rgba(255, 255, 255));
    textLines(c, 22, 26, 110, 3);
}

void erase(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "coaler", 130, 160, 104, 110, poseOf(1));
    // The red tint covers the whole picture and what is on it so far. The cross and the forest
    // come later and keep their own colours.
    c.rect(0, 0, 400, 200, rgba(200, 40, 30, 40));
    cross(c, 130, 95, 22);
    forest(c, 310, 170, 130, 110, 4);
}

void erase2(Canvas& c, uint32_t s)
{
    // The street patch has the same bounds as the outline `drag` below; they are written
    // separately and have to be changed together.
    ground(c, s, false,
           [](double x, double y) { return (x > 120 && x < 280 && y > 60 && y < 150) ? 's' : 'g'; });
    const std::vector<Pt> drag = {{120, 60}, {280, 60}, {280, 150}, {120, 150}};
    c.fillStroke(drag, rgba(230, 60, 50, 70), rgba(240, 80, 60), 2.0);
    cross(c, 160, 90, 14);
    cross(c, 240, 120, 14);
    forest(c, 60, 190, 110, 90, 3);
    // Runs from the first corner of the outline to the opposite one, the way a selection is
    // dragged.
    arrow(c, {120, 60}, {280, 150}, rgba(255, 255, 255));
}

void notifications(Canvas& c, uint32_t s)
{
    town(c, s);
    // A strip is 30 high, so steps of 36 leave a gap of 6.
    notification(c, 230, 20, 160, Urgent, "event_fire");
    notification(c, 230, 56, 160, Soon, "modifier_icon_workless");
    notification(c, 230, 92, 160, Info, "event_merchant");
}

void eventsSeverity(Canvas& c, uint32_t s)
{
    grass(c, s);
    dim(c, 0.5);
    panel(c, 40, 15, 320, 170);
    // Steps of 38 put the last strip's lower edge at 174, inside the panel that ends at 185. The
    // strips go from urgent at the top to informative at the bottom.
    notification(c, 60, 30, 280, Urgent, "event_plague");
    notification(c, 60, 68, 280, Urgent, "event_bandits");
    notification(c, 60, 106, 280, Soon, "wish_food");
    notification(c, 60, 144, 280, Info, "event_fair");
}

void contextMenuPicture(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "blacksmith", 110, 170, 110, 120, poseOf(2));
    ring(c, 110, 120, 50);
    // Row 0, production, is highlighted. The menu is 170 wide, so it ends at 385 of the picture's
    // 400.
    contextMenu(c, 215, 25, 0);
}

void repairAction(Canvas& c, uint32_t s)
{
    grass(c, s);
    BuildingPose worn = poseOf(1, BuildStage::Built);
    worn.variant = 1;
    building(c, "butcher", 110, 170, 110, 120, worn);
    smoke(c, 110, 70, 12, rgba(140, 130, 110, 120));
    // Row 1 carries the wish_decay icon, the same one that floats above the building, which ties
    // the menu entry to its effect.
    contextMenu(c, 215, 25, 1);
    icon(c, "wish_decay", 110, 40, 30);
}

void influences(Canvas& c, uint32_t s)
{
    grass(c, s);
    // The range goes under the buildings, and both houses stand in it: for the one at (60, 150)
    // the ellipse sum is 0.68 + 0.08 = 0.76, below 1, and for the one at (340, 160) it is 0.86.
    // Smaller radii could leave them outside.
    range(c, 200, 130, 170, 70, rgba(90, 200, 255));
    building(c, "church", 200, 150, 120, 130, poseOf(1));
    building(c, "residence_00", 60, 150, 70, 70, poseOf(1));
    building(c, "residence_01", 340, 160, 70, 70, poseOf(1));
    icon(c, "modifier_icon_influence_area", 370, 30, 40);
}

// --- Buildings ---

void castle(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(175));
    building(c, "hq", 200, 185, 230, 190, poseOf(2));
    carrier(c, "planks", 330, 185, 2.0, 0);
    carrier(c, "bread", 80, 185, 2.0, 2);
}

void warehousePicture(Canvas& c, uint32_t s)
{
    // The street climbs to the right by a quarter pixel per pixel: its middle is at y 220 on the
    // left edge, 170 at x 200 and 120 on the right edge. Corners in one column are 32 apart, so
    // the half-width of 16 catches one in each column and the street has no gaps.
    ground(c, s, false,
           [](double x, double y) { return std::abs(y - 170 + (x - 200) * 0.25) < 16 ? 's' : 'g'; });
    building(c, "warehouse", 190, 160, 150, 140, poseOf(1));
    carrier(c, "tools", 300, 185, 2.0, 1);
    carrier(c, "fish", 70, 175, 2.0, 0);
}

void taxman(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(165));
    building(c, "residence_00", 100, 150, 110, 110, poseOf(1));
    building(c, "residence_01", 290, 150, 110, 110, poseOf(2));
    person(c, "sheriff", rgba(120, 70, 110), 200, 178, 2.5);
    icon(c, "res_coins", 200, 60, 40);
}

void towniesLeave(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "residence_01", 130, 150, 110, 110, poseOf(1));
    icon(c, "modifier_icon_happiness_overview", 130, 30, 32);
    cross(c, 160, 40, 10);
    person(c, "male", Blue, 250, 170, 2.0, "walk", "w", 0);
    person(c, "female", Red, 280, 175, 2.0, "walk", "w", 1);
    // Points to the right edge, 10 pixels short of it, so that the pair seems to leave the
    // picture.
    arrow(c, {300, 160}, {390, 130});
}

void workerSlot(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "tailor", 100, 170, 110, 120, poseOf(1));
    panel(c, 210, 40, 170, 110);
    // Slots of radius 20 at steps of 50, two taken and one free, so that both looks of slot() can
    // be compared.
    slot(c, 245, 95, 20, true);
    slot(c, 295, 95, 20, true);
    slot(c, 345, 95, 20, false);
    textLines(c, 225, 56, 120, 1, rgba(240, 220, 160));
}

void noWorkers(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "weaver", 150, 175, 120, 130, poseOf(1));
    icon(c, "modifier_icon_workless", 150, 40, 44);
    cross(c, 178, 58, 12);
    // Both slots are free, unlike in workerSlot, which repeats what the icon and cross say.
    slot(c, 290, 110, 20, false);
    slot(c, 340, 110, 20, false);
}

void constructionSite(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(175));
    // The site's progress and the bar below show the same 0.6; they are separate numbers and have
    // to be changed together.
    building(c, "windmill", 160, 170, 120, 150, poseOf(1, BuildStage::Construction, 0.6));
    person(c, "craftsman", Worker, 260, 170, 2.0, "walk", "w", 1);
    carrier(c, "planks", 320, 185, 2.0, 0);
    bar(c, 110, 20, 100, 10, 0.6, rgba(240, 190, 70));
}

void decayProgress(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "hunters_cabin", 80, 160, 100, 100, poseOf(1));
    // One look in three states. The third pose leaves progress at poseOf's default of 1.0, so the
    // ruin goes from 0.3 to 1.0 while the bars beneath fall from 1.0 over 0.45 to 0.05.
    building(c, "hunters_cabin", 200, 160, 100, 100, poseOf(1, BuildStage::Ruin, 0.3));
    building(c, "hunters_cabin", 320, 160, 100, 100, poseOf(1, BuildStage::Ruin));
    // A bar is 80 wide and starts 40 left of its building's x, which centres it below.
    bar(c, 40, 175, 80, 8, 1.0, rgba(90, 200, 80));
    bar(c, 160, 175, 80, 8, 0.45, rgba(230, 190, 60));
    bar(c, 280, 175, 80, 8, 0.05, rgba(220, 60, 50));
}

void buildingsStock(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "bakery", 100, 170, 120, 130, poseOf(1));
    panel(c, 210, 30, 175, 120);
    const char* goods[] = {"res_flour", "res_wood", "res_bread"};
    for (int i = 0; i < 3; ++i) {
        icon(c, goods[i], 235, 60 + i * 34, 26);
        // The first two goods fill 0.35 and 0.55 in green; the third is full and red, the look of
        // a store with no room left.
        bar(c, 255, 54 + i * 34, 115, 12, i == 2 ? 1.0 : 0.35 + i * 0.2,
            i == 2 ? rgba(220, 60, 50) : rgba(90, 200, 80));
    }
}

void stockDelete(Canvas& c, uint32_t s)
{
    grass(c, s);
    dim(c, 0.4);
    panel(c, 60, 30, 280, 140);
    for (int i = 0; i < 3; ++i) {
        // Icon, bar and button of a row share the step of 36; the bars shrink from 0.8 to 0.55 and
        // 0.3.
        icon(c, i == 0 ? "res_fish" : i == 1 ? "res_meat" : "res_sausage", 95, 65 + i * 36, 26);
        bar(c, 120, 58 + i * 36, 150, 12, 0.8 - i * 0.25, rgba(90, 200, 80));
        button(c, 285, 54 + i * 36, 34, 22, i == 1);
    }
    // This is the middle of the highlighted second button: 285 + 17 and 54 + 36 + 11. It has to
    // follow if the rows move.
    cross(c, 302, 101, 8);
}

void buildingRepair(Canvas& c, uint32_t s)
{
    grass(c, s);
    // A ruin pose at 0.6, between the 0.3 and 1.0 that decayProgress shows; the craftsman and the
    // tick turn it into a repair.
    building(c, "pigfarm", 150, 175, 140, 130, poseOf(1, BuildStage::Ruin, 0.6));
    person(c, "craftsman", Worker, 260, 170, 2.5, "idle", "w", 0);
    icon(c, "wish_decay", 150, 35, 36);
    tick(c, 180, 50, 10);
}

void carpenter(Canvas& c, uint32_t s)
{
    grass(c, s);
    // The base points of both neighbours lie in the ellipse, the right one barely: for (345, 175)
    // the sum is 0.65 + 0.34 = 0.99. Moving it outwards or shrinking the range would put it out of
    // reach.
    range(c, 200, 140, 180, 60, rgba(240, 190, 90));
    building(c, "carpenter", 200, 160, 120, 120, poseOf(1));
    building(c, "residence_00", 60, 170, 80, 80, poseOf(1));
    building(c, "tanner", 345, 175, 90, 90, poseOf(1));
    carrier(c, "planks", 110, 190, 1.6, 1);
}

void ruins(Canvas& c, uint32_t s)
{
    grass(c, s);
    // The id is a lookup key and has to be kept as it is spelled in the table of looks.
    building(c, "monestary", 150, 170, 150, 140, poseOf(1, BuildStage::Ruin));
    forest(c, 320, 160, 120, 100, 3);
    // A pole with a three-cornered pennant. It is drawn after the forest so that it stands in
    // front of the trees.
    c.line({300, 190}, {300, 150}, rgba(110, 80, 50), 4.0);
    c.fill({{300, 150}, {340, 155}, {300, 165}}, rgba(220, 200, 150));
}

void followBuilding(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "well", 70, 150, 80, 80, poseOf(1));
    building(c, "well", 200, 150, 80, 80, poseOf(2));
    building(c, "well", 330, 150, 80, 80, poseOf(3));
    // The ring picks the middle of three wells, at levels 1 to 3, and the arrows lead in from the
    // left and out to the right, from one building to the next.
    ring(c, 200, 120, 45);
    arrow(c, {120, 60}, {170, 90});
    arrow(c, {240, 90}, {300, 60});
}

void placeholder(Canvas& c, uint32_t s)
{
    grass(c, s);
    // A diamond of 192 x 96, three ground tiles each way, so it stays visible on both sides of the
    // 110 wide site drawn over it.
    const std::vector<Pt> tile = {{200, 80}, {296, 128}, {200, 176}, {104, 128}};
    c.fillStroke(tile, rgba(240, 220, 150, 80), rgba(240, 220, 150), 2.0);
    building(c, "goldsmith", 200, 170, 110, 120, poseOf(1, BuildStage::Construction, 0.05));
    icon(c, "res_coins", 330, 50, 32);
    cross(c, 350, 68, 9);
}

void upgradeScreen(Canvas& c, uint32_t s)
{
    grass(c, s);
    dim(c, 0.4);
    panel(c, 20, 20, 360, 160);
    // The same look at levels 1 and 2. The stars below repeat the levels by hand, 1 and 2 of 3,
    // and have to follow a change here.
    building(c, "residence_00", 110, 150, 100, 100, poseOf(1));
    building(c, "residence_00", 290, 150, 110, 110, poseOf(2));
    arrow(c, {165, 110}, {235, 110});
    stars(c, 80, 165, 1, 3, 7);
    stars(c, 262, 165, 2, 3, 7);
}

void upgradeStars(Canvas& c, uint32_t s)
{
    grass(c, s);
    for (int level = 1; level <= 3; ++level) {
        // `level` sets the pose, the size and the number of filled stars at once. The rasters grow
        // from 106 x 108 over 112 x 116 to 118 x 124.
        building(c, "mint", 70 + (level - 1) * 130, 160, 100 + level * 6, 100 + level * 8, poseOf(level));
        stars(c, 50 + (level - 1) * 130, 185, level, 3, 6);
    }
}

// --- Townsfolk ---

void towniesAll(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(150));
    const char* jobs[] = {"male", "female", "farmer", "lumberjack", "craftsman", "miller", "monk", "hunter"};
    for (int i = 0; i < 8; ++i) {
        // Odd and even figures differ in colour and stand 12 pixels apart in depth, and the frames
        // run through 0, 1 and 2, so that neighbours do not look alike.
        person(c, jobs[i], i % 2 ? Red : Blue, 40 + i * 45, 160 + (i % 2) * 12, 2.2, "walk", "sw", i % 3);
    }
    // Its base line at 90 is above the figures' heads, which begin at about y 107, so drawing it
    // last covers nobody.
    building(c, "residence_01", 200, 90, 100, 90, poseOf(2));
}

void foodPicture(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "market", 230, 180, 220, 170, poseOf(1));
    person(c, "female", Red, 80, 170, 2.5, "carry", "s", 1);
    icon(c, "res_bread", 60, 50, 32);
    icon(c, "res_fish", 100, 50, 32);
}

void waterTownette(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "well", 150, 150, 100, 100, poseOf(1));
    person(c, "female", Red, 250, 170, 2.5, "carry", "w", 0);
    icon(c, "res_water", 250, 70, 32);
}

void followTownie2(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(165));
    building(c, "residence_00", 70, 150, 100, 100, poseOf(1));
    building(c, "lumberjack", 330, 150, 110, 110, poseOf(1));
    person(c, "lumberjack", Green, 200, 170, 2.5, "walk", "w", 2);
    // The rays reach 1.7 x 14, about 24 pixels, so the sun just fits into the corner.
    sunHeat(c, 370, 30, 14);
    arrow(c, {130, 175}, {170, 175});
}

void strikeTownie(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "armory", 120, 170, 120, 130, poseOf(1));
    // The complain animation sets the pair apart from people at work; scale and frame differ so
    // that they do not look like copies.
    person(c, "craftsman", Worker, 250, 170, 2.8, "complain", "s", 0);
    person(c, "male", Blue, 300, 175, 2.4, "complain", "s", 1);
    icon(c, "modifier_icon_workless", 275, 50, 36);
}

// --- Resources ---

void constructionResources(Canvas& c, uint32_t s)
{
    grass(c, s);
    dim(c, 0.25);
    const char* goods[] = {"hud_coin", "res_wood", "res_planks", "res_stone", "res_tools"};
    for (int i = 0; i < 5; ++i) {
        // Steps of 70 from 60 centre the five discs on x 200 and leave 10 pixels between them.
        c.disc(60 + i * 70, 100, 30, rgba(30, 30, 40, 200));
        icon(c, goods[i], 60 + i * 70, 100, 44);
    }
}

void resourceTools(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "blacksmith", 100, 170, 120, 130, poseOf(1));
    icon(c, "res_wood", 230, 60, 30);
    icon(c, "res_iron", 230, 130, 30);
    // The arrow's height of 95 is midway between the inputs at 60 and 130 and equals the output's,
    // so both inputs read as going into the tools.
    arrow(c, {250, 95}, {320, 95});
    icon(c, "res_tools", 350, 95, 44);
}

void sawmillPicture(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(175));
    // From left to right the picture follows the wood: trees, the lumberjack's house, a carrier,
    // the sawmill.
    forest(c, 60, 150, 120, 110, 6);
    building(c, "lumberjack", 160, 160, 100, 100, poseOf(1));
    building(c, "sawmill", 300, 165, 120, 120, poseOf(1));
    carrier(c, "wood", 230, 185, 2.0, 1);
}

void geologist(Canvas& c, uint32_t s)
{
    // The edge of the rock climbs from y 90 at the left to 50 at the right.
    ground(c, s, false, [](double x, double y) { return y < 90 - x * 0.1 ? 'r' : 'g'; });
    building(c, "mine", 130, 150, 120, 120, poseOf(1));
    vein(c, 'o', 290, 120, 60, 40);
    person(c, "miller", rgba(130, 120, 100), 300, 170, 2.4, "walk", "w", 1);
}

void oreVein(Canvas& c, uint32_t s)
{
    ground(c, s, false, [](double x, double y) { return y < 120 ? 'r' : 'g'; });
    // The letters are paintVein's kinds. A vein and its icon share the same x, so they have to be
    // moved together.
    vein(c, 'o', 100, 140, 90, 60);
    vein(c, 'n', 220, 130, 90, 60);
    vein(c, 'm', 330, 150, 90, 60);
    icon(c, "res_ore", 100, 30, 28);
    icon(c, "res_nuggets", 220, 30, 28);
    icon(c, "res_stone", 330, 30, 28);
}

void geologist2(Canvas& c, uint32_t s)
{
    // Corners lie at multiples of 32 across, so the change from grass to rock falls between x 192
    // and 224, next to the figure at 200.
    ground(c, s, false, [](double x, double y) { return x > 200 ? 'r' : 'g'; });
    vein(c, 'o', 290, 140, 100, 70);
    person(c, "miller", rgba(130, 120, 100), 200, 170, 3.0, "idle", "e", 0);
    icon(c, "res_ore", 330, 40, 34);
    tick(c, 355, 55, 10);
}

void farming(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "farm", 110, 150, 140, 130, poseOf(1));
    field(c, 'c', 260, 150, 110, 70, 3);
    // The younger field stands lower in the picture and overlaps the ripe one, so it is drawn
    // second.
    field(c, 'c', 330, 190, 110, 70, 2);
    person(c, "farmer", rgba(170, 140, 60), 230, 185, 2.2, "walk", "w", 1);
}

void productionChains(Canvas& c, uint32_t s)
{
    grass(c, s);
    dim(c, 0.3);
    const char* steps[] = {"res_corn", "res_flour", "res_bread"};
    const char* houses[] = {"farm", "windmill", "bakery"};
    for (int i = 0; i < 3; ++i) {
        building(c, houses[i], 70 + i * 130, 150, 90, 100, poseOf(1));
        icon(c, steps[i], 70 + i * 130, 175, 28);
        if (i < 2) {
            // The factor is 130.0 and not 130 because the braces build a Pt of doubles, where a
            // computed int would be a narrowing conversion and fail to compile. The arrows run
            // from 110 to 160 and from 240 to 290, across the gaps between the houses.
            arrow(c, {110 + i * 130.0, 100}, {160 + i * 130.0, 100});
        }
    }
}

void carriers(Canvas& c, uint32_t s)
{
    // Two streets that cross near (200, 140). With a half-width of 20 the upright one catches a
    // single corner column, x 192.
    ground(c, s, false,
           [](double x, double y) { return std::abs(y - 140) < 14 || std::abs(x - 200) < 20 ? 's' : 'g'; });
    building(c, "warehouse", 90, 120, 130, 110, poseOf(1));
    building(c, "tanner", 320, 120, 110, 100, poseOf(1));
    carrier(c, "skins", 240, 150, 2.2, 0);
    carrier(c, "leather", 170, 158, 2.2, 2);
    carrier(c, "coal", 205, 195, 2.2, 1);
}

void bridges(Canvas& c, uint32_t s)
{
    ground(c, s, false, [](double x, double y) {
        // The same slanting river as riverAt(200, 40, 'w'), but the road is tested inside it too,
        // so that the street runs on across the water under the planks.
        if (std::abs(x - 200 - (y - 100) * 0.5) < 40) {
            return std::abs(y - 110) < 14 ? 's' : 'w';
        }
        return std::abs(y - 110) < 14 ? 's' : 'g';
    });
    // At this height the river's middle is near x 205 and it spans about 165 to 245, so a deck
    // from 150 to 260 rests on both banks. Moving the river means moving the deck.
    c.rect(150, 98, 110, 24, rgba(140, 100, 60, 200));
    for (int i = 0; i < 6; ++i) {
        c.line({155 + i * 20.0, 98}, {155 + i * 20.0, 122}, rgba(90, 60, 35), 2.0);
    }
    person(c, "male", Blue, 210, 115, 2.0, "walk", "w", 2);
}

void ford(Canvas& c, uint32_t s)
{
    ground(c, s, false, riverAt(200, 45, 'w'));
    ground(c, s + 1, false, [](double x, double y) {
        if (std::abs(x - 200 - (y - 100) * 0.5) < 45) {
            return std::abs(y - 120) < 20 ? 'p' : 'w';
        }
        return 'g';
    });
    person(c, "female", Red, 205, 130, 2.2, "walk", "w", 1);
    // Drawn after the figure so that the pale ellipse lies over the feet, which makes her seem to
    // stand in the water.
    c.ellipse(205, 128, 14, 4, rgba(220, 240, 255, 160));
}

// --- Disasters ---

void smolder(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "residence_00", 200, 170, 140, 140, poseOf(1));
    // Smoke alone, with no call of fire(), sets this picture apart from buildingsFire.
    smoke(c, 220, 60, 16, rgba(110, 110, 110, 160));
    icon(c, "event_fire", 70, 40, 34);
}

void fireTowerAtWork(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "firewatch", 90, 150, 110, 120, poseOf(1));
    building(c, "tavern", 300, 170, 130, 130, poseOf(1));
    fire(c, 300, 100, 26);
    person(c, "male", Red, 200, 175, 2.4, "carry", "e", 1);
    // The blue disc beside the carrying figure stands for the water on its way to the flames.
    c.disc(215, 140, 6, rgba(90, 160, 235, 220));
}

void fireTower(Canvas& c, uint32_t s)
{
    grass(c, s);
    // The range comes first, so tower and well stand on it. The well at (70, 160) is inside: 0.58
    // + 0.11 is below 1.
    range(c, 200, 140, 170, 60, rgba(230, 80, 60));
    building(c, "firewatch", 200, 160, 120, 130, poseOf(2));
    building(c, "well", 70, 160, 70, 70, poseOf(1));
}

void buildingsFire(Canvas& c, uint32_t s)
{
    grass(c, s);
    // One house is in the Burnt stage at 0.4, the other still Built; the flames of size 34 and 18
    // repeat the difference.
    building(c, "residence_01", 130, 170, 130, 130, poseOf(2, BuildStage::Burnt, 0.4));
    fire(c, 130, 110, 34);
    building(c, "residence_00", 300, 165, 110, 110, poseOf(1));
    fire(c, 300, 120, 18);
}

void plague(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "residence_00", 200, 170, 140, 140, poseOf(2));
    // The clouds are translucent and come after the house, which shows through them.
    plagueCloud(c, 190, 60, 50);
    plagueCloud(c, 250, 90, 30);
    icon(c, "event_plague", 60, 40, 36);
}

void infirmary(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "medicus", 130, 170, 140, 140, poseOf(1));
    person(c, "monk", rgba(240, 240, 230), 260, 170, 2.4, "walk", "w", 0);
    person(c, "male", rgba(140, 170, 110), 320, 178, 2.2, "walk", "w", 1);
    icon(c, "res_herbs", 330, 40, 32);
}

void avalanche(Canvas& c, uint32_t s)
{
    // Winter ground, with rock above a line that falls from y 80 at the left to 160 at the right.
    ground(c, s, true, [](double x, double y) { return y < 80 + x * 0.2 ? 'r' : 'g'; });
    building(c, "residence_01", 280, 185, 120, 120, poseOf(1, BuildStage::Ruin, 0.5));
    for (int i = 0; i < 10; ++i) {
        // Ten growing discs roll from (90, 40) with radius 18 down to (252, 148) with radius 27.
        // They come after the ruin, so the lower ones cover its left part.
        c.disc(90 + i * 18, 40 + i * 12, 18 + i, rgba(245, 248, 252, 230));
    }
    arrow(c, {70, 30}, {220, 130}, rgba(255, 255, 255));
}

void drought(Canvas& c, uint32_t s)
{
    // Each corner is bare earth whatever the point, so no tile blends into another type.
    ground(c, s, false, [](double x, double y) { return 'c'; });
    field(c, 'c', 140, 170, 150, 90, 2, true);
    field(c, 'h', 290, 180, 150, 90, 1, true);
    sunHeat(c, 340, 45, 24);
}

void lightningPicture(Canvas& c, uint32_t s)
{
    grass(c, s);
    // Dimming and rain come before the church, which therefore stands bright against the dark with
    // no drops across it.
    dim(c, 0.45);
    rain(c, s, 120);
    building(c, "church", 200, 185, 130, 150, poseOf(1));
    // The bolt's tip is 10 left of its x, at (200, 70). The fire of size 14 stands on y 80 and
    // reaches up to 66, so tip and flames meet.
    lightning(c, 210, 0, 70);
    fire(c, 205, 80, 14);
}

void blizzard(Canvas& c, uint32_t s)
{
    grass(c, s, true);
    building(c, "market", 200, 190, 200, 160, poseOf(1));
    dim(c, 0.2);
    // The snow follows the dimming, so the flakes stay bright; 420 of them are nearly twice as
    // many as in winter().
    snowfall(c, s, 420);
    icon(c, "modifier_icon_snow", 360, 35, 40);
}

void banditRaid(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "warehouse", 110, 160, 130, 120, poseOf(1));
    person(c, "bandit", rgba(60, 50, 40), 240, 170, 2.6, "walk", "w", 0);
    person(c, "bandit", rgba(60, 50, 40), 290, 180, 2.6, "walk", "w", 1);
    // The third one carries and faces the other way, so he reads as leaving with loot while the
    // others arrive.
    person(c, "bandit", rgba(60, 50, 40), 340, 165, 2.6, "carry", "e", 2);
    icon(c, "event_bandits", 360, 35, 36);
}

// --- Trading ---

void taxes(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "residence_00", 110, 160, 130, 130, poseOf(2));
    icon(c, "res_coins", 110, 40, 40);
    panel(c, 230, 50, 150, 90);
    icon(c, "hud_coin", 260, 80, 28);
    textLines(c, 285, 76, 80, 2);
    bar(c, 250, 115, 110, 10, 0.7, rgba(240, 200, 70));
}

void taxRate(Canvas& c, uint32_t s)
{
    grass(c, s);
    dim(c, 0.45);
    panel(c, 40, 50, 320, 100);
    c.rect(70, 100, 260, 6, rgba(90, 90, 100));
    // The knob stands at (230 - 70) / 260, about 0.62 of the track. The icons near its ends show
    // what is weighed up: happiness at the left, coins at the right.
    c.disc(230, 103, 11, rgba(240, 200, 70));
    icon(c, "res_coins", 330, 80, 26);
    icon(c, "modifier_icon_happiness_overview", 70, 80, 26);
}

void moneyTreasury(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(170));
    building(c, "collector", 120, 160, 140, 130, poseOf(1));
    person(c, "sheriff", rgba(120, 70, 110), 250, 180, 2.4, "carry", "e", 0);
    building(c, "hq", 340, 150, 130, 120, poseOf(1));
    icon(c, "res_coins", 250, 100, 28);
}

void traderCastle(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "hq", 120, 160, 180, 160, poseOf(1));
    building(c, "market", 300, 180, 160, 130, poseOf(1));
    icon(c, "event_merchant", 300, 35, 36);
}

void tradingContext(Canvas& c, uint32_t s)
{
    grass(c, s);
    dim(c, 0.45);
    panel(c, 20, 20, 360, 160);
    const char* goods[] = {"res_wood", "res_bread", "res_tools", "res_cloths"};
    for (int i = 0; i < 4; ++i) {
        icon(c, goods[i], 50, 48 + i * 34, 26);
        // Of the eight buttons just one is highlighted, the first in row 1. With rows 34 apart the
        // last ends at y 162, inside the panel that ends at 180.
        button(c, 250, 38 + i * 34, 50, 22, i == 1);
        button(c, 310, 38 + i * 34, 50, 22, false);
        textLines(c, 80, 46 + i * 34, 140, 1);
    }
}

void tradeGuild(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(175));
    building(c, "tradeguild", 190, 170, 170, 150, poseOf(1));
    icon(c, "modifier_icon_stock_merchant", 350, 45, 40);
}

void tradeOrder(Canvas& c, uint32_t s)
{
    grass(c, s);
    dim(c, 0.5);
    panel(c, 30, 25, 340, 150);
    for (int i = 0; i < 3; ++i) {
        icon(c, i == 0 ? "res_jewelry" : i == 1 ? "res_meat" : "res_armor", 60, 60 + i * 40, 28);
        // The middle row is told apart by its arrow colour; the direction is the same in the three
        // rows.
        arrow(c, {90, 60 + i * 40.0}, {140, 60 + i * 40.0},
              i == 1 ? rgba(230, 120, 80) : rgba(120, 220, 120));
        icon(c, "hud_coin", 165, 60 + i * 40, 24);
        bar(c, 190, 54 + i * 40, 150, 12, 0.3 + i * 0.25, rgba(240, 200, 70));
    }
}

// --- Satisfaction ---

void townetteFood(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(170));
    // Market, shopper and house follow one another along the street, so the way home reads from
    // left to right.
    building(c, "market", 120, 170, 190, 150, poseOf(1));
    person(c, "female", Red, 270, 180, 2.6, "carry", "e", 0);
    building(c, "residence_00", 350, 150, 90, 90, poseOf(1));
    icon(c, "wish_food", 270, 60, 32);
}

void water2(Canvas& c, uint32_t s)
{
    ground(c, s, false, riverAt(340, 40, 'w'));
    building(c, "well", 120, 150, 110, 110, poseOf(2));
    icon(c, "wish_water", 120, 30, 36);
    person(c, "female", Red, 210, 175, 2.2, "walk", "w", 2);
}

void townetteWater(Canvas& c, uint32_t s)
{
    grass(c, s, false);
    building(c, "residence_01", 300, 150, 120, 120, poseOf(1));
    building(c, "well", 80, 150, 80, 80, poseOf(1));
    person(c, "female", Red, 180, 175, 2.8, "carry", "e", 1);
    // Leads from the figure towards the house, whose raster begins at x 240.
    arrow(c, {210, 175}, {250, 165});
}

void fairground(Canvas& c, uint32_t s)
{
    grass(c, s);
    // The raster spans x 90 to 310, so the visitors at 60 and 350 stand at its sides, turned
    // towards it.
    building(c, "fairground", 200, 180, 220, 170, poseOf(1));
    person(c, "male", Blue, 60, 180, 2.2, "idle", "e", 0);
    person(c, "female", Red, 350, 185, 2.2, "idle", "w", 1);
    icon(c, "event_fair", 360, 35, 34);
}

void entertainment3(Canvas& c, uint32_t s)
{
    grass(c, s);
    // The first raster ends at x 220 and the second begins at 235, so they do not overlap and
    // their order is free.
    building(c, "jugglercamp", 140, 170, 160, 140, poseOf(1));
    building(c, "archery_contest", 310, 180, 150, 130, poseOf(1));
}

void publicBuildings(Canvas& c, uint32_t s)
{
    grass(c, s);
    range(c, 200, 140, 180, 55, rgba(240, 220, 140));
    building(c, "church", 200, 160, 140, 150, poseOf(2));
    icon(c, "wish_religion", 60, 40, 34);
    person(c, "monk", rgba(120, 90, 60), 320, 180, 2.2, "walk", "w", 0);
}

void tavern(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(175));
    building(c, "tavern", 170, 170, 170, 150, poseOf(1));
    icon(c, "res_brew", 320, 50, 32);
    icon(c, "res_juice", 360, 50, 32);
    person(c, "male", Blue, 300, 185, 2.2, "walk", "w", 1);
}

void satisfactionTownie(Canvas& c, uint32_t s)
{
    grass(c, s);
    // At scale 3.5 the figure is 84 high, larger than in the other pictures, since the panel
    // beside it is about this one person.
    person(c, "male", Blue, 120, 170, 3.5, "idle", "s", 0);
    panel(c, 190, 25, 190, 150);
    const char* wishes[] = {"wish_food", "wish_water", "wish_market", "wish_religion"};
    for (int i = 0; i < 4; ++i) {
        icon(c, wishes[i], 215, 50 + i * 34, 24);
        // The fills drop by 0.2 a row: 0.9 and 0.7 are green, 0.5 and 0.3 yellow.
        bar(c, 235, 44 + i * 34, 130, 12, 0.9 - i * 0.2, i < 2 ? rgba(90, 200, 80) : rgba(230, 190, 60));
    }
}

void clothesJewels(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "tailor", 90, 160, 110, 110, poseOf(1));
    building(c, "goldsmith", 310, 160, 110, 110, poseOf(1));
    icon(c, "res_cloths", 170, 60, 36);
    icon(c, "res_jewelry", 230, 60, 36);
    person(c, "female", rgba(150, 80, 150), 200, 180, 2.4, "walk", "s", 0);
}

void deco(Canvas& c, uint32_t s)
{
    grass(c, s);
    range(c, 200, 130, 120, 50, rgba(150, 230, 150));
    building(c, "residence_00", 200, 140, 110, 110, poseOf(1));
    // The icons sit at x 80 and 320, where the range of 120 around x 200 ends.
    icon(c, "modifier_icon_deco", 80, 150, 40);
    icon(c, "modifier_icon_deco", 320, 150, 40);
}

void decorations(Canvas& c, uint32_t s)
{
    grass(c, s);
    for (int i = 0; i < 5; ++i) {
        // The red part rises with i from 60 to 180, so the crowns turn from green to a yellowish
        // brown.
        c.disc(60 + i * 70, 140 + (i % 2) * 20, 16, rgba(60 + i * 30, 140, 70));
        // The trunk starts at the crown's centre and is 22 long, so 6 pixels show below the disc
        // of radius 16.
        c.rect(56 + i * 70, 140 + (i % 2) * 20, 8, 22, rgba(110, 80, 50));
        icon(c, "modifier_icon_deco", 60 + i * 70, 60, 28);
    }
}

void entertainment2(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "jousting", 200, 190, 260, 170, poseOf(1));
    icon(c, "wish_entertainment", 360, 30, 34);
}

void entertainment(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "archery_contest", 140, 180, 170, 140, poseOf(1));
    for (int i = 0; i < 4; ++i) {
        // The parity of i picks job, colour and row together, and i itself is the frame, so the
        // four do not stand in the same pose.
        person(c, i % 2 ? "female" : "male", i % 2 ? Red : Blue, 260 + i * 30, 180 - (i % 2) * 10, 2.0,
               "idle", "w", i);
    }
}

// --- Research and town level ---

void researchUnlocked(Canvas& c, uint32_t s)
{
    grass(c, s);
    dim(c, 0.5);
    panel(c, 30, 30, 340, 140);
    for (int i = 0; i < 4; ++i) {
        // Buttons 64 wide at steps of 80, the third highlighted. The icons' x of 82 is 50 plus
        // half a button's width.
        button(c, 50 + i * 80, 60, 64, 80, i == 2);
        icon(c,
             i == 0   ? "res_tools"
             : i == 1 ? "modifier_icon_transporting"
             : i == 2 ? "hud_star"
                      : "res_armor",
             82 + i * 80, 95, 36);
    }
    tick(c, 290, 62, 10);
}

void townLevel2(Canvas& c, uint32_t s)
{
    town(c, s);
    panel(c, 10, 10, 380, 30);
    icon(c, "hud_star", 30, 25, 22);
    bar(c, 50, 20, 320, 10, 0.75, rgba(120, 180, 240));
}

void townLevelPicture(Canvas& c, uint32_t s)
{
    grass(c, s);
    dim(c, 0.4);
    // The ring below repeats this centre and radius, so it edges the disc; the star of 70 fits
    // well inside the 120 wide circle.
    c.disc(200, 100, 60, rgba(40, 40, 60, 230));
    ring(c, 200, 100, 60);
    icon(c, "hud_star", 200, 100, 70);
    stars(c, 150, 180, 3, 5, 8);
}

void researchPopup(Canvas& c, uint32_t s)
{
    town(c, s);
    dim(c, 0.5);
    panel(c, 90, 30, 220, 140);
    icon(c, "res_tools", 200, 80, 48);
    textLines(c, 120, 120, 160, 3);
    // The three text lines end at y 134, which leaves 11 pixels above the button.
    button(c, 150, 145, 100, 20, true);
}

// --- Military ---

void combat(Canvas& c, uint32_t s)
{
    grass(c, s);
    person(c, "soldier", rgba(60, 80, 140), 160, 170, 3.0, "walk", "e", 1);
    person(c, "bandit", rgba(60, 50, 40), 240, 170, 3.0, "walk", "w", 2);
    // The two strokes cross at about (202, 90), between the fighters, like crossed blades.
    c.line({190, 100}, {215, 80}, rgba(230, 230, 240), 3.0);
    c.line({190, 80}, {215, 100}, rgba(230, 230, 240), 3.0);
}

void fighting2(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(160));
    building(c, "watchtower", 80, 150, 90, 130, poseOf(1));
    person(c, "soldier", rgba(60, 80, 140), 200, 170, 2.4, "walk", "e", 0);
    person(c, "soldier", rgba(60, 80, 140), 230, 185, 2.4, "walk", "e", 2);
    person(c, "bandit", rgba(60, 50, 40), 320, 175, 2.4, "complain", "w", 0);
}

void banditCamp(Canvas& c, uint32_t s)
{
    ground(c, s, false, [](double x, double y) { return 'g'; });
    // This wood reaches to x 120 and the camp begins at 110, so drawing the camp later puts it in
    // front.
    forest(c, 60, 150, 120, 110, 6);
    forest(c, 350, 160, 110, 100, 5);
    building(c, "banditcamp", 200, 180, 180, 150, poseOf(1));
    person(c, "bandit", rgba(60, 50, 40), 300, 190, 2.0, "idle", "w", 0);
}

void barracks(Canvas& c, uint32_t s)
{
    ground(c, s, false, streetRow(180));
    building(c, "barracks", 160, 175, 190, 160, poseOf(1));
    person(c, "soldier", rgba(60, 80, 140), 300, 185, 2.4, "walk", "e", 0);
    person(c, "soldier", rgba(60, 80, 140), 340, 190, 2.4, "walk", "e", 1);
}

void suppliedTower(Canvas& c, uint32_t s)
{
    grass(c, s);
    building(c, "watchtower", 150, 170, 110, 150, poseOf(2));
    carrier(c, "weapons", 260, 180, 2.2, 0);
    icon(c, "res_sausage", 320, 50, 28);
    icon(c, "res_brew", 360, 50, 28);
    icon(c, "res_armor", 320, 90, 28);
}

void barracksSoi(Canvas& c, uint32_t s)
{
    grass(c, s);
    // The counterpart barracksSoiNotSupplied draws radii of 80 and 30 in red against 185 and 70 in
    // blue here; the message lies in the contrast, so both should be changed with the other in
    // view.
    range(c, 200, 130, 185, 70, rgba(90, 150, 255));
    building(c, "barracks", 200, 150, 150, 130, poseOf(1));
}

void barracksSoiNotSupplied(Canvas& c, uint32_t s)
{
    grass(c, s);
    range(c, 200, 130, 80, 30, rgba(230, 80, 60));
    building(c, "watchtower", 200, 150, 90, 130, poseOf(1));
    icon(c, "res_weapons", 330, 50, 30);
    // The cross overlaps the icon's lower right corner, which marks the weapons as lacking.
    cross(c, 350, 66, 9);
}

void combatPower(Canvas& c, uint32_t s)
{
    grass(c, s);
    dim(c, 0.45);
    panel(c, 40, 30, 320, 140);
    icon(c, "modifier_icon_military_overview", 80, 100, 44);
    // The fills fall from 0.8 over 0.55 to 0.3 while the colours go from blue over yellow to red.
    bar(c, 120, 70, 210, 14, 0.8, rgba(90, 150, 255));
    bar(c, 120, 100, 210, 14, 0.55, rgba(230, 190, 60));
    bar(c, 120, 130, 210, 14, 0.3, rgba(220, 60, 50));
}

// --- Weather and seasons ---

void seasonClock(Canvas& c, uint32_t s)
{
    town(c, s);
    c.disc(340, 60, 44, rgba(30, 30, 40, 230));
    const uint32_t colours[] = {rgba(120, 200, 80), rgba(210, 140, 60), rgba(230, 240, 250),
                                rgba(150, 220, 120)};
    for (int i = 0; i < 4; ++i) {
        cairo_t* cr = c.cr();
        // A fresh path that begins at the centre lets cairo_arc add the first straight edge of the
        // wedge and cairo_close_path the second. Without the move to the centre the fill would be
        // a segment cut off by a chord.
        cairo_new_path(cr);
        cairo_move_to(cr, 340, 60);
        // Angles start at the right and grow clockwise, as y points down: the first colour fills
        // the lower right quarter and the last the upper right, where the hand points.
        cairo_arc(cr, 340, 60, 40, i * 3.14159265 / 2, (i + 1) * 3.14159265 / 2);
        cairo_close_path(cr);
        c.setColour(colours[i]);
        cairo_fill(cr);
    }
    c.line({340, 60}, {370, 40}, rgba(20, 20, 20), 3.0);
    // The wedges end at radius 40, so the disc of 44 remains as a dark rim, which the ring then
    // edges.
    ring(c, 340, 60, 44);
}

void fieldsWinter(Canvas& c, uint32_t s)
{
    grass(c, s, true);
    building(c, "farm", 110, 150, 140, 130, poseOf(1));
    // field() takes no winter flag, so the season shows in the ground and the flakes, while stage
    // 0 and rotten leave the field without a crop to harvest.
    field(c, 'c', 270, 160, 130, 80, 0, true);
    snowfall(c, s, 160);
}

void winter(Canvas& c, uint32_t s)
{
    grass(c, s, true);
    forest(c, 70, 150, 120, 110, 5, true);
    building(c, "residence_00", 230, 170, 130, 130, poseOf(1));
    person(c, "male", Blue, 340, 180, 2.4, "walk", "w", 1);
    // Comes last so that the flakes fall in front of the trees, the house and the person.
    snowfall(c, s, 220);
}

// Pairs a file name with the function that composes the picture. The name also supplies the seed,
// so renaming an entry changes its ground texture as well as its file; odd spellings are part of
// the names.
const std::vector<std::pair<const char*, Recipe>>& recipes()
{
    // Built on the first call and kept for later ones; callers get a reference, so the table is
    // not copied.
    static const std::vector<std::pair<const char*, Recipe>> table = {
        {"helppage_buildings.png", buildingsOverview},
        {"helppage_buildmenu.png", buildMenuPicture},
        {"helppage_placement.png", placement},
        {"helppage_tutorial_buildingresources.png", buildingResources},
        {"helppage_quickmenu.png", quickMenu},
        {"follow_townie_001.png", followTownie1},
        {"helppage_tutorial_followtownie.png", followTownieTutorial},
        {"helppage_erase.png", erase},
        {"helppage_erase2.png", erase2},
        {"helppage_notifications.png", notifications},
        {"helppage_events_severity.png", eventsSeverity},
        {"helppage_contextmenu.png", contextMenuPicture},
        {"helppage_repair.png", repairAction},
        {"helppage_influences.png", influences},
        {"buildings_castle.png", castle},
        {"helppage_pictures_warehouse.png", warehousePicture},
        {"helppage_taxman.png", taxman},
        {"helppage_townies_leave.png", towniesLeave},
        {"helppage_workerslot.png", workerSlot},
        {"buildings_noworkers.png", noWorkers},
        {"buildings_construction-site.png", constructionSite},
        {"buildings_decayprogress.png", decayProgress},
        {"helppage_buildings_stock2.png", buildingsStock},
        {"helppage_stock_delete.png", stockDelete},
        {"buildings_repair.png", buildingRepair},
        {"buildings_carpenter.png", carpenter},
        {"buildings_ruins.png", ruins},
        {"helppage_followbuilding.png", followBuilding},
        {"helppage_buildings_placeholder.png", placeholder},
        {"helppage_upgradescreen.png", upgradeScreen},
        {"helppage_upgradestars.png", upgradeStars},
        {"helppage_townies_all.png", towniesAll},
        {"helppage_food.png", foodPicture},
        {"water_townette.png", waterTownette},
        {"follow_townie_002.png", followTownie2},
        {"strike_townie.png", strikeTownie},
        {"helppage_construction_resources.png", constructionResources},
        {"helppage_resource_tools.png", resourceTools},
        {"helppage_resources_sawmill.png", sawmillPicture},
        {"helppage_resources_geologist.png", geologist},
        {"helppage_orevein.png", oreVein},
        {"helppage_resources_geologist2.png", geologist2},
        {"helppage_farming.png", farming},
        {"resources_prouctionchains.png", productionChains},
        {"helppage_carriers.png", carriers},
        {"helppage_bridges.png", bridges},
        {"helppage_ford.png", ford},
        {"helppage_desasters_smolder.png", smolder},
        {"helppage_desasters_firetower.png", fireTowerAtWork},
        {"helppage_firetower.png", fireTower},
        {"buildings_fire.png", buildingsFire},
        {"desasters_plague.png", plague},
        {"desasters_infirmary.png", infirmary},
        {"desasters_avalanche.png", avalanche},
        {"desasters_drought.png", drought},
        {"desaster_lightning.png", lightningPicture},
        {"desasters_blizzard.png", blizzard},
        {"desasters_banditraid.png", banditRaid},
        {"helppage_taxes.png", taxes},
        {"helppage_taxrate.png", taxRate},
        {"helppage_money_treasury.png", moneyTreasury},
        {"trader_castle.png", traderCastle},
        {"helppage_trading_context.png", tradingContext},
        {"helppage_tradeguild.png", tradeGuild},
        {"helppage_trading_trade_order.png", tradeOrder},
        {"helppage_townette_food.png", townetteFood},
        {"helppage_water2.png", water2},
        {"helppage_townette_water.png", townetteWater},
        {"helppage_fairground.png", fairground},
        {"helppage_entertainment_3.png", entertainment3},
        {"helppage_publicbuildings.png", publicBuildings},
        {"helppage_tavern.png", tavern},
        {"satisfaction_townie.png", satisfactionTownie},
        {"helppage_satisfactions_clothes_jewels.png", clothesJewels},
        {"helppage_deco.png", deco},
        {"helppage_decorations.png", decorations},
        {"helppage_entertainment_2.png", entertainment2},
        {"helppage_entertainment.png", entertainment},
        {"helppage_researchunlocked.png", researchUnlocked},
        {"helppage_townlevel2.png", townLevel2},
        {"helppage_townlevel.png", townLevelPicture},
        {"helppage_research_popup.png", researchPopup},
        {"helppage_combat.png", combat},
        {"military_fighting2.png", fighting2},
        {"military_banditcamp.png", banditCamp},
        {"military_barracks.png", barracks},
        {"military_supplied_tower.png", suppliedTower},
        {"military_barracks_SOI.png", barracksSoi},
        {"military_barracks_SOI_notsupplied.png", barracksSoiNotSupplied},
        {"military_combatpower.png", combatPower},
        {"helppage_season_clock.png", seasonClock},
        {"helppage_fields_winter.png", fieldsWinter},
        {"helppage_winter.png", winter},
    };
    return table;
}

bool generateHelpPageImages(Context& ctx)
{
    bool ok = true;
    for (const auto& [name, recipe] : recipes()) {
        // A new canvas for each picture, so that neither pixels nor cairo settings of the last one
        // carry over.
        Canvas canvas(PictureWidth, PictureHeight);
        // The recipe runs before the frame and cannot paint over it. The frame's half-pixel
        // coordinates centre its 1 pixel line on whole pixels, and its fully transparent filling
        // leaves the picture visible.
        recipe(canvas, hashString(name));
        // A thin frame, as the pages show their pictures.
        canvas.fillStroke({{0.5, 0.5},
                           {PictureWidth - 0.5, 0.5},
                           {PictureWidth - 0.5, PictureHeight - 0.5},
                           {0.5, PictureHeight - 0.5}},
                          rgba(0, 0, 0, 0), rgba(20, 18, 14, 230), 1.0);
        // writePng stands before `&& ok` so that it runs for the remaining pictures even after a
        // failure; once false, `ok` stays false and the caller learns that something went wrong.
        ok = ctx.writePng(std::string("images/helppage/") + name, canvas.toRaster()) && ok;
    }
    return ok;
}

} // namespace

// The key names this generator; the function is in an unnamed namespace, so it is reached from
// outside through this registration and not by its name.
ASSETGEN_REGISTER("help_page_images", generateHelpPageImages);
