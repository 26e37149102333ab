// The drawables of the town's service buildings. The carpenter and the tax collector smoke while
// someone works there, the tax collector's sign swings all the time; the fire station shows its
// firefighters taking up water.
#pragma once

#include "content/buildings/drawables/AbstractBuildingDrawable.h"

#include <string>

namespace cocos2d {
class Sprite;
}

namespace varnholt {

// The common part of the catalogue buildings drawn from one base sprite: the base sprite from the
// base id + "_00.0.png" and a fresh look after every building change and every worker coming or
// going.
class ServiceBuildingDrawable : public game::drawables::AbstractBuildingDrawable {
public:
    ServiceBuildingDrawable(game::map::Building* building, game::drawables::SelectionShape* shape,
                            int baseZOrder = 0);
    ~ServiceBuildingDrawable() override;

    cocos2d::Node* createNode() override;
    void onStateChanged(int newState, int oldState) override;
    void onWorkerAdded() override;
    void onWorkerRemoved() override;

protected:
    // The base sprite's frame: the base id + "_00.0.png".
    virtual std::string baseFrameName() const;
    // Further sprites over the base, before the first refresh.
    virtual void addLayers(cocos2d::Node* created) {}
    // The drawable's node, also while it is being made.
    cocos2d::Node* mainNode() const;
    bool isPreview() const;
    bool hasWorkers() const;
    // Smoke at the share (x, y) of the base sprite's size while someone works there, else none.
    void smokeWhileWorking(float x, float y, float scale);
    void smokeAt(float x, float y, float scale);
    // An animation of numbered frames, forever, anchored at the bottom centre, added to the node.
    cocos2d::Sprite* addAnimation(cocos2d::Node* parent, const std::string& name, float delay, int zOrder);

    cocos2d::Sprite* m_base = nullptr;

private:
    int m_baseZOrder;
};

class CarpenterDrawable : public ServiceBuildingDrawable {
public:
    explicit CarpenterDrawable(game::map::Building* building);
    void onBuildingChanged() override;
};

class CollectorDrawable : public ServiceBuildingDrawable {
public:
    static constexpr int OverlayTag = 300;

    explicit CollectorDrawable(game::map::Building* building);
    void onBuildingChanged() override;

protected:
    void addLayers(cocos2d::Node* created) override;
};

class FirestationDrawable : public ServiceBuildingDrawable {
public:
    explicit FirestationDrawable(game::map::Building* building);
    // A firefighter at work at "water" turns to taking up water.
    void onVisitorSlotChanged(game::map::VisitorSlot* slot, int status, game::map::Unit* unit) override;
};

} // namespace varnholt
