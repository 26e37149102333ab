#include "tools/headless/TownEventRun.h"

#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/TownEvents.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitTask.h"
#include "tools/headless/BanditEventRun.h"
#include "tools/headless/MilitaryRun.h"

#include <cstdio>
#include <sstream>

namespace vhtown {

bool parseTownEvents(const std::string& list, TownEventOptions& out)
{
    std::stringstream stream(list);
    std::string name;
    bool any = false;
    while (std::getline(stream, name, ',')) {
        if (name == "fire") {
            out.fire = true;
        } else if (name == "plague") {
            out.plague = true;
        } else if (name == "bandits") {
            out.bandits = true;
        } else {
            return false;
        }
        any = true;
    }
    return any;
}

TownEventRun::TownEventRun(game::GameInstance& game, const TownEventOptions& options) : m_game(game)
{
    // A fire draw every 90 s and a plague draw every 3 minutes, each far likelier than in play.
    game::ModifierSet* modifiers = game.getModifiers();
    if (options.fire) {
        modifiers->add(game::Modifier("mod_event_fire_timeout", "headless", 0.05f));
        modifiers->add(game::Modifier("mod_event_fire_chance", "headless", 2.0f));
        game.unlockKey("building_blacksmith_constructed");
        game.addGameEvent(new varnholt::FireGameEvent(&game));
    }
    if (options.plague) {
        modifiers->add(game::Modifier("mod_event_plague_timeout", "headless", 0.2f));
        modifiers->add(game::Modifier("mod_event_plague_chance", "headless", 10.0f));
        game.addGameEvent(new varnholt::PlagueGameEvent(&game));
        // The town grows no herbs: the medical centres start with a full herb store.
        for (game::map::Building* building : game.getMap()->getBuildings()) {
            if (varnholt::isOfFamily(building, varnholt::family::MedicalCenter)) {
                for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
                    if (slot->getStock()->getResource() == game::eco::Resource::findByName("herbs")) {
                        slot->getStock()->setClamped(slot->getCapacity());
                    }
                }
            }
        }
    }
    modifiers->recompute();
    game.getMap()->addListener(this);
    if (options.bandits) {
        m_bandits = std::make_unique<BanditEventRun>(game);
        m_military = std::make_unique<MilitaryRun>(game, *m_bandits);
    }
}

TownEventRun::~TownEventRun()
{
    if (game::map::TileMap* map = m_game.getMap()) {
        map->removeListener(this);
    }
}

void TownEventRun::onBuildingDemolished(game::map::Building*, const std::string& cause)
{
    if (cause == "fire") {
        ++m_collapses;
    }
}

void TownEventRun::afterFrame()
{
    if (m_bandits) {
        m_bandits->afterFrame();
    }
    if (m_military) {
        m_military->afterFrame();
    }
    const int second = m_game.getProperties().get<int>("map.playtime", 0);
    if (second != m_lastSecond) {
        m_lastSecond = second;
        count();
    }
}

void TownEventRun::count()
{
    game::map::TileMap* map = m_game.getMap();
    m_burning = 0;
    m_repairs = 0;
    for (game::map::Building* building : map->getBuildings()) {
        if (varnholt::FireAction* fire = varnholt::FireAction::findActive(building)) {
            m_fires.insert(fire);
            ++m_burning;
        }
    }
    for (game::map::Unit* unit : map->getUnits()) {
        const varnholt::BasicTownieController* controller = varnholt::getTownieController(unit);
        if (!controller) {
            continue;
        }
        bool& wasIll = m_ill[unit];
        if (controller->isIll() && !wasIll) {
            ++m_infections;
        } else if (!controller->isIll() && wasIll) {
            ++m_cures;
        }
        wasIll = controller->isIll();
        if (unit->getCurrentTask() && unit->getCurrentTask()->getSerialTypeName() == "visit_carpenter") {
            ++m_repairs;
        }
    }
}

void TownEventRun::print() const
{
    if (m_bandits) {
        m_bandits->print();
    }
    std::printf("fires: %zu started, %ld burning now, %ld collapsed; carpenters repairing now: %ld\n",
                m_fires.size(), m_burning, m_collapses, m_repairs);
    std::printf("plague: %ld infections, %ld cures, %s deaths\n", m_infections, m_cures,
                m_game.getProperties().getString("achievement.lostPlague").empty()
                    ? "0"
                    : m_game.getProperties().getString("achievement.lostPlague").c_str());
}

} // namespace vhtown
