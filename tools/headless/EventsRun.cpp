#include "tools/headless/EventsRun.h"

#include "content/buildings/Guardtower.h"
#include "content/buildings/ServiceBuildings.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/BanditEvent.h"
#include "content/townsfolk/BanditTasks.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/RaidAction.h"
#include "content/townsfolk/RaidTask.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapListener.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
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
            unit->clearTasks();
            unit->setVisitorSlot(nullptr);
            const game::map::Coordinate& tile = gathering[next++ % gathering.size()];
            unit->setPosition(static_cast<float>(tile.x), static_cast<float>(tile.y));
            unit->setState(game::map::Unit::StateIdle);
            auto* task = new varnholt::GuardJoinRaidTask(unit, m_camp);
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

// The whole-tile distance of two buildings, max(|dx|, |dy|) of int(x + 0.5), int(y + 0.5): the
// fire's reach.
int tileDistance(const game::map::Building* a, const game::map::Building* b)
{
    const int dx = static_cast<int>(a->getX() + 0.5f) - static_cast<int>(b->getX() + 0.5f);
    const int dy = static_cast<int>(a->getY() + 0.5f) - static_cast<int>(b->getY() + 0.5f);
    return std::max(std::abs(dx), std::abs(dy));
}

class StagedFire : public StagedEvent, public game::map::TileMapListener {
public:
    // The longest a fire may stay alight untouched: the countdown, the longest smouldering (a
    // building at full durability), the outbreak and 240 s of burning, with a second of slack.
    static constexpr int LongestAlight = 5 + 100 + 2 + 240 + 1;

    explicit StagedFire(game::GameInstance& game) : m_map(game.getMap())
    {
        m_map->addListener(this);
        // The building that a camp's bandits would set on fire farthest from the town's guard
        // towers (whose guards would fight the bandit off), of those the nearest the middle.
        std::vector<const game::map::Building*> towers;
        for (game::map::Building* building : m_map->getBuildings()) {
            if (dynamic_cast<const varnholt::Guardtower*>(building->getBuildingClass())) {
                towers.push_back(building);
            }
        }
        const int cx = m_map->getWidth() / 2;
        const int cy = m_map->getHeight() / 2;
        int bestGuarded = 0;
        int bestMiddle = 0;
        for (game::map::Building* building : m_map->getBuildings()) {
            if (!varnholt::BanditEvent::isRaidTargetFor(varnholt::BanditController::IntentionFire,
                                                        building) ||
                building->getAccessTiles().empty()) {
                continue;
            }
            int guarded = m_map->getWidth();
            for (const game::map::Building* tower : towers) {
                guarded = std::min(guarded, tileDistance(tower, building));
            }
            const int middle = std::abs(building->getTileX() - cx) + std::abs(building->getTileY() - cy);
            if (!m_target || guarded > bestGuarded || (guarded == bestGuarded && middle < bestMiddle)) {
                m_target = building;
                bestGuarded = guarded;
                bestMiddle = middle;
            }
        }
        if (!m_target) {
            return;
        }
        m_targetId = m_target->getBuildingClass()->getId();
        m_x = static_cast<int>(m_target->getX() + 0.5f);
        m_y = static_cast<int>(m_target->getY() + 0.5f);
        for (game::map::Building* building : m_map->getBuildings()) {
            if (dynamic_cast<const varnholt::Firestation*>(building->getBuildingClass())) {
                const int distance = tileDistance(building, m_target);
                m_nearestStation = m_nearestStation < 0 ? distance : std::min(m_nearestStation, distance);
            }
        }
        // One bandit, sent as a camp sends its own: it stands before the building, raids it to lay
        // fire and flees to where it came from.
        const game::map::Coordinate start = m_target->getAccessTiles().front();
        auto* controller = new varnholt::BanditController();
        controller->setFleeTile(start.x, start.y);
        controller->setIntention(varnholt::BanditController::IntentionFire);
        game::map::Unit* bandit = varnholt::BanditEvent::createBanditUnit(m_map, controller);
        controller->setBanditState(bandit, varnholt::BanditController::Idle);
        bandit->addTask(new varnholt::BanditRaidTask(bandit, varnholt::RaidAction::KindFire, m_target,
                                                     m_target->chooseVisitorSlot(std::string("bandit"))));
    }
    ~StagedFire() override { m_map->removeListener(this); }

    void afterFrame(int gameSeconds) override
    {
        if (m_targetId.empty()) {
            return;
        }
        if (m_target && (!m_raidSeen || m_raid)) {
            followRaid(gameSeconds);
        }
        std::map<varnholt::FireAction*, game::map::Building*> current;
        for (game::map::Building* building : m_map->getBuildings()) {
            for (game::map::BuildingAction* action : building->getActions()) {
                if (auto* fire = dynamic_cast<varnholt::FireAction*>(action)) {
                    current[fire] = building;
                }
            }
        }
        // The fires that went (out and over, or burnt down with their building), and those whose
        // address a new fire took.
        for (auto it = m_fires.begin(); it != m_fires.end();) {
            const auto now = current.find(it->first);
            if (now == current.end() || now->second != it->second.building) {
                it = m_fires.erase(it);
            } else {
                ++it;
            }
        }
        // This frame's spreading: the fires that entered state 4.
        std::vector<const game::map::Building*> spreaders;
        for (const auto& [fire, building] : current) {
            const auto known = m_fires.find(fire);
            if (known != m_fires.end() && known->second.state == varnholt::FireAction::Burning &&
                fire->state == varnholt::FireAction::Spreading) {
                spreaders.push_back(building);
            }
        }
        for (const auto& [fire, building] : current) {
            auto known = m_fires.find(fire);
            if (known == m_fires.end()) {
                known = m_fires.emplace(fire, Followed{building, fire->state}).first;
                ++m_started;
                if (building == m_target && !m_raidFire) {
                    m_raidFire = true;
                } else if (fire->state == varnholt::FireAction::Countdown &&
                           std::any_of(spreaders.begin(), spreaders.end(), [building](const auto* from) {
                               return tileDistance(from, building) <= varnholt::FireAction::SpreadRange;
                           })) {
                    ++m_spread;
                    const int dx = static_cast<int>(building->getX() + 0.5f) - m_x;
                    const int dy = static_cast<int>(building->getY() + 0.5f) - m_y;
                    m_farthest = std::max(m_farthest, std::max(std::abs(dx), std::abs(dy)));
                } else {
                    ++m_litOtherwise;
                    std::printf(
                        "second %d: a fire without a spreading neighbour on %s at (%d, %d), state %d\n",
                        gameSeconds, building->getBuildingClass()->getId().c_str(), building->getTileX(),
                        building->getTileY(), fire->state);
                }
            }
            Followed& followed = known->second;
            if (fire->state == varnholt::FireAction::Extinguished && followed.state != fire->state) {
                ++m_putOut;
            }
            followed.state = fire->state;
            if (fire->state != varnholt::FireAction::Extinguished && gameSeconds != followed.lastSecond) {
                followed.lastSecond = gameSeconds;
                m_longest = std::max(m_longest, ++followed.alight);
            }
        }
        m_burning = 0;
        for (const auto& [fire, followed] : m_fires) {
            m_burning += fire->state != varnholt::FireAction::Extinguished ? 1 : 0;
        }
    }

    int report() override
    {
        if (m_targetId.empty()) {
            std::printf("fire: no building for bandits to set on fire\n");
            return 1;
        }
        std::printf(
            "fire: raid on %s at (%d, %d) %s; %s\n", m_targetId.c_str(), m_x, m_y, m_raidOutcome.c_str(),
            m_nearestStation < 0
                ? "no fire station"
                : ("nearest fire station " + std::to_string(m_nearestStation) + " tiles away").c_str());
        std::printf(
            "fires: %d started (the raid's %s, %d spread within reach, up to %d tiles from the raided "
            "building, %d lit otherwise), %d put out, %d burnt down, %d alight at the end; longest "
            "alight %d s\n",
            m_started, m_raidFire ? "one" : "none", m_spread, m_farthest, m_litOtherwise, m_putOut,
            m_burntDown, m_burning, m_longest);
        // The fires kept their rules: the raid lit its own, every other came by spreading, none
        // stayed alight longer than an untouched fire burns.
        return m_raidFire && m_litOtherwise == 0 && m_longest <= LongestAlight ? 0 : 1;
    }

    void onBuildingDemolished(game::map::Building* building, const std::string& cause) override
    {
        if (cause == "fire") {
            ++m_burntDown;
        }
    }

    // A raided building that burnt down goes with its map's next release.
    void onObjectReleased(game::map::MapObject* object) override
    {
        if (object == m_target) {
            m_target = nullptr;
        }
    }

private:
    struct Followed {
        game::map::Building* building;
        int state;
        int alight = 0;
        int lastSecond = -1;
    };

    void followRaid(int gameSeconds)
    {
        varnholt::RaidAction* raid = varnholt::RaidAction::findRaidAction(m_target);
        if (raid) {
            if (raid->getState() != m_raidState) {
                std::printf("second %d: raid state %d (%zu raiders, %zu defenders)\n", gameSeconds,
                            raid->getState(), raid->getAttackers().present.size(),
                            raid->getDefenders().present.size());
            }
            m_raidSeen = true;
            m_raid = raid;
            m_raidState = raid->getState();
            return;
        }
        if (m_raid) {
            m_raid = nullptr;
            m_raidOutcome = m_raidState == varnholt::RaidAction::Succeeded ? "succeeded" : "failed";
            std::printf("second %d: raid %s\n", gameSeconds, m_raidOutcome.c_str());
        }
    }

    game::map::TileMap* m_map;
    game::map::Building* m_target = nullptr;
    std::string m_targetId;
    varnholt::RaidAction* m_raid = nullptr;
    bool m_raidSeen = false;
    int m_raidState = -1;
    std::string m_raidOutcome = "not finished";
    int m_x = 0;
    int m_y = 0;
    int m_nearestStation = -1;
    std::map<varnholt::FireAction*, Followed> m_fires;
    bool m_raidFire = false;
    int m_started = 0;
    int m_spread = 0;
    int m_farthest = 0;
    int m_litOtherwise = 0;
    int m_putOut = 0;
    int m_burntDown = 0;
    int m_burning = 0;
    int m_longest = 0;
};

} // namespace

std::unique_ptr<StagedEvent> stageEvent(const std::string& name, game::GameInstance& game)
{
    if (name == "raid" && game.getMap()) {
        return std::make_unique<StagedRaid>(game);
    }
    if ((name == "fire" || name == "fire-station") && game.getMap()) {
        return std::make_unique<StagedFire>(game);
    }
    return nullptr;
}

} // namespace vhtown
