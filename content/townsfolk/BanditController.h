// The controller of a bandit. A bandit is made by the bandit event, a quest reward or a bandit
// camp under attack; it sneaks to a town building and raids it (to set it on fire) or loots it,
// and afterwards, or when it was knocked out or finds nothing to do, it flees to its flee tile
// and leaves the map. Guards hunt only sneaking bandits (state 0).
#pragma once

#include "game/world/UnitController.h"

#include <cstdint>
#include <string>

namespace game::eco {
class Resource;
}
namespace game::map {
class Building;
class MapObject;
class Unit;
class UnitTask;
} // namespace game::map

namespace varnholt {

class BanditController : public game::map::UnitController {
public:
    static constexpr const char* TypeName = "bandit";
    static constexpr const char* SkinFile = "data/units/skins/townie_male.json";

    // The bandit's state, saved as one byte. Anything but Sneaking makes the bandit flee.
    enum BanditState : std::uint8_t {
        Sneaking = 0,
        RaidWon = 1,
        KnockedOut = 2,
        // Nothing to do, or a camp's defender.
        Idle = 3,
    };
    // What the bandit came for; the bandit event and the quest rewards also use 3 (blow up).
    enum Intention { IntentionNone = 0, IntentionFire = 1, IntentionLoot = 2, IntentionBlowUp = 3 };

    // Sneaking, no intention yet, no camp, the flee tile (0, 0); the body "bandit".
    BanditController();

    std::string getDefaultName() override { return "bandits"; }
    bool isInhabitant() override { return false; }
    bool canWork() override { return false; }
    // May cross blocking buildings (64); a bandit without a camp that no longer sneaks may also
    // leave the play area (96).
    int getPathFlags() override;
    // Shows the dazed effect again for a knocked-out bandit.
    void onGameResumed(game::map::Unit* unit) override;
    // Forgets the home camp when it goes.
    void onObjectReleased(game::map::Unit* unit, game::map::MapObject* object) override;
    // The knock-out: state 2 with the dazed effect.
    void onRaidHook(game::map::Unit* unit) override;
    // Draws the intention when none is chosen; then the flight for a bandit that no longer
    // sneaks, else a raid or loot task with a target. Nothing to raid: state 3, no task.
    game::map::UnitTask* chooseTask(game::map::Unit* unit) override;
    void update(game::map::Unit* unit, float dt) override {}
    // The base record, then the flee tile, the target filter, the camp, the intention and the
    // state.
    void write(game::map::Unit* unit, game::DataChunk& chunk,
               game::map::TileMapSerializingContext& context) override;
    void read(game::map::Unit* unit, game::DataChunk& chunk,
              game::map::TileMapDeSerializingContext& context) override;

    // Every change of state goes through here: leaving state 0 withdraws the "bandit discovered"
    // notice posted for the unit, and state 2 shows the dazed effect.
    void setBanditState(game::map::Unit* unit, std::uint8_t state);
    std::uint8_t getBanditState() const { return m_banditState; }
    // The weighted draw over (1.0, lay fire) and (10.0, loot) with the shared generator.
    static int drawIntention();
    // The same draw with a given 32-bit value.
    static int drawIntention(std::uint32_t u);

    game::map::Building* getHomeCamp() const { return m_homeCamp; }
    void setHomeCamp(game::map::Building* camp) { m_homeCamp = camp; }
    int getFleeX() const { return m_fleeX; }
    int getFleeY() const { return m_fleeY; }
    void setFleeTile(int x, int y)
    {
        m_fleeX = x;
        m_fleeY = y;
    }
    // When set, only a building of that name or class id may be raided or looted.
    const std::string& getTargetFilter() const { return m_targetFilter; }
    void setTargetFilter(std::string filter) { m_targetFilter = std::move(filter); }
    int getIntention() const { return m_intention; }
    void setIntention(int intention) { m_intention = intention; }
    // Loot prefers a slot of this resource; not saved.
    const game::eco::Resource* getPreferredLoot() const { return m_preferredLoot; }
    void setPreferredLoot(const game::eco::Resource* resource) { m_preferredLoot = resource; }
    // A fixed loot amount when positive, else drawn; not saved.
    int getLootAmount() const { return m_lootAmount; }
    void setLootAmount(int amount) { m_lootAmount = amount; }

    // The unit's bandit controller, or null.
    static BanditController* of(const game::map::Unit* unit);

private:
    game::map::Building* m_homeCamp = nullptr;
    std::int32_t m_fleeX = 0;
    std::int32_t m_fleeY = 0;
    std::string m_targetFilter;
    std::int32_t m_intention = IntentionNone;
    std::uint8_t m_banditState = Sneaking;
    const game::eco::Resource* m_preferredLoot = nullptr;
    std::int32_t m_lootAmount = 0;
};

} // namespace varnholt
