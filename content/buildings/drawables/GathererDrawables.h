// The drawables of the farm, the lumberjack, the hunter's cabin, the hops farm, the forests and
// the fisher hut.
#pragma once

#include "content/buildings/drawables/ProducerDrawables.h"
#include "game/drawables/ResourceObjectDrawable.h"

#include <string>

namespace game::drawables {

// The farm: its base picture with the animation of the yard while it does not burn, and chimney
// smoke while it has workers. The preview stands still.
class FarmDrawable : public AbstractBuildingDrawable {
public:
    static constexpr int YardTag = 100;

    explicit FarmDrawable(map::Building* building);
    ~FarmDrawable() override;

    cocos2d::Node* createNode() override;
    void onBuildingChanged() override;
    void onStateChanged(int newState, int oldState) override;
    void onResourceSlotChanged(map::ResourceSlot* slot, float oldAmount, float newAmount) override;
    void onWorkerAdded() override;
    void onWorkerRemoved() override;
    SelectionShape* getSelectionShape() override;

    cocos2d::Sprite* getBase() const { return m_base; }

protected:
    cocos2d::Node* getBaseSprite() override;

private:
    cocos2d::Sprite* m_base = nullptr;
};

// The lumberjack and the hunter's cabin: the base picture and chimney smoke while they have workers,
// looked at again whenever the state changes.
class LumberjackDrawable : public WorkshopDrawable {
public:
    explicit LumberjackDrawable(map::Building* building);
    void onStateChanged(int newState, int oldState) override
    {
        AbstractBuildingDrawable::onStateChanged(newState, oldState);
        onBuildingChanged();
    }
};

class HuntersHomeDrawable : public WorkshopDrawable {
public:
    explicit HuntersHomeDrawable(map::Building* building);
    void onStateChanged(int newState, int oldState) override
    {
        AbstractBuildingDrawable::onStateChanged(newState, oldState);
        onBuildingChanged();
    }
};

// The hops farm: the base picture alone; its preview stands still.
class HopsfarmDrawable : public WorkshopDrawable {
public:
    explicit HopsfarmDrawable(map::Building* building);
    void onBuildingChanged() override;
};

// A forest: the resource object's growth stages, with the forest's selection outline.
class ForestDrawable : public ResourceObjectDrawable {
public:
    explicit ForestDrawable(map::Building* building);
};

// The fisher hut: the animated hut on stilts that follow its orientation, the water at its feet,
// the fisher at work in the "fishing" place, and snow on the stilts in winter.
class FisherHutDrawable : public AbstractBuildingDrawable {
public:
    static constexpr int WaterTag = 302;
    static constexpr int FisherTag = 301;

    explicit FisherHutDrawable(map::Building* building);
    ~FisherHutDrawable() override;

    // The stilts' pattern of land and water for an orientation.
    static std::string stiltsPattern(int orientation);

    cocos2d::Node* createNode() override;
    void onBuildingChanged() override;
    void onStateChanged(int newState, int oldState) override;
    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;
    void onWorkerAdded() override;
    void onWorkerRemoved() override;
    void createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out, const Theme* theme) override;

    cocos2d::Sprite* getBase() const { return m_base; }
    cocos2d::Sprite* getStilts() const { return m_stilts; }

protected:
    cocos2d::Node* getBaseSprite() override;

private:
    cocos2d::Sprite* m_base = nullptr;
    cocos2d::Sprite* m_stilts = nullptr;
};

} // namespace game::drawables
