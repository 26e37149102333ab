/*
 * Holds the installed presentation and clock in process-wide atomic pointers, so they can be
 * swapped while other threads read them. The pointers carry no ownership: what is installed must
 * outlive its use.
 */
#include "content/townsfolk/TownsfolkHooks.h"

#include "game/instance/GameInstance.h"
#include "game/instance/SoundComponent.h"
#include "game/world/Unit.h"

#include <atomic>
#include <ctime>

namespace varnholt {

namespace {

std::atomic<TownsfolkPresentation*> presentation{nullptr};
std::atomic<CalendarClock> calendarClock{nullptr};

} // namespace

void setTownsfolkPresentation(TownsfolkPresentation* installed)
{
    presentation.store(installed);
}

TownsfolkPresentation* getTownsfolkPresentation()
{
    return presentation.load();
}

void setCalendarClock(CalendarClock clock)
{
    calendarClock.store(clock);
}

std::int64_t readCalendarClock()
{
    // Loaded once into a local, so a clock removed between the test and the call cannot turn into
    // a null call.
    if (CalendarClock clock = calendarClock.load()) {
        return clock();
    }
    return static_cast<std::int64_t>(std::time(nullptr));
}

void playSoundAt(game::map::Unit* unit, const std::string& name)
{
    game::GameInstance* game = unit ? unit->getGame() : nullptr;
    if (game::SoundComponent* sound = game ? game->getSoundComponent() : nullptr) {
        sound->playSound(name, unit);
    }
}

} // namespace varnholt
