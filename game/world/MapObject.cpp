/*
 * Keeps a map object's position and its drawable in step, and supplies the hooks that subclasses
 * override. The drawable is made on first request, and from then on setPosition and update pass
 * changes on to it through the drawable hooks. A move that crosses a tile border on a map also
 * goes through onTileChanged to the map's listeners.
 */
#include "game/world/MapObject.h"

#include "game/world/Coordinate.h"
#include "game/world/DrawableHooks.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapListener.h"

namespace game::map {

MapObject::MapObject(std::string name, std::int32_t width, std::int32_t height)
    : m_name(std::move(name)), m_width(width), m_height(height)
{
}

MapObject::~MapObject()
{
    releaseDrawable();
    m_map = nullptr;
}

// Detaches before releasing, then clears the pointer, so a subclass destructor may call this first
// and the base destructor's call then does nothing.
void MapObject::releaseDrawable()
{
    if (m_drawable) {
        if (DrawableHooks* hooks = getDrawableHooks()) {
            hooks->detach(m_drawable);
            hooks->release(m_drawable);
        }
        m_drawable = nullptr;
    }
}

const std::vector<std::string>& MapObject::getTypeList()
{
    static const std::vector<std::string> empty;
    return empty;
}

void MapObject::onAddedToMap(TileMap* map)
{
    if (map && map->getGame()) {
        attachGame(map->getGame());
    }
}

void MapObject::onRemovedFromMap(TileMap* map) {}
void MapObject::attachGame(GameInstance* game) {}
void MapObject::onObjectAdded(MapObject* other) {}
void MapObject::onObjectRemoved(MapObject* other) {}
void MapObject::onReleased() {}
void MapObject::onObjectReleased(MapObject* other) {}

void MapObject::onTileChanged(int oldTileX, int oldTileY, int newTileX, int newTileY)
{
    if (!m_map) {
        return;
    }
    // Walks a copy, so a listener that adds or removes listeners while being told does not disturb
    // the loop.
    std::vector<TileMapListener*> listeners = m_map->getListeners();
    for (TileMapListener* listener : listeners) {
        listener->onObjectMoved(this, oldTileX, oldTileY, newTileX, newTileY);
    }
}

void MapObject::update(float dt)
{
    if (m_drawable) {
        if (DrawableHooks* hooks = getDrawableHooks()) {
            hooks->update(m_drawable, dt);
        }
    }
}

void MapObject::tick(float interval) {}

drawables::IDrawable* MapObject::getDrawable()
{
    // A null result is not remembered: the next call tries createDrawable again. A new drawable
    // gets the current position at once, since setPosition skips it while there is none.
    if (!m_drawable) {
        m_drawable = createDrawable();
        if (m_drawable) {
            if (DrawableHooks* hooks = getDrawableHooks()) {
                hooks->setMapPosition(m_drawable, m_x, m_y);
            }
        }
    }
    return m_drawable;
}

void MapObject::setPosition(float x, float y)
{
    // The old tile has to be taken before m_x and m_y are overwritten. Moving x from 3.4 to 3.6
    // changes the tile from 3 to 4, while 3.6 to 4.2 stays on 4.
    int oldTileX = roundToTile(m_x);
    int oldTileY = roundToTile(m_y);
    m_x = x;
    m_y = y;
    int newTileX = roundToTile(x);
    int newTileY = roundToTile(y);
    // Off the map a move is silent. The hook runs with the new position already stored, but before
    // the drawable has been moved.
    if ((oldTileX != newTileX || oldTileY != newTileY) && m_map) {
        onTileChanged(oldTileX, oldTileY, newTileX, newTileY);
    }
    if (m_drawable) {
        if (DrawableHooks* hooks = getDrawableHooks()) {
            hooks->setMapPosition(m_drawable, x, y);
        }
    }
}

std::int32_t MapObject::getTileX() const
{
    return roundToTile(m_x);
}

std::int32_t MapObject::getTileY() const
{
    return roundToTile(m_y);
}

GameInstance* MapObject::getGame() const
{
    return m_map ? m_map->getGame() : nullptr;
}

const std::vector<std::string>& MapObject::getAmbientSounds() const
{
    static const std::vector<std::string> none;
    return none;
}

} // namespace game::map
