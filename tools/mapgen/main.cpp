// vh_mapgen: writes the shipped map files (".vhm") into the build's resource tree.
//
//     vh_mapgen --out <resource dir>/maps
//
// A map file is a chunk file whose root is a container (tag 100) holding the tile map's own
// chunks (ground, ambient objects, objects) and the map settings (tag 101: the map's name, its
// start stock, tax rate and modifiers as hundredths, and text properties). Each map has grass
// meadows and water bodies wide enough for deep water, so that a scenario start has terrain to
// populate.
#include "game/instance/DataChunk.h"
#include "game/world/GroundType.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Ground = std::function<char(int x, int y)>;

struct MapSpec {
    const char* file;
    int size;
    const char* name;
    // (key, hundredths): resource ids give start stock, "taxrate" the tax rate, "mod_..." keys
    // map modifiers.
    std::vector<std::pair<std::string, std::int16_t>> values;
    std::vector<std::pair<std::string, std::string>> texts;
    Ground ground;
};

bool inCircle(int x, int y, double cx, double cy, double radius)
{
    const double dx = x - cx;
    const double dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// A small valley: meadows around a round lake in the north-east and a rocky ridge in the south.
char starterGround(int x, int y)
{
    if (inCircle(x, y, 44.0, 16.0, 10.0)) {
        return 'w';
    }
    if (y > 56 && (x + y) % 7 < 3) {
        return 'r';
    }
    if (inCircle(x, y, 20.0, 40.0, 6.0)) {
        return 'e';
    }
    return 'g';
}

// A wide coast: the sea fills the east, two rivers wind from the west into it, and a bay in the
// south-east is deep enough for deep water.
char coastGround(int x, int y)
{
    const double shore = 96.0 + 6.0 * std::sin(y / 11.0);
    if (x >= shore) {
        return 'w';
    }
    const double north = 36.0 + 5.0 * std::sin(x / 9.0);
    const double south = 88.0 + 6.0 * std::cos(x / 13.0);
    if (std::fabs(y - north) <= 1.5 || std::fabs(y - south) <= 2.0) {
        return 'w';
    }
    if (inCircle(x, y, 30.0, 62.0, 8.0)) {
        return 'e';
    }
    if (x < 6 && y > 100) {
        return 'r';
    }
    return 'g';
}

// The benchmarks' map: open meadows with one large lake.
char testGround(int x, int y)
{
    return inCircle(x, y, 100.0, 100.0, 14.0) ? 'w' : 'g';
}

std::shared_ptr<game::DataChunk> buildMap(const MapSpec& spec)
{
    game::map::TileMap map(spec.size, spec.size, nullptr);
    for (int y = 0; y <= spec.size; ++y) {
        for (int x = 0; x <= spec.size; ++x) {
            game::map::TileVertex* vertex = map.getVertex(x, y);
            vertex->ground = game::map::GroundType::getBuiltIn(spec.ground(x, y));
            vertex->level = 0;
            vertex->height = 0.0f;
        }
    }
    const std::shared_ptr<game::DataChunk> tileChunk = map.createChunk();

    auto root = std::make_shared<game::DataChunk>(game::DataChunk::KindContainer,
                                                  game::DataChunk::FlagCompressed, 100, 0);
    for (const auto& child : tileChunk->getChildren()) {
        root->addChild(child);
    }
    auto settings = std::make_shared<game::DataChunk>(game::DataChunk::KindData, 0, 101, 1);
    settings->writeString(spec.name);
    settings->write8(static_cast<std::uint8_t>(spec.values.size()));
    for (const auto& [key, value] : spec.values) {
        settings->writeString(key);
        settings->write16(value);
    }
    settings->write8(static_cast<std::uint8_t>(spec.texts.size()));
    for (const auto& [key, value] : spec.texts) {
        settings->writeString(key);
        settings->writeString(value);
    }
    root->addChild(settings);
    return root;
}

bool writeMap(const std::string& path, game::DataChunk& root)
{
    const std::string bytes = root.encode();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(game::DataChunk::Magic, sizeof(game::DataChunk::Magic));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0) {
            out = argv[i + 1];
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: %s --out <maps dir>\n", argv[0]);
        return 2;
    }

    const std::vector<MapSpec> maps = {
        {"starter.vhm",
         64,
         "T_MAP_STARTER_TITLE",
         {{"wood", 60}, {"planks", 40}, {"stone", 30}, {"bread", 20}, {"taxrate", 15}},
         {{"mode", "scenario"}, {"season", "summer"}},
         starterGround},
        {"sandbox_coast.vhm",
         128,
         "T_MAP_SANDBOX_COAST_TITLE",
         {{"wood", 100}, {"planks", 80}, {"stone", 60}, {"bread", 40}, {"taxrate", 20}, {"mod_decay", 80}},
         {{"mode", "sandbox"}, {"season", "spring"}},
         coastGround},
        {"test.vhm",
         128,
         "T_MAP_TEST_TITLE",
         {{"wood", 200}, {"stone", 100}},
         {{"mode", "test"}, {"season", "summer"}},
         testGround},
    };
    for (const MapSpec& spec : maps) {
        const std::shared_ptr<game::DataChunk> root = buildMap(spec);
        const std::string path = out + "/" + spec.file;
        if (!writeMap(path, *root)) {
            std::fprintf(stderr, "vh_mapgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
