// The art of the building context menu's instant-build, military and bandit-camp pages, in the UI
// sheet "images/hud/context_pages" of the HUD's preload list: the small icons of the instant-build
// and attack buttons and the offense and defense icons of the military trees; and the two sounds
// of sending soldiers against a bandit camp and calling them back.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/HelpPageArt.h"
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::Raster;
using assetgen::rgba;

constexpr int kContextPageSoundRate = 22050;

// A Game Icons silhouette in its colour; a disc of that colour where the set is missing.
Raster contextPageIcon(const char* name, int size, uint32_t colour)
{
    Raster icon;
    std::string error;
    if (assetgen::gameIcons().loaded() && assetgen::gameIcons().render(name, size, colour, icon, error)) {
        return icon;
    }
    Canvas c(size, size);
    c.disc(size * 0.5, size * 0.5, size * 0.35, colour);
    return c.toRaster();
}

// The silhouette on a dark round badge with a rim of its colour, as the buttons' icons are.
Raster contextPageBadge(const char* name, int size, uint32_t colour)
{
    Canvas c(size, size);
    const double mid = size * 0.5;
    c.disc(mid, mid, mid - 0.5, assetgen::shade(colour, 0.45));
    c.disc(mid, mid, mid - 2.5, rgba(36, 30, 26, 235));
    const int inner = int(size * 0.7);
    c.drawRaster(contextPageIcon(name, inner, colour), (size - inner) * 0.5, (size - inner) * 0.5);
    return c.toRaster();
}

std::vector<float> contextPageNotes(const std::vector<std::pair<float, float>>& notes)
{
    std::vector<float> out;
    for (const auto& [frequency, seconds] : notes) {
        std::vector<float> tone = assetgen::makeTone(frequency, seconds, kContextPageSoundRate, 0.5f);
        out.insert(out.end(), tone.begin(), tone.end());
    }
    return out;
}

bool generateContextPageAssets(assetgen::Context& ctx)
{
    const std::vector<assetgen::SheetFrame> frames = {
        {"subcat_icon_instantbuild_s.png", assetgen::help::paintInstantBuildIcon(32)},
        {"subcat_icon_military_s.png", contextPageBadge("crossed-swords", 32, rgba(220, 110, 90))},
        {"info_icon_offense.png", contextPageIcon("broadsword", 22, rgba(240, 120, 100))},
        {"info_icon_defense.png", contextPageIcon("checked-shield", 22, rgba(120, 170, 240))},
    };
    bool ok = assetgen::writeSpriteSheet(ctx, "images/hud/context_pages", frames, 128);
    // A rising call to arms; the same call falling for the retreat.
    const struct {
        const char* path;
        std::vector<std::pair<float, float>> notes;
    } sounds[] = {
        {"sounds/ui/sfx_ui_soldiers_attack_start.ogg", {{392, 0.1f}, {523, 0.1f}, {784, 0.25f}}},
        {"sounds/ui/sfx_ui_soldiers_attack_retreat.ogg", {{784, 0.1f}, {523, 0.1f}, {392, 0.25f}}},
    };
    for (const auto& sound : sounds) {
        const std::vector<uint8_t> bytes =
            assetgen::encodeOggVorbis({contextPageNotes(sound.notes)}, kContextPageSoundRate);
        ok = !bytes.empty() && ctx.writeFile(sound.path, bytes) && ok;
    }
    return ok;
}

} // namespace

ASSETGEN_REGISTER("context_pages", generateContextPageAssets);
