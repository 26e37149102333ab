// The process-wide table of the ground, street and bridge frames of the current theme, by name.
// The theme's tile-frame loader fills it with the map scene; the loading scenes empty it when
// they purge the caches for the next scene. Main thread only.
#pragma once

#include <set>
#include <string>

class TileFrameList {
public:
    static void add(const std::string& frameName);
    static bool contains(const std::string& frameName);
    static bool isEmpty();
    static void clear();

private:
    static std::set<std::string>& frames();
};
