// The trade and stock pages' art, added to the in-game menus' sheet: the price trend arrows (green
// and red, pointing up; the pages turn them by 180° for a fall), the merchant's price and volume
// icons, the stock column icons and the automatic trade's empty-slot plus.
#pragma once

#include "tools/assetgen/SheetPacker.h"

#include <vector>

namespace assetgen {

void appendTradeFrames(std::vector<SheetFrame>& frames);

} // namespace assetgen
