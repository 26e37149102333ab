// The main menu's landscape: the skeleton "menu/menu_background_1" (a valley with hills, a house
// whose door and windows open, a windmill, trees, flags, washing, grass and a river, birds and a
// rabbit) with its looping, random and intro animations, and the sheet "menu/menu_clouds" with
// the four clouds and the falling leaf that drift over it.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/SheetPacker.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

// A drawing and the name it is known by. The name becomes the region name in the atlas and must
// match the attachment names in the skeleton text, or the slot finds no picture.
struct Part {
    std::string name;
    Raster image;
};

// Fills an ellipse whose rim fades out. d is the squared distance from the centre in units of the
// radii, so 0 is the centre and 1 the rim; rx and ry are divisors and must not be zero. Pixels are
// tested at their centres, hence the added 0.5.
void softEllipse(Raster& r, float cx, float cy, float rx, float ry, uint32_t colour)
{
    const int a = int(colour & 0xff);
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const float dx = (float(x) + 0.5f - cx) / rx;
            const float dy = (float(y) + 0.5f - cy) / ry;
            const float d = dx * dx + dy * dy;
            if (d >= 1.0f) {
                continue;
            }
            // Full alpha holds until d reaches 2/3, about 82 % of the radius, then falls in a line
            // to zero at the rim. With a = 235, d = 0.9 gives 235 * 0.3, so 70.
            const int alpha = int(float(a) * std::min(1.0f, (1.0f - d) * 3.0f));
            const uint32_t old = r.get(x, y);
            // Nothing is blended: the more opaque pixel wins and a tie keeps the old colour.
            // Overlapping ellipses therefore merge without a denser seam, and a shape drawn
            // earlier with the same alpha stays in front.
            if (int(old & 0xff) < alpha) {
                r.set(x, y, (colour & 0xffffff00u) | uint32_t(alpha));
            }
        }
    }
}

// A solid ground under a sine edge; waves is the number of full waves across the width and phase
// shifts them. The edge stays between 5 % and 45 % of the height from the top.
Raster hills(int w, int h, uint32_t colour, float waves, float phase)
{
    Raster r(w, h, 0);
    for (int x = 0; x < w; ++x) {
        const float t = float(x) / float(w);
        // For the back hills (h = 420, phase 0.4) column 0 gives 0.25 + 0.2 * sin(0.4) = 0.328, so
        // the ground starts at row 137.
        const int top = int(h * (0.25f + 0.2f * std::sin(t * waves * 6.2832f + phase)));
        for (int y = top; y < h; ++y) {
            r.set(x, y, colour);
        }
    }
    return r;
}

Raster house()
{
    Raster r(220, 200, 0);
    r.fillRect(20, 80, 180, 120, rgba(214, 190, 150));
    for (int y = 0; y < 80; ++y) {
        // The roof widens by row. Multiplying before dividing keeps the integer steps: row 40
        // gives half = 55, row 79 gives 108. The last row thus spans x = 2 to 217 and overhangs
        // the wall, which starts at x = 20, by 18 pixels on each side.
        const int half = 110 * y / 80;
        r.fillRect(110 - half, y, 2 * half, 1, rgba(170, 60, 50));
    }
    r.strokeRect(20, 80, 180, 120, 3, rgba(90, 60, 40));
    return r;
}

// The two bars and the hub share the centre (130, 130) of a square image. The skeleton turns the
// image about its middle, so moving the cross off centre would make the blades wobble.
Raster blades()
{
    Raster r(260, 260, 0);
    r.fillRect(122, 0, 16, 260, rgba(240, 235, 220));
    r.fillRect(0, 122, 260, 16, rgba(240, 235, 220));
    r.fillCircle(130, 130, 14, rgba(90, 70, 50));
    return r;
}

Raster tree(uint32_t leaves)
{
    Raster r(140, 220, 0);
    // The trunk comes first and still ends up in front: the crown reaches down to row 160, but
    // softEllipse leaves the equally opaque trunk pixels from row 130 on alone.
    r.fillRect(62, 130, 16, 90, rgba(110, 80, 50));
    softEllipse(r, 70, 80, 66, 80, leaves);
    return r;
}

// Vertical bands, each period pixels wide, so the pattern repeats after 2 * period. Band 0 takes
// colour b, band 1 colour a. The period must be positive, since it divides x.
Raster stripes(int w, int h, uint32_t a, uint32_t b, int period)
{
    Raster r(w, h, 0);
    for (int x = 0; x < w; ++x) {
        r.fillRect(x, 0, 1, h, (x / period) % 2 ? a : b);
    }
    return r;
}

// Describes the page in the text form of a libGDX or Spine atlas. places[i] belongs to parts[i],
// so both lists need the same order and length. The images are packed untrimmed and unturned,
// which is why orig equals size and the offset is zero.
std::string atlasText(const std::string& page, int w, int h, const std::vector<Part>& parts,
                      const std::vector<std::pair<int, int>>& places)
{
    std::ostringstream out;
    out << "\n"
        << page << "\nsize: " << w << "," << h << "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out << parts[i].name << "\n  rotate: false\n  xy: " << places[i].first << ", " << places[i].second
            << "\n  size: " << parts[i].image.width << ", " << parts[i].image.height
            << "\n  orig: " << parts[i].image.width << ", " << parts[i].image.height
            << "\n  offset: 0, 0\n  index: -1\n";
    }
    return out.str();
}

// Row by row on a page 2048 pixels wide.
bool writeAtlas(assetgen::Context& ctx, const std::string& base, const std::string& pageName,
                const std::vector<Part>& parts)
{
    const int width = 2048;
    std::vector<std::pair<int, int>> places;
    int x = 2;
    int y = 2;
    int row = 0;
    for (const Part& part : parts) {
        // Starts a new row when the part and its 2 pixel gap no longer fit. The back hills go to
        // (2, 2) and leave x = 1924; the front hills need 1920 more, so they go to (2, 424), from
        // 2 + 420 + 2. A part may be at most 2044 wide, because a fresh row is not checked again.
        if (x + part.image.width + 2 > width) {
            x = 2;
            y += row + 2;
            row = 0;
        }
        places.push_back({x, y});
        x += part.image.width + 2;
        // The tallest part sets the row's height, so the next row clears all of them whatever
        // order they come in.
        row = std::max(row, part.image.height);
    }
    // As high as the parts need (a multiple of four), not the next power of two.
    const int height = std::max(16, (y + row + 2 + 3) / 4 * 4);
    Raster page(width, height, 0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        page.blit(parts[i].image, places[i].first, places[i].second);
    }
    // The picture goes into the atlas's own folder, because the atlas names its page without a
    // path. A base without a slash gives an empty folder, as npos + 1 wraps to 0.
    const std::string folder = base.substr(0, base.rfind('/') + 1);
    return ctx.writePng(folder + pageName, page) &&
           ctx.writeText(base + ".atlas", atlasText(pageName, width, height, parts, places));
}

// One attachment as a JSON member. It carries no offset, so the image sits centred on its bone and
// turns about its middle. The name is not escaped and must hold no quotes or backslashes.
std::string region(const std::string& name, int w, int h)
{
    return "\"" + name + "\": { \"type\": \"region\", \"width\": " + std::to_string(w) +
           ", \"height\": " + std::to_string(h) + " }";
}

// Draws the parts, packs them into the atlas, then writes the skeleton that refers to them by
// name. A new part needs an entry here, in the slots and in the skin table, and a bone to hang on.
bool generateMenuLandscape(assetgen::Context& ctx)
{
    std::vector<Part> parts;
    parts.push_back({"hills_back", hills(1920, 420, rgba(120, 170, 130), 1.5f, 0.4f)});
    parts.push_back({"hills_front", hills(1920, 360, rgba(96, 156, 72), 2.2f, 1.7f)});
    parts.push_back({"water", Raster(1920, 110, rgba(70, 130, 190))});
    // Bands of 60 pixels repeat every 120, exactly the distance the "shine" animation moves, so
    // its loop restarts without a visible jump. Change the two together.
    parts.push_back({"shine", stripes(1920, 12, rgba(255, 255, 255, 0), rgba(220, 240, 255, 170), 60)});
    parts.push_back({"grass", stripes(1920, 40, rgba(80, 140, 60), rgba(110, 170, 70), 7)});
    parts.push_back({"house", house()});
    parts.push_back({"door", Raster(36, 64, rgba(100, 60, 30))});
    parts.push_back({"window", Raster(30, 30, rgba(250, 220, 120))});
    parts.push_back({"mill", Raster(80, 220, rgba(200, 190, 170))});
    parts.push_back({"blades", blades()});
    parts.push_back({"tree", tree(rgba(60, 130, 60))});
    parts.push_back({"tree_dark", tree(rgba(40, 105, 55))});
    parts.push_back({"flag", Raster(60, 36, rgba(200, 40, 40))});
    parts.push_back({"pole", Raster(6, 140, rgba(90, 70, 50))});
    parts.push_back({"flags", stripes(240, 24, rgba(230, 200, 40), rgba(40, 90, 200), 20)});
    parts.push_back({"clothes", stripes(140, 40, rgba(240, 240, 240), rgba(200, 80, 80), 35)});
    parts.push_back({"strick", Raster(160, 4, rgba(60, 50, 40))});
    // Two wings with a 4 pixel gap, closed by a body that overlaps each wing by 2 pixels.
    Raster bird(44, 16, 0);
    bird.fillRect(0, 6, 20, 4, rgba(40, 40, 50));
    bird.fillRect(24, 6, 20, 4, rgba(40, 40, 50));
    bird.fillRect(18, 8, 8, 6, rgba(40, 40, 50));
    parts.push_back({"bird", bird});
    Raster bunny(40, 44, 0);
    softEllipse(bunny, 20, 30, 16, 12, rgba(190, 170, 150));
    // The ears end at row 21 while the body's faded top begins at row 18, so they overlap and no
    // gap shows.
    bunny.fillRect(12, 0, 5, 22, rgba(190, 170, 150));
    bunny.fillRect(22, 0, 5, 22, rgba(190, 170, 150));
    parts.push_back({"bunny", bunny});
    if (!writeAtlas(ctx, "images/menu/menu_background_1", "menu_background_1_landscape.png", parts)) {
        return false;
    }

    // Bones in the landscape's space: 1920 x 1080 around the node's position.
    const char* json = R"JSON({
  "skeleton": { "width": 1920, "height": 1080 },
  "bones": [
    { "name": "root" },
    { "name": "camera", "parent": "root" },
    { "name": "hills_back", "parent": "camera", "y": -230 },
    { "name": "hills_front", "parent": "camera", "y": -360 },
    { "name": "water", "parent": "camera", "y": -485 },
    { "name": "shine", "parent": "water", "y": 20 },
    { "name": "grass", "parent": "camera", "y": -420 },
    { "name": "house", "parent": "camera", "x": -380, "y": -250 },
    { "name": "door", "parent": "house", "y": -65 },
    { "name": "window_01", "parent": "house", "x": -60, "y": -20 },
    { "name": "window_02", "parent": "house", "x": 60, "y": -20 },
    { "name": "window_03", "parent": "house", "y": 40 },
    { "name": "mill", "parent": "camera", "x": 420, "y": -190 },
    { "name": "blades", "parent": "mill", "y": 95 },
    { "name": "tree", "parent": "camera", "x": -700, "y": -250 },
    { "name": "tree_2", "parent": "camera", "x": -120, "y": -280 },
    { "name": "tree_3", "parent": "camera", "x": 760, "y": -240 },
    { "name": "pole", "parent": "camera", "x": -200, "y": -220 },
    { "name": "flag", "parent": "pole", "x": 32, "y": 50 },
    { "name": "flags", "parent": "camera", "x": 150, "y": -150 },
    { "name": "strick", "parent": "camera", "x": -560, "y": -260 },
    { "name": "clothes", "parent": "strick", "y": -22 },
    { "name": "birds", "parent": "camera", "x": -1100, "y": 300 },
    { "name": "bunny", "parent": "camera", "x": 250, "y": -330 }
  ],
  "slots": [
    { "name": "hills_back", "bone": "hills_back", "attachment": "hills_back" },
    { "name": "tree_3", "bone": "tree_3", "attachment": "tree_dark" },
    { "name": "mill", "bone": "mill", "attachment": "mill" },
    { "name": "blades", "bone": "blades", "attachment": "blades" },
    { "name": "hills_front", "bone": "hills_front", "attachment": "hills_front" },
    { "name": "house", "bone": "house", "attachment": "house" },
    { "name": "door", "bone": "door", "color": "ffffff00", "attachment": "door" },
    { "name": "window_01", "bone": "window_01", "color": "ffffff40", "attachment": "window" },
    { "name": "window_02", "bone": "window_02", "color": "ffffff40", "attachment": "window" },
    { "name": "window_03", "bone": "window_03", "color": "ffffff40", "attachment": "window" },
    { "name": "tree", "bone": "tree", "attachment": "tree" },
    { "name": "tree_2", "bone": "tree_2", "attachment": "tree_dark" },
    { "name": "pole", "bone": "pole", "attachment": "pole" },
    { "name": "flag", "bone": "flag", "attachment": "flag" },
    { "name": "flags", "bone": "flags", "attachment": "flags" },
    { "name": "strick", "bone": "strick", "attachment": "strick" },
    { "name": "clothes", "bone": "clothes", "attachment": "clothes" },
    { "name": "bunny", "bone": "bunny", "color": "ffffff00", "attachment": "bunny" },
    { "name": "grass", "bone": "grass", "attachment": "grass" },
    { "name": "water", "bone": "water", "attachment": "water" },
    { "name": "shine", "bone": "shine", "attachment": "shine" },
    { "name": "birds", "bone": "birds", "attachment": "bird" }
  ],
  "skins": {
    "default": {
)JSON";
    std::ostringstream out;
    out << json;
    // Slot name, then attachment name, then size. Several slots can share one picture, as the
    // three windows do. The sizes repeat those of the parts above and must change with them, or
    // the picture is drawn stretched.
    const std::vector<std::pair<std::string, std::pair<std::string, std::pair<int, int>>>> skin = {
        {"hills_back", {"hills_back", {1920, 420}}},
        {"hills_front", {"hills_front", {1920, 360}}},
        {"water", {"water", {1920, 110}}},
        {"shine", {"shine", {1920, 12}}},
        {"grass", {"grass", {1920, 40}}},
        {"house", {"house", {220, 200}}},
        {"door", {"door", {36, 64}}},
        {"window_01", {"window", {30, 30}}},
        {"window_02", {"window", {30, 30}}},
        {"window_03", {"window", {30, 30}}},
        {"mill", {"mill", {80, 220}}},
        {"blades", {"blades", {260, 260}}},
        {"tree", {"tree", {140, 220}}},
        {"tree_2", {"tree_dark", {140, 220}}},
        {"tree_3", {"tree_dark", {140, 220}}},
        {"pole", {"pole", {6, 140}}},
        {"flag", {"flag", {60, 36}}},
        {"flags", {"flags", {240, 24}}},
        {"strick", {"strick", {160, 4}}},
        {"clothes", {"clothes", {140, 40}}},
        {"birds", {"bird", {44, 16}}},
        {"bunny", {"bunny", {40, 44}}}};
    for (std::size_t i = 0; i < skin.size(); ++i) {
        out << "      \"" << skin[i].first << "\": { "
            << region(skin[i].second.first, skin[i].second.second.first, skin[i].second.second.second) << " }"
            << (i + 1 < skin.size() ? ",\n" : "\n");
    }
    // Closes the skin opened by the first text and adds the animations. Keys are offsets from the
    // bones' resting pose. Looping ones end where they began, or a full turn or stripe pair
    // further on. The blades turn in steps of 120 degrees, below half a turn, so taking the
    // shorter way between keys keeps their direction. The birds cross from x = -1100 to 1100,
    // starting and ending outside the 1920 wide scene. Intro moves only the camera bone, which
    // carries everything else.
    out << R"JSON(    }
  },
  "animations": {
    "Intro": {
      "bones": {
        "camera": { "scale": [ { "time": 0, "x": 1.8, "y": 1.8 }, { "time": 3.0, "x": 1, "y": 1 } ],
                    "translate": [ { "time": 0, "x": 0, "y": 300 }, { "time": 3.0, "x": 0, "y": 0 } ] }
      },
      "duration": 3.0
    },
    "clothes": { "bones": { "clothes": { "rotate": [ { "time": 0, "angle": -4 }, { "time": 1.0, "angle": 4 }, { "time": 2.0, "angle": -4 } ] } }, "duration": 2.0 },
    "flag": { "bones": { "flag": { "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 0.5, "x": 0.8, "y": 1.1 }, { "time": 1.0, "x": 1, "y": 1 } ] } }, "duration": 1.0 },
    "flags": { "bones": { "flags": { "rotate": [ { "time": 0, "angle": -2 }, { "time": 1.5, "angle": 2 }, { "time": 3.0, "angle": -2 } ] } }, "duration": 3.0 },
    "grass": { "bones": { "grass": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 1.5, "x": 6, "y": 0 }, { "time": 3.0, "x": 0, "y": 0 } ] } }, "duration": 3.0 },
    "shine": { "bones": { "shine": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 2.0, "x": 120, "y": 0 } ] } }, "duration": 2.0 },
    "strick": { "bones": { "strick": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1.0, "angle": 1.5 }, { "time": 2.0, "angle": 0 } ] } }, "duration": 2.0 },
    "tree": { "bones": { "tree": { "rotate": [ { "time": 0, "angle": -2 }, { "time": 2.0, "angle": 2 }, { "time": 4.0, "angle": -2 } ] } }, "duration": 4.0 },
    "tree_2": { "bones": { "tree_2": { "rotate": [ { "time": 0, "angle": 2 }, { "time": 2.5, "angle": -2 }, { "time": 5.0, "angle": 2 } ] } }, "duration": 5.0 },
    "tree_3": { "bones": { "tree_3": { "rotate": [ { "time": 0, "angle": -1.5 }, { "time": 1.8, "angle": 1.5 }, { "time": 3.6, "angle": -1.5 } ] } }, "duration": 3.6 },
    "water": { "bones": { "water": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 2.0, "x": 0, "y": 4 }, { "time": 4.0, "x": 0, "y": 0 } ] } }, "duration": 4.0 },
    "windmill": { "bones": { "blades": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 2.0, "angle": -120 }, { "time": 4.0, "angle": -240 }, { "time": 6.0, "angle": -360 } ] } }, "duration": 6.0 },
    "birds": {
      "bones": { "birds": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 4.0, "x": 1100, "y": 80 }, { "time": 8.0, "x": 2200, "y": 20 } ] } },
      "duration": 8.0
    },
    "bunny2": {
      "bones": { "bunny": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 0.5, "x": 30, "y": 30 }, { "time": 1.0, "x": 60, "y": 0 }, { "time": 1.5, "x": 90, "y": 30 }, { "time": 2.0, "x": 120, "y": 0 } ] } },
      "slots": { "bunny": { "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1.9, "color": "ffffffff" }, { "time": 2.0, "color": "ffffff00" } ] } },
      "duration": 2.0
    },
    "door": { "slots": { "door": { "color": [ { "time": 0, "color": "ffffff00" }, { "time": 0.3, "color": "ffffffff" }, { "time": 1.5, "color": "ffffffff" }, { "time": 1.8, "color": "ffffff00" } ] } }, "duration": 1.8 },
    "window_01": { "slots": { "window_01": { "color": [ { "time": 0, "color": "ffffff40" }, { "time": 0.4, "color": "ffffffff" }, { "time": 2.0, "color": "ffffffff" }, { "time": 2.4, "color": "ffffff40" } ] } }, "duration": 2.4 },
    "window_02": { "slots": { "window_02": { "color": [ { "time": 0, "color": "ffffff40" }, { "time": 0.4, "color": "ffffffff" }, { "time": 2.0, "color": "ffffffff" }, { "time": 2.4, "color": "ffffff40" } ] } }, "duration": 2.4 },
    "window_03": { "slots": { "window_03": { "color": [ { "time": 0, "color": "ffffff40" }, { "time": 0.4, "color": "ffffffff" }, { "time": 2.0, "color": "ffffffff" }, { "time": 2.4, "color": "ffffff40" } ] } }, "duration": 2.4 }
  }
}
)JSON";
    return ctx.writeText("images/menu/menu_background_1.json", out.str());
}

// Builds the clouds and the leaf as frames of one sheet; it shares nothing with the landscape and
// can run before or after it.
bool generateMenuClouds(assetgen::Context& ctx)
{
    std::vector<assetgen::SheetFrame> frames;
    const int sizes[4][2] = {{120, 60}, {160, 70}, {100, 50}, {140, 64}};
    for (int i = 0; i < 4; ++i) {
        const int w = sizes[i][0];
        const int h = sizes[i][1];
        Raster cloud(w, h, 0);
        // A broad base and two puffs, placed by fractions of the size so that each cloud keeps the
        // same shape and stays inside its image. For 120 x 60 the base is centred at (60, 37.2)
        // with radii 57.6 and 20.4. Since softEllipse keeps the old colour on a tie, the bluish
        // third puff tints only what the first two left weaker.
        softEllipse(cloud, w * 0.5f, h * 0.62f, w * 0.48f, h * 0.34f, rgba(255, 255, 255, 235));
        softEllipse(cloud, w * 0.36f, h * 0.45f, w * 0.22f, h * 0.34f, rgba(255, 255, 255, 235));
        softEllipse(cloud, w * 0.62f, h * 0.4f, w * 0.26f, h * 0.36f, rgba(250, 252, 255, 235));
        // Frame names count from 1, cloud_01.png to cloud_04.png; the fixed zero suits single
        // digits only.
        frames.push_back({"cloud_0" + std::to_string(i + 1) + ".png", cloud});
    }
    Raster leaf(16, 12, 0);
    softEllipse(leaf, 8, 6, 7.5f, 4.5f, rgba(200, 120, 40, 255));
    // The vein is drawn after the leaf's body, because softEllipse would not cover an opaque line
    // but a line drawn first would also block nothing else; here it simply replaces row 5.
    leaf.fillRect(1, 5, 14, 1, rgba(130, 70, 20));
    frames.push_back({"leaf_01.png", leaf});
    return assetgen::writeSpriteSheet(ctx, "images/menu/menu_clouds", frames, 512);
}

} // namespace

// The landscape and the clouds are registered as separate generators, so each reports its own
// success or failure.
ASSETGEN_REGISTER("main_menu_landscape", generateMenuLandscape);
ASSETGEN_REGISTER("main_menu_clouds", generateMenuClouds);
