// The one 2D camera. Nothing here renders in 3D, so the camera only answers the questions that
// draw code asks of the visiting camera (its depth ordering), with the default 2D view.
#pragma once

#include "engine/math/Mat4.h"

namespace cocos2d {

class Camera {
public:
    enum class CameraFlag { DEFAULT = 1 };

    static Camera* getDefaultCamera();
    // The camera of the scene being rendered; the default camera outside a render.
    static Camera* getVisitingCamera();
    static void setVisitingCamera(Camera* camera);

    CameraFlag getCameraFlag() const { return CameraFlag::DEFAULT; }
    // Distance from the camera along its view axis; larger is farther.
    float getDepthInView(const Mat4& transform) const;
    const Mat4& getViewMatrix() const { return _view; }

private:
    Camera() = default;

    Mat4 _view;
};

} // namespace cocos2d
