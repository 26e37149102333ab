// The drawables of the bakery and the blacksmith: the base sprite with an animated overlay while
// the building stands, chimney smoke while it has workers, and a work animation at the named work
// places while a worker works there. The preview shown while placing stands still.
#pragma once

#include "content/buildings/drawables/AbstractBuildingDrawable.h"

#include <map>
#include <string>

namespace game::drawables {

class WorkshopDrawable : public AbstractBuildingDrawable {
public:
    static constexpr int OverlayTag = 300;

    struct Look {
        // Appended to the base id: the base sprite's frame.
        const char* baseFrameSuffix;
        // The overlay that runs while the building stands, or null.
        const char* overlay;
        int overlayZOrder;
        // The smoke's place as a share of the base sprite's size, and its scale.
        float smokeX;
        float smokeY;
        float smokeScale;
        // Smoke with or without workers, else only while there are workers.
        bool smokeAlways;
        // The work animation of each work place that has one, and its tag.
        std::map<std::string, std::string> workAnimations;
        int workTag;
        // Work animations hang on the drawable's node, centred at the bottom, instead of on the
        // base sprite from its corner.
        bool workOnNode;
    };

    WorkshopDrawable(map::Building* building, const Look& look);
    ~WorkshopDrawable() override;

    cocos2d::Node* createNode() override;
    void onBuildingChanged() override;
    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;
    void onWorkerAdded() override;
    void onWorkerRemoved() override;

    cocos2d::Sprite* getBase() const { return m_base; }
    // The work animation shown at the work place, or null.
    cocos2d::Sprite* getWorkAnimation(const std::string& slotName) const;

protected:
    cocos2d::Node* getBaseSprite() override;

private:
    const Look& m_look;
    cocos2d::Sprite* m_base = nullptr;
    std::map<std::string, cocos2d::Sprite*> m_work;
};

class BakeryDrawable : public WorkshopDrawable {
public:
    explicit BakeryDrawable(map::Building* building);
    SelectionShape* getSelectionShape() override;
};

class BlacksmithDrawable : public WorkshopDrawable {
public:
    // Takes the blacksmith's selection shape.
    explicit BlacksmithDrawable(map::Building* building);
};

class ButcherDrawable : public WorkshopDrawable {
public:
    explicit ButcherDrawable(map::Building* building);
    SelectionShape* getSelectionShape() override;
};

class CoalerDrawable : public WorkshopDrawable {
public:
    // Takes the coaler's selection shape.
    explicit CoalerDrawable(map::Building* building);
};

} // namespace game::drawables
