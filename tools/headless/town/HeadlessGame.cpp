#include "tools/headless/town/HeadlessGame.h"

#include "game/instance/TownLevel.h"

namespace vhtown {

HeadlessGame::HeadlessGame()
{
    createSubsystems();
}

int HeadlessGame::getMaxTownLevel() const
{
    return game::getTownLevelTable().back().level;
}

const game::TownLevel* HeadlessGame::getTownLevelInfo(int level) const
{
    return game::findTownLevel(static_cast<std::uint16_t>(level));
}

} // namespace vhtown
