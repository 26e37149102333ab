// The drawables of the fisher hut's and the mine's construction sites: a fixed site picture with one
// builder animation instead of the ground patch, the fisher hut site on stilts that follow its
// orientation, the mine site over the glitter of the vein it took over.
#pragma once

#include "content/buildings/drawables/ConstructionSiteDrawable.h"

namespace varnholt {

class ConstructionSiteFisherHutDrawable : public ConstructionSiteDrawable {
public:
    explicit ConstructionSiteFisherHutDrawable(game::map::Building* site);
    ~ConstructionSiteFisherHutDrawable() override;

    cocos2d::Node* createNode() override;
    void onBuildingChanged() override;
    void onResourceSlotChanged(game::map::ResourceSlot* slot, float oldAmount, float newAmount) override;
    void createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out,
                          const game::Theme* theme) override;
    cocos2d::Node* createGroundNode() override { return nullptr; }

    cocos2d::Sprite* getSiteSprite() const { return m_site; }
    cocos2d::Sprite* getStilts() const { return m_stilts; }

protected:
    // One of the three construction-site sounds.
    void playWorkSound() override;

private:
    cocos2d::Sprite* m_site = nullptr;
    cocos2d::Sprite* m_stilts = nullptr;
};

class ConstructionSiteMineDrawable : public ConstructionSiteDrawable {
public:
    explicit ConstructionSiteMineDrawable(game::map::Building* site);
    ~ConstructionSiteMineDrawable() override;

    cocos2d::Node* createNode() override;
    void onThemeUnloading(const game::Theme* theme) override;
    void onThemeLoaded(const game::Theme* theme) override;
    void createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out,
                          const game::Theme* theme) override;
    cocos2d::Node* createGroundNode() override { return nullptr; }

    cocos2d::Sprite* getSiteSprite() const { return m_site; }
    cocos2d::Sprite* getVein() const { return m_vein; }
    cocos2d::Sprite* getBuilder() const { return m_builder; }

private:
    // "_l" when the site faces 7, else "_r".
    std::string side() const;
    // The vein's glitter (not in the preview, only over a deposit) and the site picture.
    void addSiteSprites(cocos2d::Node* parent);
    void forgetSiteSprites();

    cocos2d::Sprite* m_site = nullptr;
    cocos2d::Sprite* m_vein = nullptr;
    cocos2d::Sprite* m_builder = nullptr;
};

} // namespace varnholt
