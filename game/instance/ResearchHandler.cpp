#include "game/instance/ResearchHandler.h"

#include "game/instance/GameInstance.h"

namespace game {

ResearchHandler::ResearchHandler(GameInstance* game, const ResearchCatalogue* catalogue)
    : game(game), catalogue(catalogue)
{
    if (game) {
        game->addListener(static_cast<GameListener*>(this));
    }
}

ResearchHandler::~ResearchHandler()
{
    if (game) {
        game->removeListener(static_cast<GameListener*>(this));
    }
}

Research* ResearchHandler::findResearch(const std::string& id) const
{
    if (!catalogue) {
        return nullptr;
    }
    for (const auto& [category, items] : *catalogue) {
        for (Research* item : items) {
            if (item->id == id) {
                return item;
            }
        }
    }
    return nullptr;
}

} // namespace game
