// An avalanche that slides down over an area of the map and damages the buildings in it. Its
// drawable's actions drive it: the snow slides in for 3 s, the buildings are struck 2.5 s after
// the start, and the object leaves the map after 19 s, once the last particles have died. Not
// updated by the map and not saved.
#pragma once

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/drawables/IDrawable.h"
#include "game/quests/DurabilityChange.h"
#include "game/world/MapObject.h"

#include <vector>

namespace game::map {

class AvalancheParticleSystem;

// The parameters the reward gives an avalanche.
struct AvalancheConfig {
    // In tiles; the buildings whose nearest tile lies in it (edges included) are hit. The zero
    // rectangle hits nothing.
    cocos2d::Rect area;
    // Snow columns drawn side by side.
    int columns = 1;
    // Where the avalanche object stands.
    int tileX = 0;
    int tileY = 0;
    // Where the snow mass starts relative to its resting place, in node units; a negative x
    // slides it in from the other side.
    cocos2d::Vec2 startOffset;
    // Percent; negative values damage.
    float minChange = 0.0f;
    float maxChange = 0.0f;
    bool destroyOnNoDurability = true;
};

class Avalanche : public MapObject {
public:
    explicit Avalanche(const AvalancheConfig& config);

    int getUpdateCategory() override { return NoUpdate; }
    drawables::IDrawable* createDrawable() override;
    void onGameStarted() override {}
    void onGameResumed() override {}
    DataChunk* save(TileMapSerializingContext& context) override { return nullptr; }
    bool load(DataChunk& chunk, TileMapDeSerializingContext& context) override { return true; }

    // Plans the damage of the buildings in the area once, then applies every planned change.
    void strike();

    const AvalancheConfig& getConfig() const { return config; }
    const std::vector<varnholt::DurabilityChange>& getChanges() const { return changes; }

private:
    std::vector<varnholt::DurabilityChange> changes;
    AvalancheConfig config;
};

} // namespace game::map

namespace game::drawables {

class AvalancheDrawable : public IDrawable {
public:
    explicit AvalancheDrawable(map::Avalanche* avalanche);
    ~AvalancheDrawable() override;

    // The sliding snow mass with its columns of snow and smoke emitters; starts the slide and
    // plays the avalanche's sound.
    cocos2d::Node* createNode() override;
    // Above the objects of its area.
    int computeDrawOrder() override;

    const std::vector<map::AvalancheParticleSystem*>& getEmitters() const { return emitters; }

private:
    map::Avalanche* avalanche;
    std::vector<map::AvalancheParticleSystem*> emitters; // retained
};

} // namespace game::drawables
