// The static building-class objects: made once, in one place and in a fixed order, the first time
// anything asks for them (the game's start-up does so before the first game), and kept until the
// process ends. Catalogue classes add their objects here in their construction order.
#pragma once

#include "content/buildings/BurnedGround.h"
#include "content/buildings/ConstructionSite.h"
#include "content/buildings/ConstructionSitePlaceholder.h"
#include "content/buildings/DecoDixi.h"
#include "content/buildings/Headquarters.h"
#include "content/buildings/Ruin.h"
#include "content/buildings/TradeGuild.h"

#include <array>
#include <memory>
#include <vector>

namespace varnholt {

struct StaticBuildings {
    StaticBuildings();
    StaticBuildings(const StaticBuildings&) = delete;
    StaticBuildings& operator=(const StaticBuildings&) = delete;

    Ruin ruin;
    std::array<BurnedGround, BurnedGround::MaxSize> burnedGrounds;
    ConstructionSite constructionSite;
    ConstructionSitePlaceholder constructionPlaceholder;
    DecoDixi dixi;
    // The two decorative forests, small first.
    std::vector<std::unique_ptr<DecoBuildingClass>> decoForests;

    // ---- Storage and trade ----
    // The trade guild's levels 1 to 3, each the upgrade target of the one before.
    std::vector<std::unique_ptr<TradeGuild>> tradeGuilds;
    // The headquarters' levels 1 to 3.
    std::vector<std::unique_ptr<Headquarters>> headquarters;
    HeadquartersPlace headquartersPlace;
    // ---- end of storage and trade ----

    // Every class object above in construction order, for the type package of the game.
    std::vector<game::map::BuildingClass*> all() const;
};

// The objects, made on first use; also registers the decoration classes by name.
StaticBuildings& getStaticBuildings();

} // namespace varnholt
