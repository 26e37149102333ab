/*
 * Connects drawable names with the code that creates them: each call hands
 * registerBuildingDrawable a string and a small function that builds one drawable for a given
 * building. Nothing is drawn or created while the table is being filled; a constructor runs only
 * when its function is called. The entries are independent of one another, so their grouping
 * serves the reader. The classes come from two namespaces, which is why some are written with
 * game::drawables and others without.
 */
#include "content/buildings/drawables/InstallBuildingDrawables.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/drawables/BurnedGroundDrawable.h"
#include "content/buildings/drawables/ConstructionSiteDrawable.h"
#include "content/buildings/drawables/ConstructionSitePlaceholderDrawable.h"
#include "content/buildings/drawables/CraftBuildingDrawables.h"
#include "content/buildings/drawables/DecoDrawables.h"
#include "content/buildings/drawables/FieldDrawables.h"
#include "content/buildings/drawables/GathererDrawables.h"
#include "content/buildings/drawables/HappinessBuildingDrawables.h"
#include "content/buildings/drawables/HeadquartersDrawables.h"
#include "content/buildings/drawables/MarketplaceDrawable.h"
#include "content/buildings/drawables/MedicalCenterDrawable.h"
#include "content/buildings/drawables/MilitaryBuildingDrawables.h"
#include "content/buildings/drawables/MineDrawables.h"
#include "content/buildings/drawables/ProducerDrawables.h"
#include "content/buildings/drawables/ProductionBuildingDrawables.h"
#include "content/buildings/drawables/ResidenceDrawables.h"
#include "content/buildings/drawables/SecondProducerDrawables.h"
#include "content/buildings/drawables/ServiceBuildingDrawables.h"
#include "content/buildings/drawables/ShowGroundDrawables.h"
#include "content/buildings/drawables/SpecialSiteDrawables.h"
#include "content/buildings/drawables/StorageAndWellDrawables.h"
#include "content/buildings/drawables/StreetDrawable.h"
#include "content/buildings/drawables/TavernDrawable.h"
#include "content/buildings/drawables/TradeGuildDrawable.h"
#include "content/buildings/drawables/TravelingartistDrawable.h"

namespace varnholt {

// Fills the whole table in one pass and has to run before a drawable is first asked for by name. A
// new drawable needs its header included above and an entry here. The compiler checks the class in
// an entry but not the string, so a misspelt name still builds and shows up only when that name is
// looked up.
void installBuildingDrawables()
{
    registerBuildingDrawable("BurnedGroundDrawable",
                             [](game::map::Building* b) { return new BurnedGroundDrawable(b); });
    // The functions capture nothing and receive all they need through the building pointer, so
    // they can be kept and called long after this method has returned.
    registerBuildingDrawable("ConstructionSiteDrawable",
                             [](game::map::Building* b) { return new ConstructionSiteDrawable(b); });
    registerBuildingDrawable("ConstructionSitePlaceholderDrawable", [](game::map::Building* b) {
        return new ConstructionSitePlaceholderDrawable(b);
    });
    // The classes from here to the fisher hut live in game::drawables and need the qualification,
    // as this method stands in varnholt.
    registerBuildingDrawable("BakeryDrawable",
                             [](game::map::Building* b) { return new game::drawables::BakeryDrawable(b); });
    // Every call returns a newly allocated object, so two buildings of the same kind do not share
    // a drawable or its sprites. The pointer is handed to the caller, and nothing in this method
    // keeps it.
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
    // Its state handler calls AbstractBuildingDrawable directly and then onBuildingChanged, so the
    // picture is looked at again on each state change.
    registerBuildingDrawable("LumberjackDrawable", [](game::map::Building* b) {
        return new game::drawables::LumberjackDrawable(b);
    });
    // Has the same state handler as the lumberjack but as a class of its own; a change meant for
    // both has to be made in both.
    registerBuildingDrawable("HuntersHomeDrawable", [](game::map::Building* b) {
        return new game::drawables::HuntersHomeDrawable(b);
    });
    // Shares the workshop base with the two entries above but declares no state handler of its
    // own; it overrides onBuildingChanged instead.
    registerBuildingDrawable("HopsfarmDrawable",
                             [](game::map::Building* b) { return new game::drawables::HopsfarmDrawable(b); });
    // Derives from ResourceObjectDrawable, not from one of the building bases used by its
    // neighbours, so the function's return type has to suit both families.
    registerBuildingDrawable("ForestDrawable",
                             [](game::map::Building* b) { return new game::drawables::ForestDrawable(b); });
    registerBuildingDrawable("FisherHutDrawable", [](game::map::Building* b) {
        return new game::drawables::FisherHutDrawable(b);
    });
    // A construction site of its own, registered beside the general ConstructionSiteDrawable and
    // independent of the finished hut's entry above. The same goes for the mine's site below.
    registerBuildingDrawable("ConstructionSiteFisherHutDrawable",
                             [](game::map::Building* b) { return new ConstructionSiteFisherHutDrawable(b); });
    registerBuildingDrawable("ConstructionSiteMineDrawable",
                             [](game::map::Building* b) { return new ConstructionSiteMineDrawable(b); });
    registerBuildingDrawable("DecoDixiDrawable",
                             [](game::map::Building* b) { return new DecoDixiDrawable(b); });
    // The small and the big forest are the two entries whose string differs from the class name:
    // both create DecoForestDrawable and differ only in the frames passed in. Searching for a
    // class called DecoForestSmallDrawable therefore leads back to this line.
    registerBuildingDrawable("DecoForestSmallDrawable", [](game::map::Building* b) {
        return new DecoForestDrawable(b, DecoForestDrawable::smallForestFrames());
    });
    // The frames are fetched when the function is called, not while the table is being filled.
    registerBuildingDrawable("DecoForestBigDrawable", [](game::map::Building* b) {
        return new DecoForestDrawable(b, DecoForestDrawable::bigForestFrames());
    });
    // Town services and public buildings.
    registerBuildingDrawable("CarpenterDrawable",
                             [](game::map::Building* b) { return new CarpenterDrawable(b); });
    // The town entries, from the carpenter down to the two residences, use classes found from
    // varnholt itself and so carry no qualification.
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
    // The moment of creation matters here, because the constructor stores the current quarter
    // hour: a church created at 10:05 rings first at 10:15 and does not make up for the chime at
    // 10:00.
    registerBuildingDrawable("ChurchDrawable", [](game::map::Building* b) { return new ChurchDrawable(b); });
    // Creating the drawable does not yet register it as a game listener; that follows in
    // onNodeCreated, so one that never gets a node never hears of property changes.
    registerBuildingDrawable("FairgroundDrawable",
                             [](game::map::Building* b) { return new FairgroundDrawable(b); });
    registerBuildingDrawable("ArmoryDrawable", [](game::map::Building* b) { return new ArmoryDrawable(b); });
    registerBuildingDrawable("GoldsmithDrawable",
                             [](game::map::Building* b) { return new GoldsmithDrawable(b); });
    registerBuildingDrawable("ArcherycontestDrawable",
                             [](game::map::Building* b) { return new ArcherycontestDrawable(b); });
    registerBuildingDrawable("JoustingDrawable",
                             [](game::map::Building* b) { return new JoustingDrawable(b); });
    registerBuildingDrawable("TavernDrawable", [](game::map::Building* b) { return new TavernDrawable(b); });
    registerBuildingDrawable("TravelingartistDrawable",
                             [](game::map::Building* b) { return new TravelingartistDrawable(b); });
    // Residences.
    registerBuildingDrawable("ResidenceDrawable",
                             [](game::map::Building* b) { return new ResidenceDrawable(b); });
    // A second residence class with a name of its own; the string alone decides which of the two
    // is created.
    registerBuildingDrawable("Residence01Drawable",
                             [](game::map::Building* b) { return new Residence01Drawable(b); });
    // Production, storage and the well.
    registerBuildingDrawable("SawmillDrawable",
                             [](game::map::Building* b) { return new game::drawables::SawmillDrawable(b); });
    // From the sawmill above to the wine farm further down the classes belong to game::drawables
    // again.
    registerBuildingDrawable("MintDrawable",
                             [](game::map::Building* b) { return new game::drawables::MintDrawable(b); });
    registerBuildingDrawable("MonasteryDrawable", [](game::map::Building* b) {
        return new game::drawables::MonasteryDrawable(b);
    });
    registerBuildingDrawable("PigfarmDrawable",
                             [](game::map::Building* b) { return new game::drawables::PigfarmDrawable(b); });
    registerBuildingDrawable("TailorDrawable",
                             [](game::map::Building* b) { return new game::drawables::TailorDrawable(b); });
    registerBuildingDrawable("TanneryDrawable",
                             [](game::map::Building* b) { return new game::drawables::TanneryDrawable(b); });
    registerBuildingDrawable("WarehouseDrawable", [](game::map::Building* b) {
        return new game::drawables::WarehouseDrawable(b);
    });
    registerBuildingDrawable("WellDrawable",
                             [](game::map::Building* b) { return new game::drawables::WellDrawable(b); });
    // The headquarters, its place and the trade guild.
    registerBuildingDrawable("HeadquartersDrawable", [](game::map::Building* b) {
        // The constructor only passes the building and the ending "_00.0.png" to its base; the
        // front part and the overlays come later through addLayers and onBuildingChanged.
        return new game::drawables::HeadquartersDrawable(b);
    });
    // The ground is an entry of its own because it behaves differently from the castle: its
    // constructor marks it as flat, and it cannot be picked.
    registerBuildingDrawable("HeadquartersPlaceDrawable", [](game::map::Building* b) {
        return new game::drawables::HeadquartersPlaceDrawable(b);
    });
    registerBuildingDrawable("TradeGuildDrawable", [](game::map::Building* b) {
        return new game::drawables::TradeGuildDrawable(b);
    });
    // Fields and the second production table.
    registerBuildingDrawable("CornfieldDrawable", [](game::map::Building* b) {
        // The field entries follow the same pattern as the rest, with one class per kind of field,
        // so each can change its look without touching the others.
        return new game::drawables::CornfieldDrawable(b);
    });
    registerBuildingDrawable("HopsfieldDrawable", [](game::map::Building* b) {
        return new game::drawables::HopsfieldDrawable(b);
    });
    registerBuildingDrawable("VinefieldDrawable", [](game::map::Building* b) {
        return new game::drawables::VinefieldDrawable(b);
    });
    registerBuildingDrawable("HerbgardenDrawable", [](game::map::Building* b) {
        return new game::drawables::HerbgardenDrawable(b);
    });
    registerBuildingDrawable("SheepwalkDrawable", [](game::map::Building* b) {
        return new game::drawables::SheepwalkDrawable(b);
    });
    registerBuildingDrawable("VineyardDrawable",
                             [](game::map::Building* b) { return new game::drawables::VineyardDrawable(b); });
    registerBuildingDrawable("WeaverDrawable",
                             [](game::map::Building* b) { return new game::drawables::WeaverDrawable(b); });
    registerBuildingDrawable("WindmillDrawable",
                             [](game::map::Building* b) { return new game::drawables::WindmillDrawable(b); });
    registerBuildingDrawable("WinefarmDrawable",
                             [](game::map::Building* b) { return new game::drawables::WinefarmDrawable(b); });
    // ---- Streets, mines and ruins ----
    registerBuildingDrawable("StreetDrawable", [](game::map::Building* b) { return new StreetDrawable(b); });
    // The mine, its ruin further down and its construction site further up are three separate
    // names with three classes; renaming one leaves the others as they are.
    registerBuildingDrawable("MineDrawable", [](game::map::Building* b) { return new MineDrawable(b); });
    registerBuildingDrawable("OreVeinDrawable",
                             [](game::map::Building* b) { return new OreVeinDrawable(b); });
    registerBuildingDrawable("RuinDrawable", [](game::map::Building* b) { return new RuinDrawable(b); });
    // Registered apart from the general RuinDrawable above, so a ruined mine is reached only
    // through this exact name.
    registerBuildingDrawable("RuinMineDrawable",
                             [](game::map::Building* b) { return new RuinMineDrawable(b); });
}

} // namespace varnholt
