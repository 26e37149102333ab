// The drawables of the mine, the ore vein and the two ruins. The mine and the ruined mine show the
// side of the cliff they face ("_l" for direction 7, "_r" otherwise); the mine shows the glitter
// of its deposit and its miner at work. A ruin pile pops up the icon of what it holds, and the
// vein and the ruined mine mark their deposit while a mine is being placed.
#pragma once

#include "content/buildings/drawables/AbstractBuildingDrawable.h"

#include <string>

namespace cocos2d {
class Sprite;
}

namespace varnholt {

// "_l" for a building facing direction 7, else "_r".
std::string cliffSide(const game::map::Building* building);

// Shows the icon of the building's first deposit with the deposit marker as the "Placement" icon;
// false when it has no deposit with an icon.
bool showDepositMarker(game::drawables::IDrawable* drawable, game::map::Building* building);

class MineDrawable : public game::drawables::AbstractBuildingDrawable {
public:
    explicit MineDrawable(game::map::Building* building);
    ~MineDrawable() override;

    cocos2d::Node* createNode() override;
    void onBuildingChanged() override;
    // The miner at work in the place "miner" shows the worker animation.
    void onVisitorSlotChanged(game::map::VisitorSlot* slot, int status, game::map::Unit* unit) override;
    void onWorkerAdded() override;
    void onWorkerRemoved() override;
    // Level 2: base + side + "_decay_00"; level 0: "_decay_01".
    cocos2d::Sprite* getDecaySprite(int level) override;
    // Winter: the animated base + side + "_snow", 15 above the building.
    void createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out,
                          const game::Theme* theme) override;

    cocos2d::Sprite* getMainSprite() const { return m_main; }
    cocos2d::Sprite* getWorker() const { return m_worker; }
    cocos2d::Sprite* getVein() const { return m_vein; }
    const std::string& getMainAnimation() const { return m_animation; }

protected:
    cocos2d::Node* getBaseSprite() override;

private:
    cocos2d::Sprite* m_main = nullptr;
    cocos2d::Sprite* m_worker = nullptr;
    cocos2d::Sprite* m_vein = nullptr;
    cocos2d::Sprite* m_glitter = nullptr;
    std::string m_animation;
};

class OreVeinDrawable : public varnholt::VarnholtBuildingDrawable {
public:
    explicit OreVeinDrawable(game::map::Building* building);
    ~OreVeinDrawable() override;

    cocos2d::Node* createNode() override;
    void onBuildingChanged() override;
    void onThemeUnloading(const game::Theme* theme) override;
    void onThemeLoaded(const game::Theme* theme) override;
    // Marks the deposit while a mine is being placed.
    bool matchesBuildingClass(const game::map::BuildingClass* buildingClass) override;

    cocos2d::Sprite* getVein() const { return m_vein; }
    cocos2d::Sprite* getGlitter() const { return m_glitter; }

private:
    void addSprites();
    void dropSprites();

    cocos2d::Sprite* m_vein = nullptr;
    cocos2d::Sprite* m_glitter = nullptr;
};

class RuinDrawable : public game::drawables::BuildingDrawable {
public:
    static constexpr const char* PopupIcon = "RESOURCE_POPUP";

    explicit RuinDrawable(game::map::Building* building);

    // The pile's picture, and the icon of its last non-empty slot popping up once.
    cocos2d::Node* createNode() override;
};

class RuinMineDrawable : public varnholt::VarnholtBuildingDrawable {
public:
    explicit RuinMineDrawable(game::map::Building* building);
    ~RuinMineDrawable() override;

    cocos2d::Node* createNode() override;
    // Replays the ruin's animation when the side changed.
    void onBuildingChanged() override;
    // Winter: the mine site's snow overlay for the side, 15 above the building.
    void createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out,
                          const game::Theme* theme) override;
    bool matchesBuildingClass(const game::map::BuildingClass* buildingClass) override;

    cocos2d::Sprite* getSprite() const { return m_sprite; }
    const std::string& getAnimation() const { return m_animation; }

private:
    cocos2d::Sprite* m_sprite = nullptr;
    std::string m_animation;
};

} // namespace varnholt
