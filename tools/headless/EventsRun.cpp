/*
 * Puts a bandit camp on the map, sends townsfolk to raid it and tells by an exit code whether the
 * raid brought the camp down. stageEvent hands out the event, whose constructor does all the
 * staging. afterFrame then polls the raid's state, while the map's demolition notice, which can
 * come between two polls, settles the outcome; report reads what these two left behind. The raid
 * belongs to the camp's building, so afterFrame follows its pointer only until the raid has
 * finished or the camp is gone.
 */
#include "tools/headless/EventsRun.h"

#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/RaidAction.h"
#include "content/townsfolk/RaidTask.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapListener.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vhtown {

namespace {

class StagedRaid : public StagedEvent, public game::map::TileMapListener {
public:
    explicit StagedRaid(game::GameInstance& game) : m_map(game.getMap())
    {
        m_map->addListener(this);
        // Townsfolk with a home (the homeless may leave the town on the way).
        std::vector<game::map::Unit*> soldiers;
        for (game::map::Unit* unit : m_map->getUnits()) {
            if (soldiers.size() < 4 && unit->getController() &&
                unit->getController()->getDefaultName() == "townies" && unit->getHome() &&
                !dynamic_cast<varnholt::RaidTask*>(unit->getCurrentTask())) {
                soldiers.push_back(unit);
            }
        }
        // Leaving here keeps m_camp null, which makes afterFrame idle and report return 1.
        if (soldiers.empty()) {
            return;
        }
        m_camp = placeCamp(game);
        if (!m_camp) {
            return;
        }
        m_raid = new varnholt::RaidAction(varnholt::RaidAction::KindDemolish, m_camp);
        m_raid->getAttackers().side = "townies";
        m_raid->getDefenders().side = "bandits";
        m_camp->addAction(m_raid);
        // The soldiers gather in front of the camp's entrance and set out from there: the generated
        // town does not promise a way from everyone's place to the camp.
        const std::vector<game::map::Coordinate> gathering = m_camp->getAccessTiles();
        std::size_t next = 0;
        for (game::map::Unit* unit : soldiers) {
            // The old tasks and the visitor slot are given up before the move, so that nothing
            // from the unit's former place still steers it.
            unit->clearTasks();
            unit->setVisitorSlot(nullptr);
            // The soldiers take the access tiles in turn: with two tiles and four soldiers the
            // indices run 0, 1, 0, 1. The modulo needs at least one tile, which placeCamp
            // guarantees for a camp it returns.
            const game::map::Coordinate& tile = gathering[next++ % gathering.size()];
            unit->setPosition(static_cast<float>(tile.x), static_cast<float>(tile.y));
            unit->setState(game::map::Unit::StateIdle);
            auto* task = new varnholt::GuardJoinRaidTask(unit, m_camp);
            // Only an announced task goes to the unit; one that is refused still belongs to this
            // code and is deleted, and its soldier does not count as sent.
            if (task->announce()) {
                unit->addTask(task);
                ++m_sent;
            } else {
                delete task;
            }
        }
    }
    ~StagedRaid() override { m_map->removeListener(this); }

    void afterFrame(int gameSeconds) override
    {
        // A finished raid is deleted by its building at the next update.
        if (!m_camp || m_demolished || m_finished) {
            return;
        }
        const int state = m_raid->getState();
        if (state != m_lastState) {
            std::printf("second %d: raid state %d (%zu present, %zu approaching)\n", gameSeconds, state,
                        m_raid->getAttackers().present.size(), m_raid->getAttackers().approaching.size());
            m_lastState = state;
            if (state == varnholt::RaidAction::Succeeded) {
                m_succeeded = true;
            }
            // This relies on the order of the raid's states: Succeeded and whatever is numbered
            // above it count as final. Once set, the flag stops the polling before the building
            // deletes the raid.
            m_finished = state >= varnholt::RaidAction::Succeeded;
        }
        m_seconds = gameSeconds;
    }

    int report() override
    {
        if (!m_camp) {
            std::printf("raid: no place for a bandit camp\n");
            return 1;
        }
        std::printf("raid: camp at (%d, %d), %d soldiers sent, %s; camp %s%s\n", m_x, m_y, m_sent,
                    m_succeeded  ? "succeeded"
                    : m_finished ? "ended without success"
                                 : "not finished",
                    m_demolished ? "demolished, cause " : "standing", m_demolished ? m_cause.c_str() : "");
        // Success needs both halves: a raid that succeeded and a camp that was demolished. A camp
        // lost to another cause still gives 1.
        return m_succeeded && m_demolished ? 0 : 1;
    }

    void onBuildingDemolished(game::map::Building* building, const std::string& cause) override
    {
        // Once gone, the camp's address may be taken by what replaces it (its ruin, which carriers
        // empty and so demolish in turn).
        if (building == m_camp && !m_demolished) {
            // The raid is still there: its success demolishes the camp.
            m_succeeded = m_raid->getState() == varnholt::RaidAction::Succeeded;
            m_demolished = true;
            m_cause = cause;
            std::printf("second %d: camp demolished (%s)\n", m_seconds, cause.c_str());
        }
    }

private:
    // The free spot nearest the middle of the map, searched in growing squares, with a tile in
    // front of its entrance.
    game::map::Building* placeCamp(game::GameInstance& game)
    {
        game::map::BuildingClass* campClass = &varnholt::getStaticBuildings().banditcamps[0];
        const int cx = m_map->getWidth() / 2;
        const int cy = m_map->getHeight() / 2;
        for (int radius = 0; radius < m_map->getWidth() / 2; ++radius) {
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    // Inner tiles were tried at a smaller radius, so only the square's edge is
                    // left: at radius 2, (1, 0) is skipped and (2, 1) is tried.
                    if (std::abs(dx) != radius && std::abs(dy) != radius) {
                        continue;
                    }
                    game::map::Building* camp = campClass->createBuilding(&game);
                    if (campClass->canPlaceAt(camp, m_map, cx + dx, cy + dy, nullptr) &&
                        m_map->placeBuilding(cx + dx, cy + dy, camp)) {
                        if (!camp->getAccessTiles().empty()) {
                            m_x = cx + dx;
                            m_y = cy + dy;
                            return camp;
                        }
                        // A camp without an access tile must leave the map before the delete
                        // below, which also frees a camp that never got placed.
                        m_map->removeObject(camp);
                    }
                    delete camp;
                }
            }
        }
        return nullptr;
    }

    game::map::TileMap* m_map;
    game::map::Building* m_camp = nullptr;
    varnholt::RaidAction* m_raid = nullptr;
    int m_x = 0;
    int m_y = 0;
    int m_sent = 0;
    int m_lastState = -1;
    int m_seconds = 0;
    bool m_succeeded = false;
    bool m_finished = false;
    bool m_demolished = false;
    std::string m_cause;
};

} // namespace

std::unique_ptr<StagedEvent> stageEvent(const std::string& name, game::GameInstance& game)
{
    // Without a map the result is null too, since StagedRaid uses the map from its first line on.
    if (name == "raid" && game.getMap()) {
        return std::make_unique<StagedRaid>(game);
    }
    return nullptr;
}

} // namespace vhtown
