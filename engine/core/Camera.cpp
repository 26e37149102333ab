/*
 * Tracks the camera being drawn with, falling back to one shared default, and measures a
 * transform's depth along the view axis.
 */
#include "engine/core/Camera.h"

namespace cocos2d {

namespace {
Camera* s_visitingCamera = nullptr;
}

Camera* Camera::getDefaultCamera()
{
    static Camera camera;
    return &camera;
}

Camera* Camera::getVisitingCamera()
{
    return s_visitingCamera ? s_visitingCamera : getDefaultCamera();
}

void Camera::setVisitingCamera(Camera* camera)
{
    s_visitingCamera = camera;
}

float Camera::getDepthInView(const Mat4& transform) const
{
    // This is the negated view-space z of the transform's origin: with an identity view, z = -5
    // gives depth 5.
    return -(_view.m[2] * transform.m[12] + _view.m[6] * transform.m[13] + _view.m[10] * transform.m[14] +
             _view.m[14]);
}

} // namespace cocos2d
