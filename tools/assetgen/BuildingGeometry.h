// The shared geometry of the building painter: the block's layout on its footprint, prisms,
// cylinders and cones in the isometric projection, walls with their openings and the family's roof,
// and the signature props drawn on and around the block.
#pragma once

#include "tools/assetgen/BuildingArt.h"
#include "tools/assetgen/Canvas.h"

#include <vector>

namespace assetgen::art {

inline constexpr uint32_t kOutline = rgba(45, 32, 24, 200);
inline constexpr uint32_t kDoor = rgba(78, 50, 30);
inline constexpr uint32_t kGlass = rgba(52, 66, 92);
inline constexpr uint32_t kTimber = rgba(96, 64, 38);
inline constexpr uint32_t kStone = rgba(150, 146, 138);
inline constexpr uint32_t kSnow = rgba(244, 248, 255);

struct Geometry {
    Iso iso;
    int fw = 1;
    int fd = 1;
    double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    double wall = 10;
    double roof = 6;
    double storey = 10;
};

enum class RoofShape { GableU, GableV, Hip, Flat, Tent };

RoofShape roofShape(Family family);
// Props that stand in a yard in front of the block: the block moves to the back.
bool hasYard(Prop prop);
Geometry layout(const BuildingLook& look, int w, int h, int level);

void box(const Canvas& c, const Iso& iso, double u0, double v0, double u1, double v1, double z0, double z1,
         uint32_t colour, uint32_t top = 0);
void cylinder(const Canvas& c, const Iso& iso, double u, double v, double radius, double z0, double z1,
              uint32_t colour, uint32_t top);
void cone(const Canvas& c, const Iso& iso, double u, double v, double radius, double z0, double height,
          uint32_t colour, uint32_t stripe = 0);
std::vector<Pt> leftQuad(const Geometry& g, double ua, double ub, double za, double zb);
std::vector<Pt> rightQuad(const Geometry& g, double va, double vb, double za, double zb);
void clipTo(const Canvas& c, const std::vector<Pt>& points);
void wallTexture(const Canvas& c, const Geometry& g, Family family, bool left, uint32_t colour,
                 uint32_t seed);
void wallsAndOpenings(const Canvas& c, const Geometry& g, const BuildingLook& look, const BuildingPose& pose,
                      double wallTop);
void roof(const Canvas& c, const Geometry& g, const BuildingLook& look, int level);

void chimney(const Canvas& c, const Geometry& g, double u, double v, uint32_t colour, bool glow, int frame);
// The class's signature prop, drawn after the block.
void drawProp(const Canvas& c, const Geometry& g, const BuildingLook& look, const BuildingPose& pose, int w,
              int h);
// Classes whose picture is not one block under one roof; false for the rest.
bool drawSpecial(const Canvas& c, const Geometry& g, const BuildingLook& look, const BuildingPose& pose,
                 int w, int h);

} // namespace assetgen::art
