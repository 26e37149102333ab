// The interface through which the game model reaches the player's profile: the experience
// factor, stocks kept across games and completion flags.
#pragma once

#include <string>

namespace game {

namespace eco {
class Stock;
}

class Context {
public:
    virtual ~Context() = default;

    virtual float getXpFactor() = 0;
    // The stock kept under `key`, or null.
    virtual eco::Stock* getStock(int key) = 0;
    virtual bool isCompleted(const std::string& id) = 0;
    virtual void setCompleted(const std::string& id) = 0;
};

} // namespace game
