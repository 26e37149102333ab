// The drawables of the harvest fields: the single-tile fields' growth stages (rotten while they
// cannot grow) with the harvester at work on hop and vine fields, the herb garden with its
// gardener, and the sheep walk's grazing sheep with the shearer.
#pragma once

#include "content/buildings/drawables/AbstractBuildingDrawable.h"
#include "game/drawables/ResourceObjectDrawable.h"

#include <string>

namespace cocos2d {
class Sprite;
}

namespace varnholt {

// A field's four stages; the "_rotten" set while its class says it cannot regrow.
class AbstractHarvestResourceDrawable : public game::drawables::ResourceObjectDrawable {
public:
    using ResourceObjectDrawable::ResourceObjectDrawable;

    bool getStageFrameNames(const std::string& baseName, const game::Theme* theme, std::string* stage0,
                            std::string* stage1, std::string* stage2, std::string* stage3) override;
};

} // namespace varnholt

namespace game::drawables {

class CornfieldDrawable : public varnholt::AbstractHarvestResourceDrawable {
public:
    explicit CornfieldDrawable(map::Building* building);
};

// The hop and vine fields: drawn over what walks on them, and showing the harvester's work
// animation while one works in the field's harvest place.
class WorkedFieldDrawable : public varnholt::AbstractHarvestResourceDrawable {
public:
    ~WorkedFieldDrawable() override;

    void onResourceSlotChanged(map::ResourceSlot* slot, float oldAmount, float newAmount) override;
    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;

    cocos2d::Sprite* getWorkSprite() const { return m_work; }

protected:
    WorkedFieldDrawable(map::Building* building, const char* placeName, bool mirrored);

private:
    const char* m_placeName;
    bool m_mirrored;
    cocos2d::Sprite* m_work = nullptr;
};

class HopsfieldDrawable : public WorkedFieldDrawable {
public:
    explicit HopsfieldDrawable(map::Building* building);
};

class VinefieldDrawable : public WorkedFieldDrawable {
public:
    explicit VinefieldDrawable(map::Building* building);
};

class HerbgardenDrawable : public AbstractBuildingDrawable {
public:
    static constexpr int GardenerTag = 200;

    explicit HerbgardenDrawable(map::Building* building);
    ~HerbgardenDrawable() override;

    cocos2d::Node* createNode() override;
    void onBuildingChanged() override;
    void onStateChanged(int newState, int oldState) override
    {
        AbstractBuildingDrawable::onStateChanged(newState, oldState);
        onBuildingChanged();
    }
    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;
    void createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out, const Theme* theme) override;

    cocos2d::Sprite* getBase() const { return m_base; }

protected:
    cocos2d::Node* getBaseSprite() override;

private:
    cocos2d::Sprite* m_base = nullptr;
    map::Unit* m_hidden = nullptr;
};

class SheepwalkDrawable : public AbstractBuildingDrawable {
public:
    // The shearing animations' tags, for variants 0 to 2.
    static constexpr int ShearingTags[3] = {105, 106, 107};

    explicit SheepwalkDrawable(map::Building* building);

    cocos2d::Node* createNode() override;
    void onBuildingChanged() override;
    void onStateChanged(int newState, int oldState) override
    {
        AbstractBuildingDrawable::onStateChanged(newState, oldState);
        onBuildingChanged();
    }
    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;
    void createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out, const Theme* theme) override;

    // Starts the shearing variant (0 to 2) for the unit.
    void startShearing(int variant, map::Unit* unit);

private:
    map::Unit* m_hidden = nullptr;
};

} // namespace game::drawables
