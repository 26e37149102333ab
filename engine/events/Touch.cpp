/*
 * Records a touch's new position while keeping where it began and where it was before.
 */
#include "engine/events/Touch.h"

namespace cocos2d {

void Touch::setTouchInfo(int id, float x, float y)
{
    _id = id;
    _prevPoint = _point;
    _point.x = x;
    _point.y = y;
    if (!_startPointCaptured) {
        _startPoint = _point;
        _prevPoint = _point;
        _startPointCaptured = true;
    }
}

} // namespace cocos2d
