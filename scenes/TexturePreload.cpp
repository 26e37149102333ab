/*
 * Builds the preload lists by joining smaller ones, and loads single textures on demand. A game's
 * list starts with the theme's ground and takes in the interface list; the full list starts with
 * the menu's and adds a game list for each theme. Building a list loads no texture, and duplicates
 * are kept. The loader works apart from the lists: it tries the suffixes in order, asks the
 * engine's cache before it loads, and changes the engine's default pixel format while it runs.
 */
#include "scenes/TexturePreload.h"

#include "engine/core/Director.h"
#include "engine/textures/TextureCache.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/NodeUtils.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/Theme.h"
#include "platform/files/FilePath.h"

namespace util {

namespace {

void append(TexturePreloadList& list, const std::vector<std::string>& names, float scale)
{
    for (const std::string& name : names) {
        list.push_back({name, scale});
    }
}

void append(TexturePreloadList& list, const TexturePreloadList& more)
{
    list.insert(list.end(), more.begin(), more.end());
}

} // namespace

TexturePreloadList getThemeGroundPreloadList(const game::Theme& theme)
{
    TexturePreloadList list;
    append(list, theme.tilesets, ContentScale);
    return list;
}

TexturePreloadList getGamePreloadList(const game::Theme& theme)
{
    // Starting from the ground list keeps the tile sets in one place, so a change there reaches
    // both lists.
    TexturePreloadList list = getThemeGroundPreloadList(theme);
    // The construction sites' ground pieces, drawn with the ground's density whatever the theme.
    append(list, {game::scenes::mapscene::TileFrameList::SiteSheet}, ContentScale);
    append(list, theme.objectAtlases, ObjectScale);
    append(list, getHudPreloadList());
    append(list,
           {"images/buildings/buildings_01", "images/buildings/buildings_02", "images/buildings/buildings_03",
            "images/chars/townies", "images/fx/fx", "images/fx/weather",
            // The generator's further sheets of buildings, fields, mines, residences, animals and
            // the townsfolk's effects.
            "images/buildings/buildings_04", "images/buildings/building_drawables",
            "images/buildings/buildings_fields", "images/buildings/buildings_mines",
            "images/buildings/buildings_residences", "images/buildings/herbgarden", "images/animals/chicken",
            "images/units/townsfolk_fx", "images/units/townevents_fx", "images/units/raid_fx"},
           ObjectScale);
    return list;
}

TexturePreloadList getHudPreloadList()
{
    TexturePreloadList list;
    append(list,
           {"images/hud/icons", "images/hud/hud-1", "images/hud/controller_switch",
            "images/hud/controller_xbox", "images/hud/controller_ps", "images/hud/building_preview",
            "images/achievements/achievements", "images/hud/hud_topbar", "images/hud/notifications",
            "images/hud/hud_map", "images/achievements/achievement_icons", "images/hud/modifier_icons",
            "images/hud/quest_objectives", "images/hud/research", "images/hud/resources",
            "images/hud/map_input",
            // The happiness, taxes and military pages' scales and icons.
            "images/hud/statistics",
            // The build menu's entry pictures and category icons.
            "images/ui/buildmenu",
            // The context menu's instant-build, military and bandit-camp icons.
            "images/hud/context_pages",
            // The in-game menus' tab icons, category backgrounds and quest page markers.
            "images/hud/menus",
            // The job icons and worker-slot pictures, and the townsfolk's portraits.
            "images/hud/workers", "images/hud/unit_portraits"},
           UiScale);
    return list;
}

TexturePreloadList getMenuUiPreloadList()
{
    // All six names also stand in the HUD list, so the menu and a game share these atlases.
    TexturePreloadList list;
    append(list,
           {"images/hud/icons", "images/hud/hud-1", "images/hud/controller_switch",
            "images/hud/controller_xbox", "images/hud/controller_ps", "images/achievements/achievements"},
           UiScale);
    return list;
}

TexturePreloadList getMenuPreloadList()
{
    TexturePreloadList list = getMenuUiPreloadList();
    append(list,
           {"images/menu/menu_particles", "images/menu/menu_background_1", "images/menu/menu_background_12",
            "images/menu/menu_background_13"},
           1.0f);
    return list;
}

TexturePreloadList getAllPreloadLists()
{
    TexturePreloadList list = getMenuPreloadList();
    // Game lists overlap: with two registered themes, images/hud/icons comes once from the menu
    // list and once from each game list, three entries in all. A user of this list must cope with
    // repeats.
    for (const game::Theme* theme : game::Theme::getAll()) {
        if (theme) {
            append(list, getGamePreloadList(*theme));
        }
    }
    return list;
}

cocos2d::Texture2D* loadTexture(const std::string& baseName, cocos2d::Texture2D::PixelFormat format,
                                bool antialias)
{
    using PixelFormat = cocos2d::Texture2D::PixelFormat;
    // The launch configuration asks for full colour depth wherever 16-bit textures were wanted.
    if (format == PixelFormat::RGBA4444) {
        format = PixelFormat::RGBA8888;
    }
    // The engine reads this process-wide default when it builds a texture from an image, so it has
    // to be set before addImage. A texture already in the cache keeps the format it was loaded
    // with.
    cocos2d::Texture2D::setDefaultAlphaPixelFormat(format);
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    cocos2d::Texture2D* texture = nullptr;
    // The first suffix whose file exists and yields a texture wins. A file that fails to load does
    // not end the search; the next suffix gets its turn.
    for (const std::string& suffix : getTextureSuffixes()) {
        const qvutil::FilePath file(baseName + suffix, qvutil::Resources);
        if (!file.exists()) {
            continue;
        }
        const std::string key = qvutil::engineFileName(file);
        texture = cache->getTextureForKey(key);
        if (!texture) {
            texture = cache->addImage(key);
        }
        if (texture) {
            break;
        }
    }
    if (texture) {
        // The filter belongs to the cached texture itself, so the last caller's flag holds for
        // everyone who draws with it.
        if (antialias && !texture->isAntialiased()) {
            texture->setAntiAliasTexParameters();
        } else if (!antialias && texture->isAntialiased()) {
            texture->setAliasTexParameters();
        }
    }
    // The loop leaves only by break, so this line is reached on each normal path; an early return
    // above would leave the caller's format in force for later loads.
    cocos2d::Texture2D::setDefaultAlphaPixelFormat(PixelFormat::AUTO);
    return texture;
}

} // namespace util
