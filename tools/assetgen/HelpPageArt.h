// The pieces the encyclopedia's pictures are composed of: the map's own painters (ground tiles,
// buildings, townsfolk, animals, fields, forests, goods icons) placed on a picture, and the
// marks a picture adds to them (fire, smoke, plague clouds, weather, ranges, arrows, highlight
// rings) and the HUD's panels, bars, stars and slots for the pictures of menus.
#pragma once

#include "tools/assetgen/BuildingArt.h"
#include "tools/assetgen/Canvas.h"

#include <functional>
#include <string>

namespace assetgen::help {

constexpr int PictureWidth = 400;
constexpr int PictureHeight = 200;

// The tile type at a point of the picture: 'g' grass, 's' street, 'w' deep water, 'p' shallow
// water, 'r' rock, 'f' field soil, 'c' cliff earth.
using GroundFn = std::function<char(double x, double y)>;

// Covers the picture with the map's isometric ground tiles (64 x 32), their corners of the types
// `type` gives; `seed` varies their texture.
void ground(Canvas& c, uint32_t seed, bool winter, const GroundFn& type);
void grass(Canvas& c, uint32_t seed, bool winter = false);

// A building of the look `id` standing on (x, baseY), its picture w x h.
void building(Canvas& c, const std::string& id, double x, double baseY, int w, int h,
              const BuildingPose& pose = {});
// A townsman of the job, feet at (x, y), drawn at `scale` times the map's 12 x 24.
void person(Canvas& c, const std::string& job, uint32_t clothing, double x, double y, double scale = 2.0,
            const std::string& animation = "walk", const std::string& direction = "sw", int frame = 0);
void animal(Canvas& c, const std::string& kind, double x, double y, double scale = 2.0, int frame = 0);
// Goods carried by a walking carrier.
void carrier(Canvas& c, const std::string& resource, double x, double y, double scale = 2.0, int frame = 0);
void icon(Canvas& c, const std::string& key, double x, double y, int size);
void forest(Canvas& c, double x, double y, int w, int h, int trees, bool winter = false);
void field(Canvas& c, char kind, double x, double y, int w, int h, int stage, bool rotten = false);
void vein(Canvas& c, char kind, double x, double y, int w, int h);

void fire(Canvas& c, double x, double y, double size);
void smoke(Canvas& c, double x, double y, double size, uint32_t colour = rgba(90, 90, 90, 170));
void plagueCloud(Canvas& c, double x, double y, double size);
void snowfall(Canvas& c, uint32_t seed, int flakes);
void rain(Canvas& c, uint32_t seed, int drops);
void lightning(Canvas& c, double x, double y0, double y1);
void sunHeat(Canvas& c, double x, double y, double r);
void range(Canvas& c, double cx, double cy, double rx, double ry, uint32_t colour);
void ring(Canvas& c, double cx, double cy, double r, uint32_t colour = rgba(255, 220, 90));
void arrow(Canvas& c, Pt from, Pt to, uint32_t colour = rgba(255, 220, 90));
void cross(Canvas& c, double cx, double cy, double r, uint32_t colour = rgba(220, 50, 40));
void tick(Canvas& c, double cx, double cy, double r, uint32_t colour = rgba(90, 200, 80));

// The HUD's dark panel with its gold edge.
void panel(Canvas& c, double x, double y, double w, double h);
void bar(Canvas& c, double x, double y, double w, double h, double fraction, uint32_t colour);
void stars(Canvas& c, double x, double y, int filled, int of, double size);
// A worker slot: a townie's head when taken, an empty ring when free.
void slot(Canvas& c, double x, double y, double r, bool taken);
void button(Canvas& c, double x, double y, double w, double h, bool focused);
// A notification strip at the screen's edge: its colour tells how urgent it is.
void notification(Canvas& c, double x, double y, double w, uint32_t colour, const std::string& iconKey);
// Rows of short grey lines standing for text.
void textLines(Canvas& c, double x, double y, double w, int lines,
               uint32_t colour = rgba(200, 200, 200, 200));
// A dimmed map under a menu.
void dim(Canvas& c, double alpha = 0.45);

// Sprite frames of the UI sheet that the encyclopedia and the options window name: the instant
// build icon (a hammer in a burst), the bandit attack hint (masked bandits with torches before a
// burning house, the picture of the sandbox's bandit question), the help category's book and the
// settings tabs' gear.
Raster paintInstantBuildIcon(int size);
Raster paintBanditAttackHint(int width, int height);
Raster paintHelpTabIcon(int size);
Raster paintSettingsIcon(int size);

} // namespace assetgen::help
