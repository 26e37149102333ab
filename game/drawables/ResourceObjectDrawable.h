// The drawable of a resource object (a forest, a deposit): one of four animated stages chosen by
// how full the object's resource slots are. A stage's frames are the object's name followed by
// the stage digit: 0 full, 1 partly used, 2 used up, 3 regrowing.
#pragma once

#include "game/drawables/BuildingDrawable.h"

#include <string>

namespace cocos2d {
class Sprite;
}

namespace game::drawables {

class ResourceObjectDrawable : public BuildingDrawable {
public:
    explicit ResourceObjectDrawable(map::Building* building);

    cocos2d::Node* createNode() override;
    void onThemeUnloading(const Theme* theme) override;
    void onThemeLoaded(const Theme* theme) override;
    // The frame names of the stages asked for (null outputs are skipped); subclasses may choose
    // other names for a theme.
    virtual bool getStageFrameNames(const std::string& baseName, const Theme* theme, std::string* stage0,
                                    std::string* stage1, std::string* stage2, std::string* stage3);
    void buildStageSprite(cocos2d::Node* parent);

    void onStateChanged(int newState, int oldState) override;
    void onResourceSlotChanged(map::ResourceSlot* slot, float oldAmount, float newAmount) override;
    void onBuildingChanged() override;

    cocos2d::Sprite* getStageSprite() const { return stageSprite; }
    const std::string& getCurrentStage() const { return currentStage; }

private:
    cocos2d::Sprite* stageSprite = nullptr;
    const Theme* theme = nullptr;
    std::string currentStage;
};

} // namespace game::drawables
