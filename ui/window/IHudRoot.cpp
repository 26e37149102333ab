/*
 * Finds the HUD root by casting the game's UI, so a UI of another kind gives null as well.
 */
#include "ui/window/IHudRoot.h"

#include "game/instance/GameInstance.h"
#include "game/instance/IGameUi.h"

namespace vhui::window {

IHudRoot* hudRootOf(game::GameInstance* game)
{
    return game ? dynamic_cast<IHudRoot*>(game->getGameUi()) : nullptr;
}

IHudRoot* hudRootOf(const PageContext& context)
{
    return context.scene ? hudRootOf(context.gameInstance) : nullptr;
}

} // namespace vhui::window
