// What the townsfolk's model code asks of the presentation and the platform, installed at
// start-up: the townsfolk's drawable and the icons over a unit (the illness cloud, the dazed
// effect), the sound list's names, and the calendar clock that the illness length reads. The
// model links no GL or audio code: without an installed presentation nothing is shown, and
// tests install doubles that record what was asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game::drawables {
class IDrawable;
class UnitSkin;
} // namespace game::drawables

namespace game::map {
class Unit;
}

namespace varnholt {

// The names of the unit icons.
constexpr const char* IconPlagued = "plagued";
constexpr const char* IconDazed = "dazed";
constexpr const char* IconAngry = "angry";

class TownsfolkPresentation {
public:
    virtual ~TownsfolkPresentation() = default;
    // A new drawable of a townie (the caller holds one reference); null draws the unit with
    // the world's plain unit drawable.
    virtual game::drawables::IDrawable* createTownieDrawable(game::map::Unit* unit) = 0;
    // A new drawable of the merchant's unit (the caller holds one reference); null draws it with
    // the world's plain unit drawable.
    virtual game::drawables::IDrawable* createMerchantDrawable(game::map::Unit* unit) { return nullptr; }
    // Whether the unit has a drawable (made on first use when the unit can have one).
    virtual bool hasDrawable(game::map::Unit* unit) = 0;
    virtual bool hasIcon(game::map::Unit* unit, const std::string& name) = 0;
    virtual void removeIcon(game::map::Unit* unit, const std::string& name) = 0;
    // The animated "illnesscloud" shown as the icon "plagued", faded in.
    virtual void showIllnessCloud(game::map::Unit* unit) = 0;
    // The animated dazed effect shown as the icon "dazed".
    virtual void showDazedEffect(game::map::Unit* unit) = 0;
    // The sound list's names that begin with the prefix, in name order.
    virtual std::vector<std::string> getSoundNamesWithPrefix(const std::string& prefix) = 0;
    // The unit skin of a skin file, loaded once; null when it cannot be read.
    virtual const game::drawables::UnitSkin* findSkin(const std::string& file) { return nullptr; }
};

// Installs the presentation (not owned); null removes it.
void setTownsfolkPresentation(TownsfolkPresentation* presentation);
TownsfolkPresentation* getTownsfolkPresentation();

// The calendar time in seconds that seeds an illness's length; the system clock unless a test
// installs another (null restores the system clock).
using CalendarClock = std::int64_t (*)();
void setCalendarClock(CalendarClock clock);
std::int64_t readCalendarClock();

// Plays a sound of the sound list at the unit through its game's sound component.
void playSoundAt(game::map::Unit* unit, const std::string& name);

} // namespace varnholt
