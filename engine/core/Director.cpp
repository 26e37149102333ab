/*
 * Runs the engine's frame loop and owns the services it needs: scheduler, action manager, event
 * dispatcher, renderer and texture cache. Scene calls such as pushScene() and replaceScene()
 * mostly edit the stack and record _nextScene; drawScene() makes the switch later, between
 * updating and drawing. Each frame measures its delta time, polls input, updates, switches scenes,
 * draws and then drains the autorelease pool. Shutdown is deferred too: end() sets a flag, and the
 * next frame runs reset() and lets go of the view. The matrix stacks serve the projection setup
 * and the drawing code.
 */
#include "engine/core/Director.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/DeleteHold.h"
#include "engine/base/Macros.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/gl/GLProgramCache.h"
#include "engine/gl/GLProgramState.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/TextureCache.h"
#include "engine/view/GLView.h"

#include <algorithm>
#include <new>

namespace cocos2d {

const char* Director::EVENT_BEFORE_UPDATE = "director_before_update";
const char* Director::EVENT_AFTER_UPDATE = "director_after_update";
const char* Director::EVENT_BEFORE_DRAW = "director_before_draw";
const char* Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* Director::EVENT_RESET = "director_reset";

namespace {
Director* s_sharedDirector = nullptr;
}

Director* Director::getInstance()
{
    if (!s_sharedDirector) {
        s_sharedDirector = new (std::nothrow) Director();
        // The shared pointer is already set, so a service that asks for the director while init()
        // creates it gets this one instead of starting a second.
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

// Unlike getInstance(), never creates the director, so teardown code can ask whether one exists
// without bringing it back.
Director* Director::peekInstance()
{
    return s_sharedDirector;
}

void Director::destroyInstance()
{
    // The shared pointer stays set during reset(), so scenes and hooks that run there still reach
    // this director; the destructor clears it.
    if (Director* director = s_sharedDirector) {
        director->reset();
        director->release();
    }
}

Director::Director() = default;

bool Director::init()
{
    _scheduler = new (std::nothrow) Scheduler();
    _actionManager = new (std::nothrow) ActionManager();
    // Actions advance as a scheduled update like any other, in the system priority slot, so
    // _scheduler->update() drives them without a separate call in the frame.
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
    _eventDispatcher = new (std::nothrow) EventDispatcher();
    _renderer = new (std::nothrow) Renderer();
    _textureCache = new (std::nothrow) TextureCache();
    // The matrix functions read the top of a stack without checking for emptiness, so each stack
    // must have its base entry before anything draws.
    resetMatrixStack();
    return true;
}

Director::~Director()
{
    if (s_sharedDirector == this) {
        s_sharedDirector = nullptr;
    }
    CC_SAFE_RELEASE_NULL(_runningScene);
    CC_SAFE_RELEASE_NULL(_notificationNode);
    _scenesStack.clear();
    if (_scheduler && _actionManager) {
        // Taken off the schedule before either is released, so the scheduler does not keep an
        // entry for an action manager that is going away.
        _scheduler->unscheduleUpdate(_actionManager);
    }
    CC_SAFE_RELEASE_NULL(_scheduler);
    CC_SAFE_RELEASE_NULL(_actionManager);
    CC_SAFE_RELEASE_NULL(_eventDispatcher);
    delete _renderer;
    _renderer = nullptr;
    CC_SAFE_RELEASE_NULL(_textureCache);
    CC_SAFE_RELEASE_NULL(_openGLView);
}

// Scenes

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        CCLOGWARN("Director::runWithScene: scene is null");
        return;
    }
    if (_runningScene) {
        CCLOGWARN("Director::runWithScene: a scene is already running");
        return;
    }
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene)
{
    if (!scene) {
        return;
    }
    // The outgoing scene stays on the stack below the new one, so it is exited but not cleaned up
    // and can be entered again after a pop.
    _sendCleanupToScene = false;
    _scenesStack.pushBack(scene);
    _nextScene = scene;
}

void Director::popScene()
{
    if (_scenesStack.empty()) {
        return;
    }
    if (_scenesStack.size() == 1) {
        // The last scene stays: the run loop sees the close request after this frame and runs
        // the normal shut-down, which resets the director.
        if (_openGLView) {
            _openGLView->requestClose();
        } else {
            end();
        }
        return;
    }
    // The popped scene may lose the stack's reference here but lives on through _runningScene
    // until setNextScene() has exited, cleaned up and released it.
    _scenesStack.popBack();
    _sendCleanupToScene = true;
    _nextScene = _scenesStack.back();
}

void Director::popToRootScene()
{
    if (_scenesStack.size() <= 1) {
        popScene();
        return;
    }
    // Unwinds from the top: with [root, A, B] first B and then A are cleaned up and dropped.
    // Scenes that were covered are not running, so they skip the exit calls and get cleanup()
    // alone.
    while (_scenesStack.size() > 1) {
        Scene* current = _scenesStack.back();
        if (current->isRunning()) {
            current->onExitTransitionDidStart();
            current->onExit();
        }
        current->cleanup();
        _scenesStack.popBack();
    }
    _nextScene = _scenesStack.back();
    // The running scene has been exited and cleaned up already.
    _sendCleanupToScene = false;
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        return;
    }
    // Before the first frame the first scene is still pending: replace it instead of stacking.
    if (!_runningScene && _scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    // Asking twice for the same pending scene changes nothing; without this check the scene would
    // be cleaned up below and then shown.
    if (scene == _nextScene) {
        return;
    }
    // A switch is still pending from earlier in this frame. That scene is going to be dropped
    // before it was shown, so it is cleaned up here, as setNextScene() will not see it.
    if (_nextScene) {
        if (_nextScene->isRunning()) {
            _nextScene->onExit();
        }
        _nextScene->cleanup();
        _nextScene = nullptr;
    }
    _sendCleanupToScene = true;
    if (_scenesStack.empty()) {
        _scenesStack.pushBack(scene);
    } else {
        // Swaps the top entry and leaves the depth alone: with [A, B] and B running, replacing by
        // C gives [A, C]. B is then held by _runningScene alone until the switch.
        _scenesStack.replace(_scenesStack.size() - 1, scene);
    }
    _nextScene = scene;
}

// Makes the recorded switch, and needs _nextScene to be set, which drawScene() checks. The order
// is exit the old scene, clean it up if asked, release it, then retain and enter the new one.
void Director::setNextScene()
{
    const bool runningIsTransition = _runningScene && _runningScene->isTransitionScene();
    const bool newIsTransition = _nextScene->isTransitionScene();

    // A transition hands the enter and exit calls over itself.
    if (!newIsTransition) {
        if (_runningScene) {
            _runningScene->onExitTransitionDidStart();
            _runningScene->onExit();
        }
        // The flag separates a push, where the old scene remains on the stack, from a pop or
        // replace, where it is leaving.
        if (_sendCleanupToScene && _runningScene) {
            _runningScene->cleanup();
        }
    }
    if (_runningScene) {
        _runningScene->release();
    }
    _runningScene = _nextScene;
    // _nextScene carries no reference of its own; the scene stack has kept the scene alive up to
    // this point.
    _runningScene->retain();
    _nextScene = nullptr;

    // After a transition the incoming scene was already entered by that transition, so entering it
    // here would do it twice.
    if (!runningIsTransition && _runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
    _eventDispatcher->markSceneGraphDirty();
}

// This node has no parent to pass lifecycle calls on, so they are made by hand here: exit and
// cleanup for the old node, enter for the new. Passing null just removes the current one, as
// reset() does.
void Director::setNotificationNode(Node* node)
{
    if (_notificationNode) {
        _notificationNode->onExitTransitionDidStart();
        _notificationNode->onExit();
        _notificationNode->cleanup();
    }
    CC_SAFE_RELEASE(_notificationNode);
    _notificationNode = node;
    if (node) {
        node->retain();
        node->onEnter();
        node->onEnterTransitionDidFinish();
    }
}

// Frame

void Director::mainLoop()
{
    runFrame(0.0f, false);
}

void Director::mainLoop(float dt)
{
    runFrame(dt, true);
}

void Director::runFrame(float dt, bool useFixed)
{
    // The flag is cleared before purging, so shutdown happens once, and this frame neither updates
    // nor draws.
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
    } else if (!_invalid) {
        calculateDeltaTime(dt, useFixed);
        drawScene();
    }
    // Runs even when the director is stopped or has just been purged. Autoreleased objects thus
    // live until the end of the frame that created them.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::calculateDeltaTime(float fixedDelta, bool useFixed)
{
    const auto now = std::chrono::steady_clock::now();
    // The first frame, and the first after startAnimation() or resume(), has no meaningful
    // previous time, so it counts as zero seconds.
    if (_nextDeltaTimeZero || !_clockStarted) {
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
        _clockStarted = true;
    } else if (useFixed) {
        _deltaTime = std::max(0.0f, fixedDelta);
    } else {
        // Real elapsed seconds, about 0.0167 at 60 frames per second. There is no upper limit, so
        // a long stall reaches the scheduler as one large step.
        _deltaTime = std::max(0.0f, std::chrono::duration<float>(now - _lastUpdate).count());
    }
    // Updated in fixed mode as well, so that a later measured frame doesn't count the time covered
    // by fixed steps.
    _lastUpdate = now;
}

void Director::drawScene()
{
    if (_openGLView) {
        _openGLView->pollEvents();
    }
    // Pausing stops updates and the frame hook, not input polling, scene switches or drawing, so a
    // paused game still refreshes its screen.
    if (!_paused) {
        if (_frameHook) {
            _frameHook();
        }
        _eventDispatcher->dispatchCustomEvent(EVENT_BEFORE_UPDATE);
        _scheduler->update(_deltaTime);
        _eventDispatcher->dispatchCustomEvent(EVENT_AFTER_UPDATE);
    }

    // Zeroed before drawing because the totals are read back at the end of this frame.
    _renderer->clearDrawStats();
    if (_openGLView) {
        _renderer->clear();
    }
    // Switching after the update and before the visit means no scene is swapped out while the
    // scheduler walks its callbacks, and a scene requested during the update appears in this same
    // frame.
    if (_nextScene) {
        setNextScene();
    }

    // Works on a copy of the top matrix, which the matching pop below discards, so drawing starts
    // from the same base in the next frame.
    pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    {
        // The queued commands point into their nodes: what loses its last reference during the
        // visit (a node that a layout or a callback takes out of the tree after it queued its
        // drawing) is deleted once the queues have been rendered.
        DeleteHold hold;
        if (_beforeVisitHook) {
            _beforeVisitHook();
        }
        if (_runningScene) {
            _runningScene->render(_renderer, Mat4::IDENTITY);
        }
        // Drawn after the running scene and so on top of it. Its queue is flushed inside this
        // block because the delete hold must outlast the commands that point into its nodes.
        if (_notificationNode) {
            _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);
            _renderer->render();
        }
    }
    _eventDispatcher->dispatchCustomEvent(EVENT_AFTER_DRAW);
    popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    _lastDrawnBatches = _renderer->getDrawnBatches();
    _lastDrawnVertices = _renderer->getDrawnVertices();
    _totalFrames++;
    if (_openGLView) {
        _openGLView->swapBuffers();
    }
}

void Director::pause()
{
    _paused = true;
}

// Without the zero step, the whole pause would arrive as one update: ten seconds paused would move
// everything by ten seconds. Calling this when not paused returns early and does not swallow a
// frame's time.
void Director::resume()
{
    if (!_paused) {
        return;
    }
    _paused = false;
    _deltaTime = 0.0f;
    setNextDeltaTimeZero(true);
}

void Director::startAnimation()
{
    _invalid = false;
    _lastUpdate = std::chrono::steady_clock::now();
    setNextDeltaTimeZero(true);
}

void Director::stopAnimation()
{
    _invalid = true;
}

void Director::end()
{
    // The shutdown waits for the next runFrame(), since the caller is often running inside a scene
    // that reset() would tear down beneath it.
    _purgeDirectorInNextLoop = true;
}

void Director::purgeDirector()
{
    // The caches drop their GL objects while the view still exists; ending the view first would
    // take the GL context from under them.
    reset();
    if (_openGLView) {
        _openGLView->end();
        CC_SAFE_RELEASE_NULL(_openGLView);
    }
}

// Returns the director to its initial state while keeping its services. Scenes go first, while
// scheduler, actions and listeners still work for their exit code; the caches follow once the
// nodes using them have been let go.
void Director::reset()
{
    if (_runningScene) {
        if (_runningScene->isRunning()) {
            _runningScene->onExit();
        }
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;

    // Has to precede removeAllEventListeners() below, or nobody would be left to hear it.
    _eventDispatcher->dispatchCustomEvent(EVENT_RESET);

    _scenesStack.clear();
    stopAnimation();
    setNotificationNode(nullptr);

    // The action manager stays scheduled so that the director can run again after a reset.
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();

    // The engine's own GL caches, then the caches and tables of higher layers.
    SpriteFrameCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    if (_textureCache) {
        _textureCache->removeAllTextures();
    }
    GL::invalidateStateCache();

    // Iterates over a copy, because a hook may add or remove hooks while running. One removed
    // midway is still called in this pass, and one added waits for the next reset; the hooks stay
    // registered afterwards.
    const auto hooks = _resetHooks;
    for (const auto& hook : hooks) {
        hook.second();
    }

    _paused = false;
    resetMatrixStack();
}

int Director::addResetHook(std::function<void()> hook)
{
    // Ids count upward and are not reused after a removal, so a stale id cannot remove somebody
    // else's hook; an unknown id simply matches nothing.
    const int id = _nextResetHookId++;
    _resetHooks.emplace_back(id, std::move(hook));
    return id;
}

void Director::removeResetHook(int hookId)
{
    _resetHooks.erase(std::remove_if(_resetHooks.begin(), _resetHooks.end(),
                                     [hookId](const auto& entry) { return entry.first == hookId; }),
                      _resetHooks.end());
}

// View and projection

void Director::setOpenGLView(GLView* view)
{
    if (view == _openGLView) {
        return;
    }
    // The new view is retained before the old one is released, and the director keeps its own
    // reference apart from the caller's.
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(_openGLView);
    _openGLView = view;
    if (_openGLView) {
        // Must be read before setProjection(), which derives the viewport and the matrices from
        // it.
        _winSizeInPoints = _openGLView->getDesignResolutionSize();
        _renderer->initGLView();
        setProjection(_projection);
        _eventDispatcher->setEnabled(true);
    }
}

void Director::updateWinSize(const Size& winSizeInPoints)
{
    _winSizeInPoints = winSizeInPoints;
    setProjection(_projection);
}

void Director::setViewport()
{
    if (_openGLView) {
        _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
    }
}

void Director::setProjection(Projection projection)
{
    const Size size = _winSizeInPoints;
    setViewport();
    switch (projection) {
    case Projection::_2D: {
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        // An empty size would divide by zero in the matrix, so the projection stays at identity
        // until a real size arrives.
        if (size.width > 0 && size.height > 0) {
            Mat4 ortho;
            // One unit is one point with the origin at the bottom left: for 480 x 320, (0, 0)
            // lands on (-1, -1) and (240, 160) on the centre of the screen.
            Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &ortho);
            multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, ortho);
        }
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::_3D: {
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        if (size.width > 0 && size.height > 0) {
            // Places the eye where a 60 degree view just covers the window at z = 0. The visible
            // height there is 2 * tan(30°) = 1.1547 times the distance, so for a height of 320 the
            // eye sits at about 276.7 and sees about 319.5. 2D content thus keeps nearly its size
            // in this mode.
            const float zeye = size.height / 1.1566f;
            Mat4 perspective;
            Mat4::createPerspective(60, size.width / size.height, 10, zeye + size.height / 2, &perspective);
            Mat4 lookAt;
            Mat4::createLookAt(Vec3(size.width / 2, size.height / 2, zeye),
                               Vec3(size.width / 2, size.height / 2, 0), Vec3(0, 1, 0), &lookAt);
            // The camera matrix goes into the projection, so the model-view stack starts at
            // identity as in 2D mode and nodes need not know which is active.
            multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspective * lookAt);
        }
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    // The viewport has been set, but the matrices are left alone for the caller to load.
    case Projection::CUSTOM:
        break;
    }
    // Stored before the event goes out, so that listeners asking for the projection get the new
    // one.
    _projection = projection;
    _eventDispatcher->dispatchCustomEvent(EVENT_PROJECTION_CHANGED);
}

void Director::setClearColor(const Color4F& clearColor)
{
    _renderer->setClearColor(clearColor);
}

void Director::setDepthTest(bool on)
{
    _renderer->setDepthTest(on);
}

Size Director::getWinSizeInPixels() const
{
    const float factor = getContentScaleFactor();
    return Size(_winSizeInPoints.width * factor, _winSizeInPoints.height * factor);
}

Size Director::getVisibleSize() const
{
    return _openGLView ? _openGLView->getVisibleSize() : _winSizeInPoints;
}

Vec2 Director::getVisibleOrigin() const
{
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

// Flips y between a top-left and a bottom-left origin: with a height of 320, y = 20 becomes 300.
// The flip undoes itself, which is why convertToUI() has the same formula.
Vec2 Director::convertToGL(const Vec2& point) const
{
    return Vec2(point.x, _winSizeInPoints.height - point.y);
}

Vec2 Director::convertToUI(const Vec2& point) const
{
    return Vec2(point.x, _winSizeInPoints.height - point.y);
}

void Director::setContentScaleFactor(float scaleFactor)
{
    // Relaxed ordering makes the factor itself readable from other threads but publishes nothing
    // else along with it.
    _contentScaleFactor.store(scaleFactor, std::memory_order_relaxed);
}

// Matrix stacks

namespace {
std::vector<Mat4>& stackOf(MATRIX_STACK_TYPE type, std::vector<Mat4>& mv, std::vector<Mat4>& proj,
                           std::vector<Mat4>& tex)
{
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
        return proj;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
        return tex;
    default:
        return mv;
    }
}
} // namespace

void Director::pushMatrix(MATRIX_STACK_TYPE type)
{
    auto& stack = stackOf(type, _modelViewMatrixStack, _projectionMatrixStack, _textureMatrixStack);
    // Duplicates the top, so what follows builds on the parent's matrix and popMatrix() brings
    // that matrix back.
    stack.push_back(stack.back());
}

void Director::popMatrix(MATRIX_STACK_TYPE type)
{
    auto& stack = stackOf(type, _modelViewMatrixStack, _projectionMatrixStack, _textureMatrixStack);
    // The base entry is never popped, because the other functions read the top unchecked; a
    // surplus pop is ignored.
    if (stack.size() > 1) {
        stack.pop_back();
    }
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type)
{
    stackOf(type, _modelViewMatrixStack, _projectionMatrixStack, _textureMatrixStack).back() = Mat4::IDENTITY;
}

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat)
{
    stackOf(type, _modelViewMatrixStack, _projectionMatrixStack, _textureMatrixStack).back() = mat;
}

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat)
{
    auto& top = stackOf(type, _modelViewMatrixStack, _projectionMatrixStack, _textureMatrixStack).back();
    // Multiplies on the right, so mat applies in the local space of what is already there, as a
    // child's transform does within its parent's.
    top = top * mat;
}

// Refers to the live top entry: a later load or multiply changes it and a push or pop may
// invalidate it, so copy it to keep it.
const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const
{
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
        return _projectionMatrixStack.back();
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
        return _textureMatrixStack.back();
    default:
        return _modelViewMatrixStack.back();
    }
}

void Director::resetMatrixStack()
{
    // The projection survives a reset of the stacks; only their depth is restored.
    const Mat4 projection = _projectionMatrixStack.empty() ? Mat4::IDENTITY : _projectionMatrixStack.front();
    _modelViewMatrixStack.assign(1, Mat4::IDENTITY);
    // Takes the bottom entry, not the top, so projections pushed temporarily and never popped are
    // dropped here.
    _projectionMatrixStack.assign(1, projection);
    _textureMatrixStack.assign(1, Mat4::IDENTITY);
}

// Services

void Director::setScheduler(Scheduler* scheduler)
{
    if (scheduler != _scheduler) {
        CC_SAFE_RETAIN(scheduler);
        CC_SAFE_RELEASE(_scheduler);
        _scheduler = scheduler;
    }
}

void Director::setActionManager(ActionManager* actionManager)
{
    if (actionManager != _actionManager) {
        CC_SAFE_RETAIN(actionManager);
        CC_SAFE_RELEASE(_actionManager);
        _actionManager = actionManager;
    }
}

void Director::setEventDispatcher(EventDispatcher* dispatcher)
{
    // The director takes its own reference and gives up the one on the old dispatcher. Frames and
    // resets use the dispatcher without a null check, so pass a real one.
    if (dispatcher != _eventDispatcher) {
        CC_SAFE_RETAIN(dispatcher);
        CC_SAFE_RELEASE(_eventDispatcher);
        _eventDispatcher = dispatcher;
    }
}

} // namespace cocos2d
