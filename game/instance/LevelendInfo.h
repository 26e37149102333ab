// What the level-end screen shows when a scenario is won: the message, the scenario that comes
// next and which of its buttons appear with which texts. Passed to the scenario listeners by value.
#pragma once

#include <string>

namespace game {

class LevelendInfo {
public:
    std::string message;
    std::string nextScenario;
    bool continueButton = true;
    bool exitButton = true;
    std::string continueText;
    std::string nextText;
    std::string exitText;
};

} // namespace game
