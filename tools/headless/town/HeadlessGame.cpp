/*
 * Builds a game on the shared economy setup and town level table; callers set the resource root
 * first, since the economy's tables are read from it.
 */
#include "tools/headless/town/HeadlessGame.h"

#include "game/instance/TownLevel.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"

namespace vhtown {

HeadlessGame::HeadlessGame()
{
    // By now m_context exists and virtual calls reach this class's overrides, which they would not
    // from a base constructor.
    createSubsystems();
}

void HeadlessGame::setupGame()
{
    game::setupEconomy(*this);
}

int HeadlessGame::getMaxTownLevel() const
{
    // Takes the last row as the highest level, so the table must be non-empty and in ascending
    // order.
    return game::getTownLevelTable().back().level;
}

const game::TownLevel* HeadlessGame::getTownLevelInfo(int level) const
{
    return game::findTownLevel(static_cast<std::uint16_t>(level));
}

void useBuiltResources()
{
    qvutil::setLocationRoot(qvutil::Resources, VH_TOWN_RESOURCE_DIR);
}

} // namespace vhtown
