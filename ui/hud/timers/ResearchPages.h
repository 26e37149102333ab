// Where the in-game window shows a research: the page of the research tab that lists the category
// holding it, found in the running game's research catalogue.
#pragma once

#include <string>

namespace game {
class GameInstance;
class Research;
} // namespace game

namespace vhui {

// "research_population", "research_finances", "research_buildings" or "research_military" for
// the category that holds the research; empty when none does. Without a research
// handler the product's research tree stands in for the game's catalogue.
std::string findResearchPage(const game::GameInstance* game, const game::Research* research);

} // namespace vhui
