#include "engine/2d/Transition.h"

#include "engine/2d/LayerColor.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"

namespace cocos2d {

namespace {
const int kSceneFadeTag = 0xFADE;
const char* kNewSceneKey = "transition_new_scene";
} // namespace

TransitionScene* TransitionScene::create(float t, Scene* scene)
{
    auto* transition = new TransitionScene();
    if (transition->initWithDuration(t, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

TransitionScene::~TransitionScene()
{
    // A transition dropped for another transition never exits; the actions on its children
    // (the fade layer's sequence calls back into this object) must not outlive it.
    for (Node* child : _children) {
        child->cleanup();
    }
    CC_SAFE_RELEASE(_inScene);
    CC_SAFE_RELEASE(_outScene);
}

bool TransitionScene::initWithDuration(float t, Scene* scene)
{
    if (!scene || !Scene::init()) {
        return false;
    }
    _duration = t;
    _inScene = scene;
    _inScene->retain();
    _outScene = Director::getInstance()->getRunningScene();
    if (!_outScene) {
        _outScene = Scene::create();
    }
    _outScene->retain();
    if (_inScene == _outScene) {
        CCLOGWARN("TransitionScene: the incoming scene is the running scene");
        return false;
    }
    sceneOrder();
    return true;
}

void TransitionScene::sceneOrder()
{
    _isInSceneOnTop = true;
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    if (_isInSceneOnTop) {
        _outScene->visit(renderer, transform, flags);
        _inScene->visit(renderer, transform, flags);
    } else {
        _inScene->visit(renderer, transform, flags);
        _outScene->visit(renderer, transform, flags);
    }
}

void TransitionScene::finish()
{
    _inScene->setVisible(true);
    _inScene->setPosition(0.0f, 0.0f);
    _inScene->setScale(1.0f);
    _inScene->setRotation(0.0f);
    _outScene->setVisible(false);
    _outScene->setPosition(0.0f, 0.0f);
    _outScene->setScale(1.0f);
    _outScene->setRotation(0.0f);
    // The switch happens from the scheduler, not from inside the action that calls finish.
    schedule([this](float dt) { setNewScene(dt); }, 0.0f, kNewSceneKey);
}

void TransitionScene::setNewScene(float)
{
    unschedule(kNewSceneKey);
    Director* director = Director::getInstance();
    // A pushed transition leaves the outgoing scene on the stack: it must not be cleaned up.
    _isSendCleanupToScene = director->isSendCleanupToScene();
    director->replaceScene(_inScene);
    _outScene->setVisible(true);
}

void TransitionScene::hideOutShowIn()
{
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit()
{
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    _outScene->onExit();
    // The incoming scene entered with the transition; it only hears that the transition ended.
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (_isSendCleanupToScene) {
        _outScene->cleanup();
    }
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    auto* transition = new TransitionFade();
    if (transition->initWithDuration(duration, scene, color)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

TransitionFade* TransitionFade::create(float duration, Scene* scene)
{
    return create(duration, scene, Color3B::BLACK);
}

bool TransitionFade::initWithDuration(float t, Scene* scene, const Color3B& color)
{
    if (!TransitionScene::initWithDuration(t, scene)) {
        return false;
    }
    _color = Color4B(color.r, color.g, color.b, 0);
    return true;
}

bool TransitionFade::initWithDuration(float t, Scene* scene)
{
    return initWithDuration(t, scene, Color3B::BLACK);
}

void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    LayerColor* layer = LayerColor::create(_color);
    _inScene->setVisible(false);
    addChild(layer, 2, kSceneFadeTag);
    auto* fade = Sequence::create(
        FadeIn::create(_duration / 2.0f), CallFunc::create([this]() { hideOutShowIn(); }),
        FadeOut::create(_duration / 2.0f), CallFunc::create([this]() { finish(); }), nullptr);
    layer->runAction(fade);
}

void TransitionFade::onExit()
{
    TransitionScene::onExit();
    // With cleanup: a fade replaced before its end would otherwise keep running and call back
    // into this transition after it is gone.
    removeChildByTag(kSceneFadeTag, true);
}

} // namespace cocos2d
