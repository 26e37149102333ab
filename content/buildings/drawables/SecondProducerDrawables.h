// The drawables of the vineyard, the weaver, the windmill and the wine farm.
#pragma once

#include "content/buildings/drawables/ProducerDrawables.h"

namespace cocos2d {
class Action;
}

namespace game::drawables {

// The press at work at the "stove" place, and chimney smoke while it has workers.
class VineyardDrawable : public WorkshopDrawable {
public:
    explicit VineyardDrawable(map::Building* building);
};

// The loom at work at the "weaver1" place; no smoke.
class WeaverDrawable : public WorkshopDrawable {
public:
    explicit WeaverDrawable(map::Building* building);
    void onBuildingChanged() override;
};

// The mill with its sails, which turn while it has workers and does not burn.
class WindmillDrawable : public AbstractBuildingDrawable {
public:
    static constexpr int SailsTag = 200;

    explicit WindmillDrawable(map::Building* building);
    ~WindmillDrawable() override;

    cocos2d::Node* createNode() override;
    void onBuildingChanged() override;
    void onStateChanged(int newState, int oldState) override
    {
        AbstractBuildingDrawable::onStateChanged(newState, oldState);
        onBuildingChanged();
    }
    void onWorkerAdded() override;
    void onWorkerRemoved() override;
    SelectionShape* getSelectionShape() override;

    bool areSailsTurning() const { return m_sailAnimation != nullptr; }
    cocos2d::Sprite* getSails() const { return m_sails; }

protected:
    cocos2d::Node* getBaseSprite() override;

private:
    cocos2d::Sprite* m_base = nullptr;
    cocos2d::Sprite* m_sails = nullptr;
    cocos2d::Action* m_sailAnimation = nullptr;
};

// The wine farm's picture; its harvesters work away in the vine fields.
class WinefarmDrawable : public WorkshopDrawable {
public:
    explicit WinefarmDrawable(map::Building* building);
    void onBuildingChanged() override;
    SelectionShape* getSelectionShape() override;
};

} // namespace game::drawables
