// The base of everything that stands on the tile map: buildings, units, the avalanche, the
// lightning strike and the bullet. The tile map owns every object added to it; an object leaves
// in two stages, queued for release (everyone hears of it) and deleted by the map in the next
// frame. The position is a pair of floats in tile units; its tile is each part rounded by
// adding 0.5 and truncating.
#pragma once

#include "game/instance/TicketCenter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {
class DataChunk;
class GameInstance;
} // namespace game

namespace game::drawables {
class IDrawable;
}

namespace game::map {

class TileMap;
class TileMapSerializingContext;
class TileMapDeSerializingContext;

class MapObject : public ITicketSender {
public:
    // Update categories, read once when the object is added to a map.
    enum UpdateCategory { NoUpdate = 0, EveryFrame = 1, EverySecond = 2, EverySecondDecay = 3 };
    // What an object hears of the others (getHearing, bits): onObjectAdded and onObjectRemoved,
    // and onObjectReleased. The tile map tells only the objects that hear a notice, in the order
    // of its object list; an object whose answer changes while it is on a map asks the map to
    // file it again (TileMap::updateHearing).
    enum Hearing { HearsAddedAndRemoved = 1, HearsReleased = 2 };

    explicit MapObject(std::string name, std::int32_t width = 1, std::int32_t height = 1);
    ~MapObject() override;
    MapObject(const MapObject&) = delete;
    MapObject& operator=(const MapObject&) = delete;

    virtual int getUpdateCategory() = 0;
    virtual drawables::IDrawable* createDrawable() = 0;
    // A list of strings held by the object's type; the default is one shared empty list.
    virtual const std::vector<std::string>& getTypeList();
    // The names of the sounds the object makes now and then while on screen; none by default.
    virtual const std::vector<std::string>& getAmbientSounds() const;
    virtual void onGameStarted() = 0;
    virtual void onGameResumed() = 0;
    virtual void onAddedToMap(TileMap* map);
    virtual void onRemovedFromMap(TileMap* map);
    virtual void attachGame(GameInstance* game);
    // The Hearing bits; the default hears nothing, for an object whose hooks below do nothing.
    virtual int getHearing() const { return 0; }
    virtual void onObjectAdded(MapObject* other);
    virtual void onObjectRemoved(MapObject* other);
    virtual void onReleased();
    virtual void onObjectReleased(MapObject* other);
    // The object moved to another tile; the default tells the map's listeners.
    virtual void onTileChanged(int oldTileX, int oldTileY, int newTileX, int newTileY);
    virtual void update(float dt);
    virtual void tick(float interval);
    // The object's save chunk (owned by the caller), or null to leave the object out.
    virtual DataChunk* save(TileMapSerializingContext& context) = 0;
    virtual bool load(DataChunk& chunk, TileMapDeSerializingContext& context) = 0;

    // The drawable, made on first use; null when none can be made.
    drawables::IDrawable* getDrawable();
    drawables::IDrawable* peekDrawable() const { return m_drawable; }
    void setPosition(float x, float y);

    const std::string& getObjectName() const { return m_name; }
    void setObjectName(std::string name) { m_name = std::move(name); }
    TileMap* getMap() const { return m_map; }
    // Only the tile map sets it.
    void setMap(TileMap* map) { m_map = map; }
    // The place of the object in its map's object list: later additions have larger numbers.
    // Only the tile map sets it.
    std::uint64_t getMapSequence() const { return m_mapSequence; }
    void setMapSequence(std::uint64_t sequence) { m_mapSequence = sequence; }
    float getX() const { return m_x; }
    float getY() const { return m_y; }
    std::int32_t getTileX() const;
    std::int32_t getTileY() const;
    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }
    // The game of the map the object stands on; null off the map or on a map without a game.
    GameInstance* getGame() const;

protected:
    // Detaches and releases the drawable (the destructor does it too). A subclass whose drawable
    // listens to it calls it from its own destructor, while its listener list still exists.
    void releaseDrawable();
    void setSize(std::int32_t width, std::int32_t height)
    {
        m_width = width;
        m_height = height;
    }

private:
    std::string m_name;
    drawables::IDrawable* m_drawable = nullptr;
    TileMap* m_map = nullptr;
    std::uint64_t m_mapSequence = 0;
    float m_x = -1000.0f;
    float m_y = -1000.0f;
    std::int32_t m_width;
    std::int32_t m_height;
};

} // namespace game::map
