// One touch (on the desktop: the left mouse button, id 0). Locations are in design points with
// y up: the view converts window coordinates before it calls setTouchInfo.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace cocos2d {

class Touch : public Ref {
public:
    Touch() = default;

    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }
    int getID() const { return _id; }

    // The first call sets the start location; later calls keep it and move the previous one.
    void setTouchInfo(int id, float x, float y);

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

} // namespace cocos2d
