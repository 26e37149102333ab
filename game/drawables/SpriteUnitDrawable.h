// The standard unit drawable: one sprite per entry of the unit's appearance key, stacked in entry
// order, showing the animation of the unit's state in its facing direction (mirrored for the
// eastern directions), the walk cycle stepped by the distance walked, and the goods the unit
// carries as an extra sprite behind or in front of it.
#pragma once

#include "game/drawables/UnitAppearance.h"
#include "game/drawables/UnitDrawable.h"

#include <memory>
#include <vector>

namespace cocos2d {
class Sprite;
class SpriteFrame;
} // namespace cocos2d

namespace game::drawables {

class SpriteUnitDrawable : public UnitDrawable {
public:
    // One layer of the stack. Destroying it stops and releases its idle animation; the sprite
    // stays in the node tree.
    struct LayerSprite {
        LayerSprite() = default;
        ~LayerSprite();
        LayerSprite(const LayerSprite&) = delete;
        LayerSprite& operator=(const LayerSprite&) = delete;

        void dropIdleAction();
        void setWalkFrames(std::vector<cocos2d::SpriteFrame*> frames);

        cocos2d::Sprite* sprite = nullptr;
        cocos2d::Action* idleAction = nullptr;
        // Retained.
        std::vector<cocos2d::SpriteFrame*> walkFrames;
    };

    explicit SpriteUnitDrawable(map::Unit* unit);
    ~SpriteUnitDrawable() override;

    cocos2d::Node* createNode() override;
    void setMapPosition(float x, float y) override;
    void onNodeCreated(cocos2d::Node* created) override;

    // Brings the layers, the carried goods and the animations in line with the unit.
    virtual void refreshSprites();
    // Picks the frame of the walk cycle (or of waiting on a path) for the unit's state.
    virtual void updateWalkFrame();

    void onStateChanged(map::Unit* unit, int newState, int oldState) override;
    void onJobChanged(map::Unit* unit, map::UnitClass* oldJob, map::UnitClass* newJob) override;
    void onDirectionChanged(map::Unit* unit, int oldDirection, int newDirection) override;
    void onAppearanceChanged(map::Unit* unit, const std::string& oldAppearance,
                             const std::string& newAppearance) override;

    const std::vector<std::unique_ptr<LayerSprite>>& getLayerSprites() const { return layerSprites; }
    cocos2d::Sprite* getCarriedSprite() const { return carriedSprite; }
    const std::vector<cocos2d::SpriteFrame*>& getCarriedFrames() const { return carriedFrames; }

protected:
    // The unit's appearance as its controller's skin builds it now (no entries without a skin).
    map::UnitAppearance currentAppearance() const;
    void setCarriedFrames(std::vector<cocos2d::SpriteFrame*> frames);
    void removeCarriedSprite();

    std::vector<std::unique_ptr<LayerSprite>> layerSprites;
    cocos2d::Sprite* carriedSprite = nullptr;
    // Retained.
    std::vector<cocos2d::SpriteFrame*> carriedFrames;
    cocos2d::Node* container = nullptr;
};

} // namespace game::drawables
