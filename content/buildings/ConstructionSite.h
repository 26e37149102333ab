// The construction site: what the build mode places in place of a catalogue building. A site is a
// building of the one static site class with the footprint of its target class and one empty
// construction-material slot per construction cost of the target. When every slot is full the
// site makes way for the target building (finishConstruction); a site torn down before that gives
// back half of what was delivered as ruin piles.
#pragma once

#include "content/buildings/TownMenuBuildingClass.h"
#include "platform/chunks/GameExceptions.h"

#include <string>

namespace game {
class DataChunk;
}

namespace varnholt {

// The save data of a site cannot be read.
class SiteDataException : public game::SerializationException {
public:
    explicit SiteDataException(std::string message);

protected:
    std::string buildMessage() const override;

private:
    std::string m_text;
};

class ConstructionSite : public TownMenuBuildingClass {
public:
    ConstructionSite();
    // A site class of its own type id: the special sites of the buildings that stand on
    // particular ground.
    ConstructionSite(const std::string& typeId, std::int32_t width, std::int32_t height, std::uint32_t flags);

    // A new site building for the target with that object name, not on a map; null when the
    // target has no construction costs (such a class is built directly).
    virtual game::map::Building* createSiteFor(game::GameInstance* game, game::map::BuildingClass* target,
                                               const std::string& name);
    virtual void addConstructionSlots(game::map::Building* site, game::map::BuildingClass* target);

    // The owner of the site's first construction-material slot; null when there is none.
    static game::map::BuildingClass* getTargetClass(const game::map::Building* site);

    // Replaces a finished site by its target building at the same place, hands the builders over,
    // fires the constructed event and grants the experience. When the target cannot stand there
    // the site stays as it was, nothing is granted and the answer is false.
    bool finishConstruction(game::map::Building* site);

    // Half of each delivered material (at least one unit) back as a ruin pile on the footprint.
    static void refundMaterials(game::map::Building* site, game::map::TileMap* map);

    // The site's save data: the target's type id, then the stock of each slot, last slot first.
    static void writeSiteData(const game::map::Building* site, game::DataChunk& chunk);
    // Reads what writeSiteData wrote. False, with a message naming the problem, when the data is
    // cut short or the target id names no building class of the game.
    static bool readSiteData(game::map::Building* site, game::DataChunk& chunk, game::GameInstance* game,
                             std::string* error);

    std::map<game::map::Coordinate, game::map::TileBorder>
    getPlacementBorders(game::map::Building* building, game::map::TileMap* map, int x, int y) const override;
    bool canBeReplacedBy(game::map::Building* occupant,
                         const game::map::BuildingClass* newClass) const override
    {
        return false;
    }
    // Only by its own target building while it is being finished.
    bool canBeReplacedBy(game::map::Building* site, game::map::Building* newcomer) const override;
    void onConstructed(game::map::Building* site, game::map::TileMap* map, int x, int y) override;
    void onDemolished(game::map::Building* site, game::map::TileMap* map, int x, int y,
                      const std::string& cause) override;
    bool onTapped(game::map::Building* site, game::IGameUi* ui) override { return false; }
    void onDelivered(game::map::Building* site, game::map::Unit* unit,
                     const game::eco::ResourceAmount& goods) override;
    void onDestroyedByUser(game::map::Building* site, game::map::TileMap* map) override;
    std::int32_t getUpdateCategory(game::map::Building* site) const override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    void save(game::map::Building* site, game::DataChunk& chunk,
              game::map::TileMapSerializingContext& context) override;
    // Throws SiteDataException when the data cannot be read.
    void load(game::map::Building* site, game::DataChunk& chunk,
              game::map::TileMapDeSerializingContext& context) override;

private:
    game::map::Building* m_finishingSite = nullptr;
    game::map::Building* m_finishing = nullptr;
};

} // namespace varnholt
