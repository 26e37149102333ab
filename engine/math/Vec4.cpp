/*
 * Defines the shared all-zeros and all-ones Vec4 constants.
 */
#include "engine/math/Vec4.h"

namespace cocos2d {

const Vec4 Vec4::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
const Vec4 Vec4::ONE(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace cocos2d
