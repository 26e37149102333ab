// The symbols of the information rows (the build menu's property and feature rows and its build
// button) and of the quests' objectives that no goods icon covers. Every name has a drawing of
// its own: a figure drawn with Cairo (families, workers, the two roads, the build hammer, the
// raid's swords and shield, a happy face) or an icon of the Game Icons set in its colour with a
// dark outline, sometimes with a small second icon in a corner. A name without a drawing has no
// symbol: the generators refuse it rather than draw a stand-in mark.
#pragma once

#include "tools/assetgen/AssetGen.h"

#include <string>
#include <vector>

namespace assetgen {

class Canvas;

struct InfoSymbol {
    const char* name;   // the frame name, "res_townie.png"
    const char* icon;   // the Game Icons id, or nullptr for a Cairo drawing
    uint32_t colour;    // the icon's colour; the theme colour of a drawing
    const char* accent; // a small second icon in the lower right corner, or nullptr
    uint32_t accentColour;
    void (*draw)(Canvas& canvas); // the Cairo drawing on a 32 x 32 grid, or nullptr
};

const std::vector<InfoSymbol>& infoSymbols();
// The symbol of a frame name, or null when it has no drawing.
const InfoSymbol* findInfoSymbol(const std::string& name);
// The symbol of a frame name when it has a drawing whose icons the loaded set holds; else null,
// with the reason in `error`.
const InfoSymbol* drawableInfoSymbol(const std::string& name, std::string& error);

// The symbol in colour on a clear ground, size x size.
Raster paintInfoSymbol(const InfoSymbol& symbol, int size);
// The symbol on the quests' round tile: a dark rim around a disc of its colour, darkened; an icon
// of the set is drawn light on it, a Cairo drawing in its own colours.
Raster paintInfoTile(const InfoSymbol& symbol, int size);

} // namespace assetgen
