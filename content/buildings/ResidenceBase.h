// The common part of the residences: the food slots of the households, the two tax slots, the
// women's household job and the number of residents. A residence fills itself with residents once,
// when a new game starts or when it is built: homeless townsfolk move in first, new ones are made
// for the places left, and a house into which nobody moved may bring a pet nearby. Every game
// second it turns the town's tax rate into coins in its income slot, and every tax interval it
// moves them into the pay-out slot and pays them into the town's stock.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"
#include "game/eco/ResourceList.h"

#include <string>

namespace varnholt {

class ResidenceBase : public AbstractBuildingClass {
public:
    // Resource-slot flags of the coin slots: coins waiting to be paid into the town's stock, and
    // the coins a tax collector brought.
    static constexpr std::uint32_t TaxPayoutFlag = 0x2000;
    static constexpr std::uint32_t TreasuryFlag = 0x1000;
    // Two more residents per house once unlocked.
    static constexpr const char* ExtraFamilyKey = "townhouse.extrafamily";
    static constexpr const char* CoinSound = "sfx_ui_coin_collect";
    static constexpr int PetAttempts = 1000;

    ResidenceBase(const std::string& typeId, int level, int families, int width, int height);

    // A new game: the residence fills quietly and starts its tax timer.
    void onGameStarted(game::map::Building* building) override;
    void onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y) override;
    // Once per game second: income, and the pay-out when the tax timer runs out.
    void update(game::map::Building* building, float dt) override;

    // Moves homeless townsfolk in, makes new residents for the places left and perhaps a pet;
    // the new units join the map under the map's lock. Quiet leaves their state as made.
    virtual void populate(game::map::Building* building, game::map::TileMap* map, bool quiet);

    // The base capacity, plus 2 when the game has unlocked the extra family.
    int getResidentCapacity(game::GameInstance* game) const;
    int getResidentBaseCapacity() const { return m_residentBaseCapacity; }
    float getTaxFactor() const { return m_taxFactor; }
    float getTaxInterval() const { return m_taxInterval; }
    // The women's job: the first of the class's jobs.
    game::map::UnitClass* getHouseholdJob() const;
    void setTaxFactor(float factor) { m_taxFactor = factor; }
    void setTaxInterval(float seconds) { m_taxInterval = seconds; }

    // A residence on a map with a pay-out slot of at least 1 coin that nobody has reserved.
    static bool hasCollectableTaxes(game::map::Building* building);
    // Pays the whole coins of every free pay-out slot into the town's stock at (bonus + 1) times
    // their number, then empties the treasury into the report (not into the stock); the game's
    // trade listeners hear of every entry. Returns the report.
    static game::eco::ResourceList takeTaxes(game::map::Building* building, float bonus);
    // takeTaxes when there is something to collect; plays the coin sound and answers true when
    // anything was taken.
    static bool collectTaxes(game::map::Building* building, float bonus);

private:
    int m_residentBaseCapacity = 0;
    float m_taxFactor = 0.0f;
    float m_taxInterval = 0.0f;
};

} // namespace varnholt
