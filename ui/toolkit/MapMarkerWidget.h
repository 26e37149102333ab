// Tooltip contents that point out a place on the map: MapMarkerWidget is a breathing marker image
// that turns to point at the tooltip's target; MapMarkerCostumWidget ("Costum" as the game spells
// it) frames a marker widget of the caller's.
#pragma once

#include "ui/framework/RefPtr.h"
#include "ui/framework/TooltipWidget.h"

namespace cocos2d {
class Sprite;
}

namespace vhui {

class MapMarkerWidget : public glimmerix::ui::TooltipContentWidget {
public:
    static constexpr const char* MarkerImage = "map_marker.png";
    // Where the picture's pole meets its bottom edge, as a share of its width.
    static constexpr float FootX = 0.22f;

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    // Flush against, beside or gliding to its target (arrow modes 2, 3 and 4) the marker shows
    // with its foot toward the target, on the middle of the rectangle's edge that faces it;
    // centred without an anchor it hides.
    void onTooltipPlaced(int arrowMode, int side, const cocos2d::Vec2& arrowPoint,
                         const cocos2d::Rect& rect) override;

    cocos2d::Sprite* getSprite() const { return sprite; }
    float getMarkerSize() const { return size; }

protected:
    friend class glimmerix::ui::Widget;
    MapMarkerWidget() = default;

private:
    cocos2d::Sprite* sprite = nullptr;
    float size = 0.0f;
};

class MapMarkerCostumWidget : public glimmerix::ui::TooltipContentWidget {
public:
    static MapMarkerCostumWidget* create(glimmerix::ui::Widget* marker);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

protected:
    friend class glimmerix::ui::Widget;
    MapMarkerCostumWidget() = default;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> marker;
};

} // namespace vhui
