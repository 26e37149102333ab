// What the HUD asks of the map scene's tile map layer, which implements it: its node (whose parent
// is the space the viewport is given in), the pointer input the map widget passes on, the
// viewport, the camera's moves, scrolls and zooms, the map cursor, the HUD's parts drawn on the
// map and the view's shake. Main thread only.
#pragma once

namespace cocos2d {
class Node;
class Rect;
class Vec2;
} // namespace cocos2d

namespace glimmerix::ui {
class PointerEventHandler;
}

namespace game::map {
class MapObject;
}

namespace game::scenes::mapscene {

class MapLayerView {
public:
    virtual ~MapLayerView() = default;

    virtual cocos2d::Node* getLayerNode() = 0;
    virtual glimmerix::ui::PointerEventHandler* getPointerHandler() = 0;
    virtual void setViewport(const cocos2d::Rect& viewport) = 0;
    // The part of the viewport the HUD's bars leave clear, in the viewport's space.
    virtual void setOpenArea(const cocos2d::Rect& area) = 0;
    virtual cocos2d::Vec2 layerToView(const cocos2d::Vec2& layerPoint) const = 0;
    virtual cocos2d::Vec2 getViewCentre() const = 0;
    virtual void moveCameraToObject(game::map::MapObject* object, float duration) = 0;
    virtual float getDefaultMoveDuration() const = 0;
    // Directions 0 up, 1 down, 2 left, 3 right.
    virtual void scrollWithKey(int direction) = 0;
    virtual void requestZoom(float rate, float time, const cocos2d::Vec2& worldFocus) = 0;
    virtual void clearScrollState() = 0;
    // The node over the map's objects (effects, markers) that hiding the HUD hides as well.
    virtual cocos2d::Node* getHudNode() const = 0;
    // What a tap at the view's point does; true when it was taken.
    virtual bool handleTap(const cocos2d::Vec2& viewPoint) = 0;
    // The map cursor; null without one.
    virtual cocos2d::Node* getCursorNode() const = 0;
    virtual void setCursorMode(int mode) = 0;
    // Shows or hides the icons over the map's objects.
    virtual void toggleObjectIcons() = 0;
    // Shakes the view for `duration` seconds, from `amplitude` down to none, after `delay`.
    virtual void shake(float duration, float amplitude, float delay) = 0;
};

} // namespace game::scenes::mapscene
