// What travels with a request to build something, from whoever asks for it (a notification, a
// burned-down building, the game model through game::IGameUi) through the build menu's pages to
// the map's build mode: an optional fixed tile, an id and free parameters. Copies share the tile;
// a moved-from request is empty. Free of widget and GL code: the game model passes it.
#pragma once

#include "framework/core/Properties.h"
#include "game/world/Coordinate.h"

#include <memory>
#include <string>

namespace vhui::window {

struct BuildRequest {
    BuildRequest() = default;
    explicit BuildRequest(game::map::Coordinate tile) { setPosition(tile); }

    // A new shared coordinate.
    void setPosition(game::map::Coordinate tile) { position = std::make_shared<game::map::Coordinate>(tile); }
    bool isEmpty() const { return !position && id.empty() && parameters.empty(); }

    // The tile the request is bound to; null when it names none.
    std::shared_ptr<game::map::Coordinate> position;
    std::string id;
    glimmerix::Properties parameters;
};

} // namespace vhui::window
