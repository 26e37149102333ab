// The game's economy: the happiness formula over needs, desires and taxes, and the rule by which
// a workplace's durability scales its work.
#pragma once

#include "game/eco/Economy.h"

namespace varnholt {

class VarnholtEconomy : public game::eco::Economy {
public:
    explicit VarnholtEconomy(game::GameInstance* instance) : Economy(instance) {}

    void update() override;
    // Full rate above half durability, else twice the durability.
    float getNeedFactor(float durability) const override;
    float getDesireFactor(float durability) const override;
};

} // namespace varnholt
