// The construction site's drawable: the ground patch of bare earth on the site's footprint, laid
// from the sites' own diamond pieces over the map's ground, with the builders' animations on the
// pieces where they work, and the progress bar turning from red over yellow to green as the
// materials arrive. A site has no theme nodes (no snow).
#pragma once

#include "content/buildings/drawables/SiteGroundDrawable.h"
#include "engine/base/Types.h"
#include "game/eco/ResourceList.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace game::map {
class GroundType;
}

namespace varnholt {

class ConstructionSiteDrawable : public SiteGroundDrawable {
public:
    static constexpr const char* ProgressIcon = "Construction";

    explicit ConstructionSiteDrawable(game::map::Building* site);
    ~ConstructionSiteDrawable() override;

    void onNodeCreated(cocos2d::Node* created) override;
    void createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out, const game::Theme* theme) override
    {
    }
    void onResourceSlotChanged(game::map::ResourceSlot* slot, float oldAmount, float newAmount) override;
    void onVisitorSlotChanged(game::map::VisitorSlot* slot, int status, game::map::Unit* unit) override;
    void onThemeUnloading(const game::Theme* theme) override;
    // Dust clouds and shovel sounds while a builder works.
    void update(float dt) override;

    // The patch of bare ground under the site, with a hidden builder animation on the tiles that
    // have one.
    cocos2d::Node* createGroundNode() override;
    // The builder animation of a ground tile frame, or null.
    static cocos2d::Sprite* getBuilderAnimation(const std::string& frameName);
    // The ground patch of a site or placeholder: a node of diamond pieces from the sites' tile
    // table, one per tile of the owner's footprint, the inner corners of `inner` ground and the
    // border corners of the ground around. Each piece sits where the map draws its tile, lifted to
    // its tile's ground; `onTile` sees every piece with its group's name before it is added.
    static cocos2d::Node*
    layGroundPatch(game::drawables::IDrawable* owner, const game::map::GroundType* inner,
                   const std::function<void(cocos2d::Sprite*, const std::string&)>& onTile);

    struct BuilderSpot {
        cocos2d::Sprite* sprite;
        std::set<std::string> slots;
    };
    const std::vector<BuilderSpot>& getBuilderSpots() const { return m_spots; }

    // Shows the construction progress on the bar.
    void updateProgress();

    // (0.3 C + 0.7 O) / (0.3 Tc + 0.7 To) with coins weighing 0.1, other goods 1; 0 without costs.
    static float getProgressValue(const game::eco::ResourceList& amounts,
                                  const game::eco::ResourceList& costs);
    // Red below 0.5, green above, yellow between.
    static cocos2d::Color3B getBarColour(float progress);

    cocos2d::Sprite* getBar() const { return m_bar; }
    cocos2d::Sprite* getBackground() const { return m_background; }

protected:
    // A hidden builder animation that a working builder shows.
    void addBuilderSpot(cocos2d::Sprite* sprite) { m_spots.push_back({sprite, {}}); }
    // The work sound, every 1.5 s while a builder works: one of the shovel sounds.
    virtual void playWorkSound();

private:
    void playDust();

    cocos2d::Sprite* m_background = nullptr;
    cocos2d::Sprite* m_bar = nullptr;
    std::vector<BuilderSpot> m_spots;
    float m_shovelTimer = 0.0f;
};

} // namespace varnholt
