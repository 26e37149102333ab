// The interface through which the game model reaches the player's profile: the experience
// factor, stocks kept across games and completion flags.
#pragma once

#include <string>

namespace game {

namespace eco {
class Resource;
class Stock;
} // namespace eco

class Context {
public:
    virtual ~Context() = default;

    virtual float getXpFactor() = 0;
    // The stock of the resource kept across games, or null.
    virtual eco::Stock* getStock(const eco::Resource* resource) = 0;
    virtual bool isCompleted(const std::string& id) = 0;
    virtual void setCompleted(const std::string& id) = 0;
};

} // namespace game
