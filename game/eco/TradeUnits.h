// Whole units of a float amount, truncated toward 0, as the trade code counts goods and coins.
// Amounts beyond the int range saturate and NaN counts as 0, so that a damaged save or an
// unlimited stock never makes a conversion undefined.
#pragma once

#include <cmath>
#include <limits>

namespace game::eco {

inline int toUnits(float amount)
{
    if (std::isnan(amount)) {
        return 0;
    }
    if (amount >= 2147483520.0f) {
        return std::numeric_limits<int>::max();
    }
    if (amount <= -2147483520.0f) {
        return std::numeric_limits<int>::min() + 1;
    }
    return static_cast<int>(amount);
}

} // namespace game::eco
