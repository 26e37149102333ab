/*
 * Turns the game's icon keys into small pictures. IconSet reads a JSON icon set into two maps, SVG
 * bodies by id and parent ids by alias, and renders one id at a time by wrapping its body in an
 * SVG document that librsvg draws on a Canvas. paintGoodsIcon looks a key up in the fixed table,
 * paints the badge its style asks for and lays the rendered icon on top. The shared set from
 * gameIcons has to be loaded before that for icons to appear. Without it, or when an icon cannot
 * be rendered, a letter is drawn instead, or a struck ring for res_none.
 */
#include "tools/assetgen/IconArt.h"

#include "tools/assetgen/Canvas.h"

#include <json/json.h>
#include <librsvg/rsvg.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace assetgen {

namespace {

// The dark ring left visible around a Goods badge, whose lighter face is drawn 1.2 pixels smaller
// on top of it.
constexpr uint32_t kRim = rgba(52, 38, 26);

// Writes a packed colour as an SVG colour. Red sits in the top byte and alpha in the lowest, and
// alpha is dropped here because the #rrggbb form has no place for it; render applies it
// afterwards. For example rgba(200, 150, 20) becomes "#c89614".
std::string colourHex(uint32_t colour)
{
    // Seven characters and the closing zero. Each channel is at most 255, so two hex digits are
    // enough and the text always fits.
    char buf[8];
    std::snprintf(buf, sizeof(buf), "#%02x%02x%02x", unsigned(colour >> 24), unsigned((colour >> 16) & 0xFF),
                  unsigned((colour >> 8) & 0xFF));
    return buf;
}

// Replaces each occurrence of `from`, working on its own copy of the text. `from` must not be
// empty: an empty string is found at every position, so the loop would never end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that itself contains `from` is
    // not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Lets callers name an icon with or without its file ending: "wish_food.png" and "wish_food" both
// give "wish_food". The match is case-sensitive.
std::string stripKey(std::string key)
{
    // The size test also keeps the subtraction from wrapping below zero on short keys. A key that
    // is nothing but ".png" stays as it is, so stripping never produces an empty key from a
    // non-empty one.
    if (key.size() > 4 && key.compare(key.size() - 4, 4, ".png") == 0) {
        key.resize(key.size() - 4);
    }
    return key;
}

} // namespace

// Reads the whole file into memory and leaves the parsing to loadText. A missing file returns
// before loadText runs, so a set loaded earlier stays in place.
bool IconSet::load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "the Game Icons data is missing (" + path + "): run tools/install-deps.sh, which fetches " +
                kGameIconsPackage + " with npm pack";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!loadText(text.str(), error)) {
        // loadText knows nothing of files, so the path is put in front of its reason here.
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Replaces the contents of the set with those of a JSON text. It can fail at two stages: before
// the maps are cleared, which keeps the previous set, and after it, which leaves no bodies, so
// that loaded() is false and no half-read set is ever drawn from.
bool IconSet::loadText(const std::string& text, std::string& error)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string parseError;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &parseError)) {
        error = "not JSON: " + parseError;
        return false;
    }
    if (!root.isObject() || !root["icons"].isObject()) {
        error = "not an Iconify icon set (no \"icons\" object)";
        return false;
    }
    // Cleared only once the text has proved to be an object with an "icons" object in it. Both
    // maps must go together, or aliases of the old set could point into the new one.
    m_bodies.clear();
    m_aliases.clear();
    // The size becomes the viewBox of every icon render builds, so zero or less would be useless
    // there. A size that is absent, not an integer or not positive falls back to 16, the default
    // of the Iconify format. isInt is asked first because asInt throws on values it cannot
    // convert.
    m_width = root["width"].isInt() && root["width"].asInt() > 0 ? root["width"].asInt() : 16;
    m_height = root["height"].isInt() && root["height"].asInt() > 0 ? root["height"].asInt() : 16;
    // Every icon and alias is an object; jsoncpp throws when a member of anything else is asked
    // for, so the shape is checked first.
    const Json::Value& icons = root["icons"];
    for (const std::string& id : icons.getMemberNames()) {
        const Json::Value& icon = icons[id];
        if (!icon.isObject()) {
            error = "not an Iconify icon set (icon \"" + id + "\" is no object)";
            m_bodies.clear();
            return false;
        }
        const Json::Value& body = icon["body"];
        // An icon without a string body is skipped rather than failing the whole load; has and
        // render then treat its id as unknown.
        if (body.isString()) {
            m_bodies[id] = body.asString();
        }
    }
    if (root["aliases"].isObject()) {
        const Json::Value& aliases = root["aliases"];
        for (const std::string& id : aliases.getMemberNames()) {
            const Json::Value& alias = aliases[id];
            if (!alias.isObject()) {
                error = "not an Iconify icon set (alias \"" + id + "\" is no object)";
                m_bodies.clear();
                m_aliases.clear();
                return false;
            }
            // Only the parent's name is kept, so an alias is drawn exactly like its parent.
            // Whether the parent exists is not checked here but at each lookup.
            if (alias["parent"].isString()) {
                m_aliases[id] = alias["parent"].asString();
            }
        }
    }
    // Reached when "icons" is empty or none of its members has a string body. Reporting failure
    // here keeps a true result in step with loaded(), which looks at the bodies alone.
    if (m_bodies.empty()) {
        error = "the icon set holds no icons";
        return false;
    }
    return true;
}

// Answers with the same lookup as render: first the bodies, then one step through the aliases. The
// two must stay alike, since callers use this to learn beforehand whether render will find an id.
// It does not tell whether librsvg accepts the body.
bool IconSet::has(const std::string& id) const
{
    if (m_bodies.count(id)) {
        return true;
    }
    const auto alias = m_aliases.find(id);
    // An alias counts only if its parent has a body of its own; an alias that leads to another
    // alias is not followed further.
    return alias != m_aliases.end() && m_bodies.count(alias->second);
}

// Builds a complete SVG document around the stored body, has librsvg draw it scaled to the square,
// and copies the result out. `out` is written only on success, so after a failure it still holds
// what the caller put there.
bool IconSet::render(const std::string& id, int size, uint32_t colour, Raster& out, std::string& error) const
{
    // A body wins over an alias of the same id, because the aliases are asked only when no body is
    // found.
    auto found = m_bodies.find(id);
    if (found == m_bodies.end()) {
        const auto alias = m_aliases.find(id);
        if (alias != m_aliases.end()) {
            found = m_bodies.find(alias->second);
        }
    }
    if (found == m_bodies.end()) {
        error = "icon \"" + id + "\" is not in the Game Icons set";
        return false;
    }
    // The bodies are bare fragments, so the root element with its namespace and viewBox is added
    // here. Colouring works by text: wherever the body says currentColor the hex colour goes in,
    // while parts with a fixed colour of their own keep it.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                            std::to_string(m_width) + " " + std::to_string(m_height) + "\">" +
                            replaceAll(found->second, "currentColor", colourHex(colour)) + "</svg>";
    GError* gerror = nullptr;
    // The handle is ours from here on and has to be released with g_object_unref on every path.
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (!handle) {
        // GLib allocates the error object, so its message is copied into the string before the
        // object is freed.
        error = "icon \"" + id + "\": " + (gerror ? gerror->message : "not an SVG");
        if (gerror) {
            g_error_free(gerror);
        }
        return false;
    }
    Canvas canvas(size, size);
    // The viewport is given in pixels and the viewBox in the set's own units; librsvg scales
    // between them, so a 512-unit icon fits a 23-pixel raster without any scaling here.
    const RsvgRectangle viewport{0.0, 0.0, double(size), double(size)};
    const bool ok = rsvg_handle_render_document(handle, canvas.cr(), &viewport, &gerror);
    // Released before the result is looked at, so that success and failure share one call. The
    // error object does not belong to the handle and stays valid.
    g_object_unref(handle);
    if (!ok) {
        error = "icon \"" + id + "\": " + (gerror ? gerror->message : "cannot be drawn");
        if (gerror) {
            g_error_free(gerror);
        }
        return false;
    }
    out = canvas.toRaster();
    // The icon's own alpha carries its colour's opacity.
    const uint8_t alpha = uint8_t(colour & 0xFF);
    // Scales the drawn coverage instead of replacing it, which keeps the soft edges: with alpha
    // 200, a full pixel of 255 becomes 200 and an edge pixel of 128 becomes 100. The product is
    // computed as int, so it does not overflow the byte.
    if (alpha != 255) {
        // Pixels are four bytes each with alpha last, hence the start at 3 and the step of 4.
        for (std::size_t i = 3; i < out.pixels.size(); i += 4) {
            out.pixels[i] = uint8_t(out.pixels[i] * alpha / 255);
        }
    }
    return true;
}

// The set is built on the first call and lives until the program ends, so the reference can be
// kept. Loading replaces its maps without a lock and must not run while another thread draws.
IconSet& gameIcons()
{
    static IconSet set;
    return set;
}

// The table is built once and never changed, so pointers to its entries, such as those
// findIconEntry hands out, stay valid.
const std::vector<IconEntry>& iconTable()
{
    using S = IconStyle;
    // Keys stand here without ".png", because findIconEntry strips the ending before it compares.
    // Colours have to suit the badge of their style: Goods and Need icons lie on a light face and
    // are mostly dark or strong, Modifier icons lie on a dark face and are lighter. That is why
    // "two-coins" is rgba(200, 150, 20) for res_coins but rgba(250, 210, 80) for
    // modifier_icon_coins.
    static const std::vector<IconEntry> table = {
        // Goods.
        {"res_none", nullptr, rgba(150, 140, 120), S::Goods},
        {"res_prestige", "crown", rgba(200, 150, 20), S::Goods},
        {"res_coins", "two-coins", rgba(200, 150, 20), S::Goods},
        {"res_gold", "gold-bar", rgba(215, 165, 20), S::Goods},
        {"res_wood", "wood-pile", rgba(130, 80, 35), S::Goods},
        {"res_planks", "planks", rgba(170, 115, 55), S::Goods},
        {"res_stone", "stone-block", rgba(110, 108, 104), S::Goods},
        {"res_iron", "metal-bar", rgba(90, 100, 120), S::Goods},
        {"res_tools", "toolbox", rgba(150, 50, 40), S::Goods},
        {"res_fabric", "rolled-cloth", rgba(140, 60, 160), S::Goods},
        {"res_ore", "ore", rgba(140, 70, 50), S::Goods},
        {"res_coal", "coal-wagon", rgba(40, 38, 36), S::Goods},
        {"res_nuggets", "gold-nuggets", rgba(210, 160, 20), S::Goods},
        {"res_water", "water-drop", rgba(40, 110, 210), S::Goods},
        {"res_corn", "wheat", rgba(200, 150, 30), S::Goods},
        {"res_flour", "flour", rgba(150, 130, 100), S::Goods},
        {"res_bread", "sliced-bread", rgba(180, 110, 40), S::Goods},
        {"res_fish", "fish-cooked", rgba(60, 120, 160), S::Goods},
        {"res_wool", "wool", rgba(130, 120, 110), S::Goods},
        {"res_grapes", "grapes", rgba(110, 40, 120), S::Goods},
        {"res_juice", "drink-me", rgba(150, 30, 110), S::Goods},
        {"res_cloths", "shirt", rgba(60, 90, 170), S::Goods},
        {"res_jewelry", "gem-necklace", rgba(30, 150, 170), S::Goods},
        {"res_meat", "ham-shank", rgba(180, 60, 60), S::Goods},
        {"res_herbs", "herbs-bundle", rgba(60, 140, 60), S::Goods},
        {"res_sausage", "sausage", rgba(160, 70, 50), S::Goods},
        {"res_skins", "animal-hide", rgba(150, 100, 60), S::Goods},
        {"res_armor", "breastplate", rgba(100, 105, 120), S::Goods},
        {"res_weapons", "crossed-swords", rgba(90, 95, 110), S::Goods},
        {"res_leather", "leather-armor", rgba(130, 80, 40), S::Goods},
        {"res_hops", "hops", rgba(90, 150, 50), S::Goods},
        {"res_brew", "beer-stein", rgba(190, 130, 20), S::Goods},
        {"res_pig", "pig", rgba(210, 110, 120), S::Goods},
        // The workshops' output and the carriers.
        {"res_butcher", "meat-cleaver", rgba(170, 50, 50), S::Goods},
        {"res_farmer", "plow", rgba(140, 100, 40), S::Goods},
        {"res_hunter", "bow-arrow", rgba(110, 75, 40), S::Goods},
        {"res_mine", "mining", rgba(100, 100, 115), S::Goods},
        {"res_melter", "anvil-impact", rgba(200, 90, 30), S::Goods},
        {"info_icon_transporting", "wheelbarrow", rgba(120, 85, 50), S::Goods},
        // Needs, shown in the townsfolk's wish bubbles.
        {"wish_decay", "hammer-nails", rgba(120, 80, 50), S::Need},
        {"wish_deco", "flower-pot", rgba(200, 70, 110), S::Need},
        {"wish_market", "shopping-cart", rgba(60, 120, 60), S::Need},
        {"wish_entertainment", "juggler", rgba(170, 60, 170), S::Need},
        {"wish_religion", "prayer", rgba(70, 90, 160), S::Need},
        {"wish_tavern", "tavern-sign", rgba(150, 90, 40), S::Need},
        {"wish_tavern_complete", "hot-meal", rgba(170, 80, 40), S::Need},
        {"wish_juice", "drink-me", rgba(150, 30, 110), S::Need},
        {"wish_brew", "beer-stein", rgba(190, 130, 20), S::Need},
        {"wish_food", "sliced-bread", rgba(180, 110, 40), S::Need},
        {"wish_water", "water-drop", rgba(40, 110, 210), S::Need},
        {"wish_cloths", "shirt", rgba(60, 90, 170), S::Need},
        {"wish_jewelry", "diamond-ring", rgba(30, 150, 170), S::Need},
        // The influences page's modifiers.
        {"modifier_icon_water", "water-drop", rgba(120, 190, 250), S::Modifier},
        {"modifier_icon_food", "sliced-bread", rgba(240, 190, 110), S::Modifier},
        {"modifier_icon_religion", "holy-symbol", rgba(200, 210, 250), S::Modifier},
        {"modifier_icon_deco", "flowers", rgba(250, 150, 190), S::Modifier},
        {"modifier_icon_cloths", "shirt", rgba(150, 180, 250), S::Modifier},
        {"modifier_icon_house", "family-house", rgba(240, 200, 150), S::Modifier},
        {"modifier_icon_entertainment", "theater", rgba(230, 150, 240), S::Modifier},
        {"modifier_icon_jewelry", "ring", rgba(140, 230, 240), S::Modifier},
        {"modifier_icon_market", "shop", rgba(160, 220, 140), S::Modifier},
        {"modifier_icon_tavern", "bar-stool", rgba(230, 180, 110), S::Modifier},
        {"modifier_icon_townie_rest", "sleepy", rgba(180, 190, 250), S::Modifier},
        {"modifier_icon_happiness_overview", "crowned-heart", rgba(250, 130, 140), S::Modifier},
        {"modifier_icon_coins", "two-coins", rgba(250, 210, 80), S::Modifier},
        {"modifier_icon_workless", "tired-eye", rgba(210, 200, 190), S::Modifier},
        {"modifier_icon_production", "cog", rgba(210, 210, 220), S::Modifier},
        {"modifier_icon_storm", "tornado", rgba(190, 200, 220), S::Modifier},
        {"modifier_icon_decayspeed", "hourglass", rgba(230, 200, 150), S::Modifier},
        {"modifier_icon_speed", "speedometer", rgba(160, 230, 200), S::Modifier},
        {"modifier_icon_soldier_needs", "swords-emblem", rgba(220, 200, 180), S::Modifier},
        {"modifier_icon_guardspeed", "stopwatch", rgba(200, 220, 240), S::Modifier},
        {"modifier_icon_military_overview", "shield", rgba(170, 190, 230), S::Modifier},
        {"modifier_icon_capacity", "wooden-crate", rgba(230, 190, 130), S::Modifier},
        {"modifier_icon_transporting", "hand-truck", rgba(220, 190, 150), S::Modifier},
        {"modifier_icon_influence_area", "magnifying-glass", rgba(200, 230, 250), S::Modifier},
        {"modifier_icon_merchant", "caravan", rgba(240, 200, 140), S::Modifier},
        {"modifier_icon_buy_price", "pay-money", rgba(250, 170, 150), S::Modifier},
        {"modifier_icon_sell_price", "receive-money", rgba(170, 240, 150), S::Modifier},
        {"modifier_icon_summer", "sun", rgba(255, 210, 80), S::Modifier},
        {"modifier_icon_winter", "snowflake-2", rgba(200, 230, 255), S::Modifier},
        {"modifier_icon_spring", "flower-emblem", rgba(250, 170, 210), S::Modifier},
        {"modifier_icon_fall", "maple-leaf", rgba(240, 150, 60), S::Modifier},
        {"modifier_icon_corn", "wheat", rgba(240, 210, 100), S::Modifier},
        {"modifier_icon_deer", "deer", rgba(220, 170, 120), S::Modifier},
        {"modifier_icon_slot_bandit", "bandit", rgba(220, 180, 170), S::Modifier},
        {"modifier_icon_plague_cooldown", "sands-of-time", rgba(190, 230, 150), S::Modifier},
        {"modifier_icon_fire_cooldown", "fire-dash", rgba(250, 170, 90), S::Modifier},
        {"modifier_icon_plague_chance", "virus", rgba(170, 230, 110), S::Modifier},
        {"modifier_icon_fire_chance", "fire", rgba(255, 140, 60), S::Modifier},
        {"modifier_icon_purge_fire", "water-splash", rgba(120, 190, 250), S::Modifier},
        {"modifier_icon_bandits", "crossed-axes", rgba(230, 160, 150), S::Modifier},
        {"modifier_icon_map_modifier", "scroll-unfurled", rgba(240, 220, 170), S::Modifier},
        {"modifier_icon_statistics_influences", "profit", rgba(170, 230, 170), S::Modifier},
        {"modifier_icon_rain", "raining", rgba(150, 190, 240), S::Modifier},
        {"modifier_icon_snow", "snowing", rgba(220, 235, 255), S::Modifier},
        {"modifier_icon_stock_merchant", "swap-bag", rgba(230, 200, 150), S::Modifier},
        // HUD values inside texts.
        {"hud_coin", "two-coins", rgba(245, 200, 50), S::Hud},
        {"hud_wood", "wood-pile", rgba(190, 130, 70), S::Hud},
        {"hud_stone", "stone-block", rgba(190, 190, 190), S::Hud},
        {"hud_townsfolk", "person", rgba(130, 180, 250), S::Hud},
        {"hud_star", "round-star", rgba(250, 230, 90), S::Hud},
        // Town events.
        {"event_fire", "fire", rgba(230, 90, 30), S::Modifier},
        {"event_plague", "plague-doctor-profile", rgba(170, 230, 110), S::Modifier},
        {"event_bandits", "crossed-axes", rgba(230, 160, 150), S::Modifier},
        {"event_storm", "tornado", rgba(190, 200, 220), S::Modifier},
        {"event_merchant", "caravan", rgba(240, 200, 140), S::Modifier},
        {"event_fair", "party-popper", rgba(250, 170, 220), S::Modifier},
    };
    return table;
}

// Walks the table from the top and returns the first match, so a second row with the same key
// would never be used. Returns null for an unknown key, which paintGoodsIcon takes as a sign to
// draw a letter.
const IconEntry* findIconEntry(const std::string& key)
{
    const std::string bare = stripKey(key);
    for (const IconEntry& entry : iconTable()) {
        if (bare == entry.key) {
            return &entry;
        }
    }
    return nullptr;
}

// Works in three layers: the badge by style, then the icon of the set, and if there is none, a
// sign drawn with Cairo. It always returns a picture; the reason for a failed render is not passed
// on.
Raster paintGoodsIcon(const std::string& key, int w, int h)
{
    const IconEntry* entry = findIconEntry(key);
    // An unknown key gets a colour from its hash, the same with and without ".png". The OR makes
    // it opaque, and the mask clears two bits in each colour channel so that none exceeds 0x9F: a
    // channel of 0xE5 becomes 0x85. That keeps the disc dark enough for the white letter on it.
    const uint32_t colour = entry ? entry->colour : (hashString(stripKey(key).c_str()) | 0xFFu) & 0x9F9F9FFFu;
    const IconStyle style = entry ? entry->style : IconStyle::Goods;
    Canvas c(w, h);
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    // Half a pixel is left free all round so the smoothed edge of the disc is not cut off. A 32 x
    // 32 badge gets a radius of 15.5.
    const double r = std::min(w, h) * 0.5 - 0.5;
    switch (style) {
    case IconStyle::Goods:
        c.disc(cx, cy, r, kRim);
        // fillGradient fills the current path, so the old path is dropped first and the circle set
        // just before the call.
        cairo_new_path(c.cr());
        cairo_arc(c.cr(), cx, cy, r - 1.2, 0, 2 * M_PI);
        c.fillGradient(cy - r, cy + r, rgba(250, 240, 214), rgba(222, 200, 160));
        break;
    case IconStyle::Need:
        c.disc(cx, cy, r, rgba(60, 50, 40, 220));
        c.disc(cx, cy, r - 1.2, rgba(255, 255, 250));
        break;
    case IconStyle::Modifier:
        c.disc(cx, cy, r, rgba(30, 26, 22));
        cairo_new_path(c.cr());
        cairo_arc(c.cr(), cx, cy, r - 1.2, 0, 2 * M_PI);
        c.fillGradient(cy - r, cy + r, rgba(80, 70, 60), rgba(45, 38, 32));
        break;
    // HUD icons stand within text and get no badge, so the canvas stays transparent behind them.
    case IconStyle::Hud:
        break;
    }
    // On a badge the icon takes 72 per cent of the shorter side, rounded down: 23 pixels of 32.
    // Without a badge it may use the full side.
    const int inner = style == IconStyle::Hud ? std::min(w, h) : int(std::min(w, h) * 0.72);
    Raster icon;
    std::string error;
    // The order of these tests matters: entry and entry->icon must be known not to be null before
    // render turns the icon id into a string. Nothing of the icon is on the canvas until render
    // has succeeded, so the fallback below starts from a clean badge.
    if (entry && entry->icon && gameIcons().loaded() &&
        gameIcons().render(entry->icon, inner, colour, icon, error)) {
        if (style == IconStyle::Hud) {
            // A dark outline keeps a light icon readable on any background.
            Raster shadow;
            // Drawn before the icon and shifted 0.7 pixels right and down, so only its rim shows
            // beside the icon. The alpha of 200 makes it slightly see-through.
            gameIcons().render(entry->icon, inner, rgba(30, 22, 16, 200), shadow, error);
            c.drawRaster(shadow, (w - inner) * 0.5 + 0.7, (h - inner) * 0.5 + 0.7);
        }
        c.drawRaster(icon, (w - inner) * 0.5, (h - inner) * 0.5);
        return c.toRaster();
    }
    // Drawn with Cairo: the first letter of the key's last word on the badge.
    const std::string bare = stripKey(key);
    // "wish_tavern_complete" gives "complete" and so the letter C. A key without an underscore is
    // taken whole, and one that ends in an underscore gives an empty word, shown as a question
    // mark.
    const std::string word = bare.substr(bare.rfind('_') == std::string::npos ? 0 : bare.rfind('_') + 1);
    // The cast matters because toupper is undefined for negative values, which a plain char can
    // hold. The zero behind the letter makes the array a string for Cairo.
    const char letter[2] = {char(std::toupper(static_cast<unsigned char>(word.empty() ? '?' : word[0]))), 0};
    // This entry has a null icon in the table, so it always ends up here, whether or not a set is
    // loaded. It gets a ring with a slash instead of a letter; the widths never fall below one
    // pixel, so the sign stays visible on tiny badges.
    if (bare == "res_none") {
        c.line({cx - r * 0.45, cy + r * 0.45}, {cx + r * 0.45, cy - r * 0.45}, colour,
               std::max(1.0, r * 0.15));
        cairo_new_path(c.cr());
        cairo_arc(c.cr(), cx, cy, r * 0.5, 0, 2 * M_PI);
        c.setColour(colour);
        cairo_set_line_width(c.cr(), std::max(1.0, r * 0.12));
        cairo_stroke(c.cr());
        return c.toRaster();
    }
    c.disc(cx, cy, r * 0.55, colour);
    cairo_select_font_face(c.cr(), "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(c.cr(), r * 0.8);
    cairo_text_extents_t extents;
    cairo_text_extents(c.cr(), letter, &extents);
    // Centres the ink of the letter, not its advance box. Cairo places text by its origin, and the
    // bearings are the distance from there to the ink: with cx 16, width 8 and x_bearing 1 the
    // origin is at 11 and the ink runs from 12 to 20.
    cairo_move_to(c.cr(), cx - extents.width * 0.5 - extents.x_bearing,
                  cy - extents.height * 0.5 - extents.y_bearing);
    c.setColour(rgba(255, 255, 255));
    cairo_show_text(c.cr(), letter);
    return c.toRaster();
}

} // namespace assetgen
