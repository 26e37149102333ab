/*
 * Runs a winter within a longer run and counts how the fields come through it. afterFrame sets the
 * winter theme, notes during the winter which fields are being harvested, and at the thaw takes
 * the counts and restores the season's theme; finish adds the state at the time of its call. The
 * start and the thaw are matched by exact frame number, so afterFrame has to be called for both of
 * those frames.
 */
#include "tools/headless/town/WinterRun.h"

#include "content/buildings/HarvestFields.h"
#include "game/eco/Stock.h"
#include "game/eco/StockListener.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Season.h"
#include "game/instance/Theme.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"

#include <cstdio>

namespace vhtown {

namespace {

using game::map::Building;

// Without a map the visitor is never called, so the counts stay as they were.
template <typename Visit> void forEachField(game::GameInstance& game, Visit visit)
{
    if (!game.getMap()) {
        return;
    }
    for (Building* building : game.getMap()->getBuildings()) {
        if (dynamic_cast<const varnholt::AbstractHarvestResourceBuilding*>(building->getBuildingClass())) {
            visit(building);
        }
    }
}

// Whether someone is about to take goods out of the field.
bool isBeingTaken(const Building* field)
{
    for (const game::map::ResourceSlot* slot : field->getResourceSlots()) {
        for (const game::eco::StockReservation* reservation : slot->getStock()->getReservations()) {
            // Reservations for goods coming in do not count, nor does stock that nobody has
            // reserved.
            if (reservation->isOutgoingFrom(slot->getStock())) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Keeps a reference, so the game must outlive this object.
WinterRun::WinterRun(game::GameInstance& game, long winterStart, long thaw)
    : m_game(game), m_winterStart(winterStart), m_thaw(thaw)
{
}

void WinterRun::afterFrame(long frame)
{
    if (frame == m_winterStart) {
        m_game.setThemeById("winter");
    }
    if (frame >= m_winterStart && frame < m_thaw) {
        forEachField(m_game, [this, frame](Building* field) {
            // Overwrites the earlier entry, so the latest frame remains.
            if (field->getState() != Building::StateDisabled && isBeingTaken(field)) {
                m_lastTaken[field] = frame;
            }
        });
    } else if (frame == m_thaw) {
        m_counts.fields = 0;
        m_counts.withered = 0;
        m_counts.beingHarvested = 0;
        // Frames are a tenth of a second: the last game minute.
        const long recent = m_thaw - 600;
        // With the thaw at frame 3000, recent is 2400, so a field last taken from in frames 2400
        // to 2999 counts. The thaw frame itself is never recorded, hence the direct isBeingTaken
        // test.
        forEachField(m_game, [this, recent](Building* field) {
            ++m_counts.fields;
            if (field->getState() == Building::StateDisabled) {
                ++m_counts.withered;
                // Leaves early so that no field is counted both as withered and as being
                // harvested.
                return;
            }
            const auto taken = m_lastTaken.find(field);
            m_counts.beingHarvested +=
                isBeingTaken(field) || (taken != m_lastTaken.end() && taken->second >= recent);
        });
        m_lastTaken.clear();
        // Only after the counting, which has to see the fields as winter left them.
        const game::Season* season = m_game.getSeason();
        m_game.setTheme(season ? season->theme : game::Theme::getById("summer"));
    }
}

WinterCounts WinterRun::finish() const
{
    // Before the thaw frame the copied counts are still zero, while the two below are already
    // live.
    WinterCounts counts = m_counts;
    counts.regrowing = 0;
    counts.harvestable = 0;
    forEachField(m_game, [&counts](Building* field) {
        counts.regrowing += field->getState() != Building::StateDisabled;
        bool holds = false;
        for (const game::map::ResourceSlot* slot : field->getResourceSlots()) {
            // One filled slot is enough, and a field with several still counts once.
            holds = holds || slot->getStock()->getAmount() > 0.0f;
        }
        counts.harvestable += holds;
    });
    return counts;
}

void WinterRun::print() const
{
    // Calls finish anew, so the last two figures describe the moment of printing.
    const WinterCounts counts = finish();
    std::printf("winter: %d of %d fields withered by the thaw; at the end %d growing again, %d with a "
                "harvest\n",
                counts.withered, counts.fields, counts.regrowing, counts.harvestable);
}

} // namespace vhtown
