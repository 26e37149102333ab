// A lightning strike over one building: two flashes, the thunder at once, the damage when the
// first flash shows, and the object leaves the map after the second has faded. Driven by the
// actions of its drawable's nodes; not updated by the map and not saved.
#pragma once

#include "game/drawables/IDrawable.h"
#include "game/quests/DurabilityChange.h"
#include "game/world/MapObject.h"

namespace game::map {

class LightningStrike : public MapObject {
public:
    LightningStrike(int tileX, int tileY);

    int getUpdateCategory() override { return NoUpdate; }
    drawables::IDrawable* createDrawable() override;
    void onGameStarted() override {}
    void onGameResumed() override {}
    DataChunk* save(TileMapSerializingContext& context) override { return nullptr; }
    bool load(DataChunk& chunk, TileMapDeSerializingContext& context) override { return true; }

    int getTileXOfStrike() const { return tileX; }
    int getTileYOfStrike() const { return tileY; }
    float getDelay() const { return delay; }
    void setDelay(float seconds) { delay = seconds; }
    varnholt::DurabilityChange& getChange() { return change; }
    void setChange(const varnholt::DurabilityChange& value) { change = value; }

private:
    int tileX;
    int tileY;
    float delay = 0.0f;
    varnholt::DurabilityChange change;
};

} // namespace game::map

namespace game::drawables {

class LightningStrikeDrawable : public IDrawable {
public:
    explicit LightningStrikeDrawable(map::LightningStrike* strike);
    ~LightningStrikeDrawable() override;

    cocos2d::Node* createNode() override;

private:
    map::LightningStrike* strike;
    float delay;
};

} // namespace game::drawables
