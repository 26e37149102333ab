// Scene transitions. A TransitionScene runs in place of the outgoing scene for its duration,
// hands the enter and exit calls of both scenes over, and then replaces itself with the
// incoming scene on the next tick. When it was pushed (not replacing), the outgoing scene gets no
// cleanup. TransitionFade fades to a colour (black by default), swaps the scenes, and fades back.
#pragma once

#include "engine/core/Scene.h"

namespace cocos2d {

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float t, Scene* scene);

    bool isTransitionScene() const override { return true; }
    Scene* getInScene() const { return _inScene; }
    float getDuration() const { return _duration; }

    // Ends the transition: the incoming scene replaces it on the next tick.
    void finish();
    // Shows the incoming scene and hides the outgoing one.
    void hideOutShowIn();

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    TransitionScene() = default;
    ~TransitionScene() override;

    virtual bool initWithDuration(float t, Scene* scene);
    virtual void sceneOrder();
    void setNewScene(float dt);

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0.0f;
    bool _isInSceneOnTop = true;
    bool _isSendCleanupToScene = false;
};

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    static TransitionFade* create(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;

protected:
    TransitionFade() = default;

    virtual bool initWithDuration(float t, Scene* scene, const Color3B& color);
    bool initWithDuration(float t, Scene* scene) override;

    Color4B _color;
};

} // namespace cocos2d
