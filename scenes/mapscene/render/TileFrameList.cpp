/*
 * Keeps one set of frame names shared by the whole program, created on first use; adding a name
 * twice has no further effect.
 */
#include "scenes/mapscene/render/TileFrameList.h"

std::set<std::string>& TileFrameList::frames()
{
    static std::set<std::string> table;
    return table;
}

void TileFrameList::add(const std::string& frameName)
{
    frames().insert(frameName);
}

bool TileFrameList::contains(const std::string& frameName)
{
    return frames().count(frameName) != 0;
}

bool TileFrameList::isEmpty()
{
    return frames().empty();
}

void TileFrameList::clear()
{
    frames().clear();
}
