// The erase mode as far as the map selector drives it: the direction and kind of the current
// stroke and the brush it receives. The mode itself (its state on the UI stack, the marking and
// the demolition) builds on this.
#pragma once

#include "engine/math/Vec2.h"

namespace game::scenes::mapscene {

class EraseMode {
public:
    // Stroke directions: 0 undecided, 1 selecting, 2 unselecting.
    static constexpr int StrokeUndecided = 0;
    static constexpr int StrokeSelecting = 1;
    static constexpr int StrokeUnselecting = 2;
    // Stroke kinds: 0 undecided, 4 the gamepad's brush.
    static constexpr int KindUndecided = 0;
    static constexpr int KindGamepadBrush = 4;

    virtual ~EraseMode() = default;
    // The brush at a layer point with its radii.
    virtual void receiveBrush(const cocos2d::Vec2& point, float rx, float ry) {}

    int strokeDirection = StrokeUndecided;
    int strokeKind = KindUndecided;
};

} // namespace game::scenes::mapscene
