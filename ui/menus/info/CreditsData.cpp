/*
 * Holds the credits as plain data. CreditsWindow makes one table row from each category and one
 * text line from each entry, and works out the length of the scroll and the wait before the
 * closing panel from the number of entries.
 */
#include "ui/menus/info/CreditsData.h"

namespace vhui {

namespace {

// The makers are credited by their teams until contributors agree to be listed by name.
const char* const Spacer = " ";

} // namespace

// The extern declaration in the header gives this const vector external linkage; without it the
// window could not link to it. It is filled during static initialisation, so static initialisers
// in other source files must not read it. Spacers count as entries: the game design category has
// five, two of them blank, and the whole list has 44, the number the timing is worked out from.
const std::vector<CreditsCategory> creditsCategories{
    {"T_CREDITS_PRODUCER", {"Quellfield Games"}},
    {"T_CREDITS_GAME_DESIGN",
     {"Quellfield design team", Spacer, Spacer, "Town life and economy: Quellfield design team",
      "Scenarios and quests: Quellfield design team"}},
    {"T_CREDITS_GFX", {"Quellfield art team, with icons from Game Icons (game-icons.net, CC BY 3.0)"}},
    {"T_CREDITS_CODE",
     {"Quellfield engineering team", Spacer, Spacer, "Engine and tools: Quellfield engineering team",
      "Town model: Quellfield engineering team", "Menus and interface: Quellfield engineering team"}},
    {"T_CREDITS_SOUND", {"Quellfield sound team", "Sound generator: Quellfield engineering team"}},
    {"T_CREDITS_QA",
     {"Quellfield quality assurance team", "Test lead: Quellfield quality assurance team", Spacer, Spacer,
      "Town life: Quellfield quality assurance team", "Economy and trade: Quellfield quality assurance team",
      "Disasters and events: Quellfield quality assurance team",
      "Military: Quellfield quality assurance team", "Quests and research: Quellfield quality assurance team",
      "Saving and loading: Quellfield quality assurance team",
      "Menus and controls: Quellfield quality assurance team", "Gamepads: Quellfield quality assurance team",
      "Translations: Quellfield quality assurance team", "Performance: Quellfield quality assurance team",
      "Long runs: Quellfield quality assurance team", "Compatibility: Quellfield quality assurance team",
      "Playtesting: Quellfield community"}},
    {"T_CREDITS_MANAGEMENT",
     {"Quellfield management", "Studio operations: Quellfield management",
      "Production planning: Quellfield management"}},
    {"T_CREDITS_SALES", {"Quellfield sales team"}},
    {"T_CREDITS_MARKETING",
     {"Quellfield marketing team", Spacer, Spacer, "Community: Quellfield marketing team",
      "Press: Quellfield marketing team", "Store pages: Quellfield marketing team"}},
    {"T_CREDITS_ACCOUNTING", {"Quellfield accounting"}},
    {"T_CREDITS_HR", {"Quellfield people team"}},
};

} // namespace vhui
