// Placeholder art and sounds of the game's windows, buttons, selectors and the controller hint
// bar, each image written as "images/ui/<name>" and as a frame of the UI sheet
// "images/ui/window_ui": the button background, the selector frame (a light ring that the
// selector tints), the close button (a white cross on a red disc, readable at 32 px), the tab
// divider, the quest marker, the page's inner glow, the page divider ("screen_devide.png", as the
// game spells it), the selector's ornament, the faded container background and the hint bar's
// background. Two short interface sounds: the button press and the selector's move.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/HelpPageArt.h"
#include "tools/assetgen/SaveMenuArt.h"
#include "tools/assetgen/SharedWindowFrames.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

constexpr int kRate = 22050;

uint32_t withAlpha(uint32_t colour, int alpha)
{
    return (colour & 0xFFFFFF00u) | uint32_t(std::clamp(alpha, 0, 255));
}

// A panel with a border line and a lighter top half.
Raster buttonBackground()
{
    Raster r(48, 48, 0);
    r.fillRect(0, 0, 48, 48, rgba(120, 90, 50));
    r.fillRect(2, 2, 44, 44, rgba(62, 48, 36, 240));
    r.fillRect(3, 3, 42, 18, rgba(84, 66, 48, 240));
    return r;
}

// A ring of light, strongest at its middle line, transparent inside.
Raster selectorFrame()
{
    Raster r(48, 48, 0);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const int edge = std::min(std::min(x, 47 - x), std::min(y, 47 - y));
            const int alpha = edge < 6 ? 255 - std::abs(edge - 2) * 60 : 0;
            if (alpha > 0) {
                r.set(x, y, rgba(255, 255, 255, uint8_t(alpha)));
            }
        }
    }
    return r;
}

Raster closeButton()
{
    Raster r(48, 48, 0);
    r.fillCircle(24, 24, 22, rgba(60, 20, 16));
    r.fillCircle(24, 24, 20, rgba(190, 44, 36));
    // The cross: two thick diagonals.
    for (int i = 12; i <= 35; ++i) {
        for (int t = -3; t <= 3; ++t) {
            r.set(i, i + t, rgba(250, 250, 250));
            r.set(i, 47 - i + t, rgba(250, 250, 250));
        }
    }
    return r;
}

Raster tabDivider()
{
    Raster r(4, 40, 0);
    for (int y = 0; y < 40; ++y) {
        const int alpha = int(255 * std::sin(3.14159265f * (y + 0.5f) / 40.0f));
        r.set(1, y, rgba(196, 150, 70, uint8_t(alpha)));
        r.set(2, y, rgba(150, 110, 50, uint8_t(alpha)));
    }
    return r;
}

Raster questMarker()
{
    Raster r(24, 24, 0);
    r.fillCircle(12, 12, 11, rgba(90, 60, 10));
    r.fillCircle(12, 12, 9.5f, rgba(250, 200, 40));
    r.fillRect(10, 4, 4, 10, rgba(60, 40, 10));
    r.fillRect(10, 16, 4, 4, rgba(60, 40, 10));
    return r;
}

// White at the edges, fading to nothing 16 pixels in.
Raster innerGlow()
{
    Raster r(48, 48, 0);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const int edge = std::min(std::min(x, 47 - x), std::min(y, 47 - y));
            if (edge < 16) {
                r.set(x, y, rgba(255, 255, 255, uint8_t(200 * (16 - edge) / 16)));
            }
        }
    }
    return r;
}

Raster pageDivider()
{
    Raster r(6, 64, 0);
    for (int y = 0; y < 64; ++y) {
        const float fade = std::min(1.0f, std::min(y, 63 - y) / 12.0f);
        r.set(2, y, rgba(196, 150, 70, uint8_t(255 * fade)));
        r.set(3, y, rgba(120, 90, 40, uint8_t(255 * fade)));
    }
    return r;
}

// A leaf pointing right with a jewel at its root, so that its mirror image points left.
Raster ornament()
{
    Raster r(32, 32, 0);
    for (int x = 0; x < 28; ++x) {
        const int half = int(10 * std::sin(3.14159265f * x / 28.0f));
        r.fillRect(x + 2, 16 - half, 1, 2 * half + 1, rgba(196, 150, 70));
    }
    r.fillCircle(7, 16, 4, rgba(60, 140, 220));
    return r;
}

Raster selectedFade()
{
    Raster r(48, 48, 0);
    for (int y = 0; y < 48; ++y) {
        const int alpha = int(90 * (1.0f - std::abs(y - 23.5f) / 24.0f));
        r.fillRect(0, y, 48, 1, withAlpha(rgba(230, 220, 190), alpha));
    }
    return r;
}

Raster actionInfoBar()
{
    Raster r(48, 48, 0);
    r.fillRect(0, 0, 48, 48, rgba(20, 22, 30, 200));
    r.fillRect(0, 0, 48, 3, rgba(196, 150, 70));
    return r;
}

bool generateWindowUiImages(assetgen::Context& ctx)
{
    std::vector<assetgen::SheetFrame> frames = {
        {"button_background.png", buttonBackground()},
        {"selector_full.png", selectorFrame()},
        {"ui_close_button.png", closeButton()},
        {"tab_divider.png", tabDivider()},
        {"modifier_icon_questmarker.png", questMarker()},
        {"glow_inner_page.png", innerGlow()},
        {"screen_devide.png", pageDivider()},
        {"menu_ornament.png", ornament()},
        {"selected_fade.png", selectedFade()},
        {"action_info_bar.png", actionInfoBar()},
        // The encyclopedia's and the options window's frames.
        {"subcat_icon_instantbuild.png", assetgen::help::paintInstantBuildIcon(64)},
        {"hint_banditattack.png", assetgen::help::paintBanditAttackHint(200, 120)},
        {"tab_icon_helppage.png", assetgen::help::paintHelpTabIcon(48)},
        {"subcat_icon_options_settings.png", assetgen::help::paintSettingsIcon(48)},
    };
    // The save, load and new-game pages' pictures and the options window's tab icons.
    for (auto& [name, raster] : assetgen::menus::paintSaveMenuFrames()) {
        frames.push_back({name, std::move(raster)});
    }
    // The check markers, fade and panel that the menus show in the main menu as well as in a game.
    for (auto& [name, raster] : assetgen::shared::paintSharedWindowFrames()) {
        frames.push_back({name, std::move(raster)});
    }
    bool ok = true;
    for (const assetgen::SheetFrame& frame : frames) {
        ok = ctx.writePng("images/ui/" + frame.name, frame.raster) && ok;
    }
    return assetgen::writeSpriteSheet(ctx, "images/ui/window_ui", frames, 256) && ok;
}

bool writeOgg(assetgen::Context& ctx, const std::string& relPath, const std::vector<float>& pcm)
{
    std::vector<uint8_t> bytes = assetgen::encodeOggVorbis({pcm}, kRate);
    return !bytes.empty() && ctx.writeFile(relPath, bytes);
}

bool generateWindowUiSounds(assetgen::Context& ctx)
{
    // The press: a short low knock and a higher click.
    std::vector<float> press = assetgen::makeTone(330.0f, 0.04f, kRate, 0.5f);
    std::vector<float> click = assetgen::makeTone(990.0f, 0.05f, kRate, 0.35f);
    press.insert(press.end(), click.begin(), click.end());
    // The move: a soft gliding tone.
    std::vector<float> move;
    const int count = int(0.12f * kRate);
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / count;
        phase += 2.0f * 3.14159265f * (520.0f + 260.0f * t) / kRate;
        move.push_back(0.3f * std::sin(3.14159265f * t) * std::sin(phase));
    }
    bool ok = writeOgg(ctx, "sounds/ui/sfx_ui_button_press.ogg", press);
    return writeOgg(ctx, "sounds/ui/sfx_ui_move_selector.ogg", move) && ok;
}

} // namespace

ASSETGEN_REGISTER("window_ui_images", generateWindowUiImages);
ASSETGEN_REGISTER("window_ui_sounds", generateWindowUiSounds);
