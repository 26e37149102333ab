// The drawables of decorations: the plain one (one sprite named after the object), the dixi's and
// the decorative forests', whose forest picture is drawn at random each time it is made, so a
// theme change gives every forest a new look.
#pragma once

#include "content/buildings/drawables/VarnholtBuildingDrawable.h"

#include <memory>
#include <string>
#include <vector>

namespace game::drawables {
class SelectionShape;
}

namespace varnholt {

class DefaultDecoDrawable : public VarnholtBuildingDrawable {
public:
    explicit DefaultDecoDrawable(game::map::Building* building);
    ~DefaultDecoDrawable() override;

    cocos2d::Node* createNode() override;
    cocos2d::Sprite* getSprite() const { return m_sprite; }

protected:
    cocos2d::Sprite* m_sprite = nullptr;
};

class DecoDixiDrawable : public DefaultDecoDrawable {
public:
    explicit DecoDixiDrawable(game::map::Building* building);
};

// A forest picture from the list, chosen uniformly; removed and drawn anew on a theme change.
class DecoForestDrawable : public DefaultDecoDrawable {
public:
    DecoForestDrawable(game::map::Building* building, std::vector<std::string> frames);

    cocos2d::Node* createNode() override;
    void onThemeUnloading(const game::Theme* theme) override;
    void onThemeLoaded(const game::Theme* theme) override;

    const std::string& getFrameName() const { return m_frameName; }

    static const std::vector<std::string>& smallForestFrames();
    static const std::vector<std::string>& bigForestFrames();

private:
    void addForestSprite(cocos2d::Node* parent);

    std::vector<std::string> m_frames;
    std::string m_frameName;
};

} // namespace varnholt
