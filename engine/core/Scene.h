// The root of a node tree that the director runs. A new scene takes the window size.
#pragma once

#include "engine/core/Node.h"

namespace cocos2d {

class Camera;

class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);

    bool init() override;
    virtual bool initWithSize(const Size& size);

    // Visits the tree with `eyeTransform` as the parent transform, then renders the queue.
    virtual void render(Renderer* renderer, const Mat4& eyeTransform);

    // True for transition scenes: the director then leaves the enter and exit calls of the
    // scenes being swapped to the transition.
    virtual bool isTransitionScene() const { return false; }

    Camera* getDefaultCamera() const;

    std::string getDescription() const override;

protected:
    Scene();
    ~Scene() override;
};

} // namespace cocos2d
