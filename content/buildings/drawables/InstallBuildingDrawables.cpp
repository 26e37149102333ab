#include "content/buildings/drawables/InstallBuildingDrawables.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/drawables/BurnedGroundDrawable.h"
#include "content/buildings/drawables/ConstructionSiteDrawable.h"
#include "content/buildings/drawables/ConstructionSitePlaceholderDrawable.h"
#include "content/buildings/drawables/CraftBuildingDrawables.h"
#include "content/buildings/drawables/DecoDrawables.h"
#include "content/buildings/drawables/GathererDrawables.h"
#include "content/buildings/drawables/HappinessBuildingDrawables.h"
#include "content/buildings/drawables/MarketplaceDrawable.h"
#include "content/buildings/drawables/MedicalCenterDrawable.h"
#include "content/buildings/drawables/MilitaryBuildingDrawables.h"
#include "content/buildings/drawables/MineDrawables.h"
#include "content/buildings/drawables/ProducerDrawables.h"
#include "content/buildings/drawables/ResidenceDrawables.h"
#include "content/buildings/drawables/ServiceBuildingDrawables.h"
#include "content/buildings/drawables/ShowGroundDrawables.h"
#include "content/buildings/drawables/SpecialSiteDrawables.h"
#include "content/buildings/drawables/StreetDrawable.h"

namespace varnholt {

void installBuildingDrawables()
{
    registerBuildingDrawable("BurnedGroundDrawable",
                             [](game::map::Building* b) { return new BurnedGroundDrawable(b); });
    registerBuildingDrawable("ConstructionSiteDrawable",
                             [](game::map::Building* b) { return new ConstructionSiteDrawable(b); });
    registerBuildingDrawable("ConstructionSitePlaceholderDrawable", [](game::map::Building* b) {
        return new ConstructionSitePlaceholderDrawable(b);
    });
    registerBuildingDrawable("BakeryDrawable",
                             [](game::map::Building* b) { return new game::drawables::BakeryDrawable(b); });
    registerBuildingDrawable("BlacksmithDrawable", [](game::map::Building* b) {
        return new game::drawables::BlacksmithDrawable(b);
    });
    registerBuildingDrawable("ButcherDrawable",
                             [](game::map::Building* b) { return new game::drawables::ButcherDrawable(b); });
    registerBuildingDrawable("CoalerDrawable",
                             [](game::map::Building* b) { return new game::drawables::CoalerDrawable(b); });
    // Producers and gatherers.
    registerBuildingDrawable("FarmDrawable",
                             [](game::map::Building* b) { return new game::drawables::FarmDrawable(b); });
    registerBuildingDrawable("LumberjackDrawable", [](game::map::Building* b) {
        return new game::drawables::LumberjackDrawable(b);
    });
    registerBuildingDrawable("HuntersHomeDrawable", [](game::map::Building* b) {
        return new game::drawables::HuntersHomeDrawable(b);
    });
    registerBuildingDrawable("HopsfarmDrawable",
                             [](game::map::Building* b) { return new game::drawables::HopsfarmDrawable(b); });
    registerBuildingDrawable("ForestDrawable",
                             [](game::map::Building* b) { return new game::drawables::ForestDrawable(b); });
    registerBuildingDrawable("FisherHutDrawable", [](game::map::Building* b) {
        return new game::drawables::FisherHutDrawable(b);
    });
    registerBuildingDrawable("ConstructionSiteFisherHutDrawable",
                             [](game::map::Building* b) { return new ConstructionSiteFisherHutDrawable(b); });
    registerBuildingDrawable("ConstructionSiteMineDrawable",
                             [](game::map::Building* b) { return new ConstructionSiteMineDrawable(b); });
    registerBuildingDrawable("DecoDixiDrawable",
                             [](game::map::Building* b) { return new DecoDixiDrawable(b); });
    registerBuildingDrawable("DecoForestSmallDrawable", [](game::map::Building* b) {
        return new DecoForestDrawable(b, DecoForestDrawable::smallForestFrames());
    });
    registerBuildingDrawable("DecoForestBigDrawable", [](game::map::Building* b) {
        return new DecoForestDrawable(b, DecoForestDrawable::bigForestFrames());
    });
    // Town services and public buildings.
    registerBuildingDrawable("CarpenterDrawable",
                             [](game::map::Building* b) { return new CarpenterDrawable(b); });
    registerBuildingDrawable("CollectorDrawable",
                             [](game::map::Building* b) { return new CollectorDrawable(b); });
    registerBuildingDrawable("FirestationDrawable",
                             [](game::map::Building* b) { return new FirestationDrawable(b); });
    registerBuildingDrawable("BarracksDrawable",
                             [](game::map::Building* b) { return new BarracksDrawable(b); });
    registerBuildingDrawable("BanditcampDrawable",
                             [](game::map::Building* b) { return new BanditcampDrawable(b); });
    registerBuildingDrawable("GuardtowerDrawable",
                             [](game::map::Building* b) { return new GuardtowerDrawable(b); });
    registerBuildingDrawable("MarketplaceDrawable",
                             [](game::map::Building* b) { return new MarketplaceDrawable(b); });
    registerBuildingDrawable("BattleGroundDrawable",
                             [](game::map::Building* b) { return new BattleGroundDrawable(b); });
    registerBuildingDrawable("MedicalCenterDrawable",
                             [](game::map::Building* b) { return new MedicalCenterDrawable(b); });
    registerBuildingDrawable("ChurchDrawable", [](game::map::Building* b) { return new ChurchDrawable(b); });
    registerBuildingDrawable("FairgroundDrawable",
                             [](game::map::Building* b) { return new FairgroundDrawable(b); });
    registerBuildingDrawable("ArmoryDrawable", [](game::map::Building* b) { return new ArmoryDrawable(b); });
    registerBuildingDrawable("GoldsmithDrawable",
                             [](game::map::Building* b) { return new GoldsmithDrawable(b); });
    registerBuildingDrawable("ArcherycontestDrawable",
                             [](game::map::Building* b) { return new ArcherycontestDrawable(b); });
    registerBuildingDrawable("JoustingDrawable",
                             [](game::map::Building* b) { return new JoustingDrawable(b); });
    // Residences.
    registerBuildingDrawable("ResidenceDrawable",
                             [](game::map::Building* b) { return new ResidenceDrawable(b); });
    registerBuildingDrawable("Residence01Drawable",
                             [](game::map::Building* b) { return new Residence01Drawable(b); });
    // ---- Streets, mines and ruins ----
    registerBuildingDrawable("StreetDrawable", [](game::map::Building* b) { return new StreetDrawable(b); });
    registerBuildingDrawable("MineDrawable", [](game::map::Building* b) { return new MineDrawable(b); });
    registerBuildingDrawable("OreVeinDrawable",
                             [](game::map::Building* b) { return new OreVeinDrawable(b); });
    registerBuildingDrawable("RuinDrawable", [](game::map::Building* b) { return new RuinDrawable(b); });
    registerBuildingDrawable("RuinMineDrawable",
                             [](game::map::Building* b) { return new RuinMineDrawable(b); });
}

} // namespace varnholt
