// The process-wide director: owns the scene stack, the scheduler, the action manager, the event
// dispatcher and the renderer, and runs one frame per mainLoop call.
//
// A frame: delta time (steady clock, or 0 after setNextDeltaTimeZero/resume), the view's event
// poll, then unless paused: the frame hook (the platform pump), "director_before_update", the
// scheduler, "director_after_update"; then clear, scene switch, visit, render, swap, and the
// autorelease pool drains. Scene changes requested during a frame happen in the next frame's
// drawing step, after the update.
//
// Rules of this system: popping the last scene asks the view to close instead of ending the
// director; pause and resume never touch the application's frame interval; reset also runs the
// reset hooks (caches and glyph tables of higher layers).
//
// Threads: main thread only, except get/setContentScaleFactor, which are atomic because the
// sprite-sheet loader scales the factor briefly on the loading worker. That change is visible to
// the main thread while it lasts; loaders should prefer passing the scale explicitly.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <stack>
#include <vector>

namespace cocos2d {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

enum class MATRIX_STACK_TYPE { MATRIX_STACK_MODELVIEW, MATRIX_STACK_PROJECTION, MATRIX_STACK_TEXTURE };

class Director : public Ref {
public:
    static const char* EVENT_BEFORE_UPDATE;
    static const char* EVENT_AFTER_UPDATE;
    static const char* EVENT_BEFORE_DRAW;
    static const char* EVENT_AFTER_DRAW;
    static const char* EVENT_AFTER_VISIT;
    static const char* EVENT_PROJECTION_CHANGED;
    static const char* EVENT_RESET;

    enum class Projection { _2D, _3D, CUSTOM, DEFAULT = _2D };

    // Created on first use.
    static Director* getInstance();
    // The director if it exists, without creating one.
    static Director* peekInstance();
    // Resets and deletes the director (tests and shut-down).
    static void destroyInstance();

    // Scenes

    Scene* getRunningScene() const { return _runningScene; }
    // The scene that the next frame starts running, or null.
    Scene* getNextScene() const { return _nextScene; }
    // Pushes the first scene; the next delta time is 0.
    void runWithScene(Scene* scene);
    // Keeps the current scene on the stack (no cleanup) and runs `scene`.
    void pushScene(Scene* scene);
    // Returns to the previous scene; on the last scene, requests the view to close.
    void popScene();
    void popToRootScene();
    // Replaces the current scene; the old one gets cleanup.
    void replaceScene(Scene* scene);
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    Node* getNotificationNode() const { return _notificationNode; }
    void setNotificationNode(Node* node);
    size_t getScenesStackSize() const { return static_cast<size_t>(_scenesStack.size()); }

    // Frame

    // One frame with the measured delta time.
    void mainLoop();
    // One frame with a given delta (tests and tools drive frames by hand).
    void mainLoop(float dt);
    void drawScene();
    // The hook runs after the event poll and before "director_before_update" in every frame
    // that is not paused.
    void setFrameHook(std::function<void()> hook) { _frameHook = std::move(hook); }
    void setNextDeltaTimeZero(bool nextDeltaTimeZero) { _nextDeltaTimeZero = nextDeltaTimeZero; }
    bool isNextDeltaTimeZero() const { return _nextDeltaTimeZero; }
    float getDeltaTime() const { return _deltaTime; }
    unsigned int getTotalFrames() const { return _totalFrames; }

    // Stops the scheduler and the frame hook; drawing goes on.
    void pause();
    // Resumes with a delta of 0 and skips the next measured one.
    void resume();
    bool isPaused() const { return _paused; }

    // These only record the director's own interval: the application's frame interval and swap
    // interval belong to the run loop.
    void setAnimationInterval(float interval) { _animationInterval = interval; }
    float getAnimationInterval() const { return _animationInterval; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return !_invalid; }

    // Ends the director in the next frame: reset, then the view's end().
    void end();
    // Exits and cleans up the running scene, unschedules everything, removes every listener,
    // clears the scene stack, then runs the reset hooks in the order they were added.
    void reset();
    // Hooks run inside reset(); returns an id for removeResetHook.
    int addResetHook(std::function<void()> hook);
    void removeResetHook(int hookId);

    // View and projection

    GLView* getOpenGLView() const { return _openGLView; }
    // Retains the view and takes its design size as the window size.
    void setOpenGLView(GLView* view);
    // Sets the window (design) size in points and re-applies the projection; the view calls it
    // when its design resolution changes.
    void updateWinSize(const Size& winSizeInPoints);
    void setViewport();
    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    bool isDisplayStats() const { return _displayStats; }
    void setClearColor(const Color4F& clearColor);
    void setDepthTest(bool on);
    void setAlphaBlending(bool on) { _alphaBlending = on; }

    const Size& getWinSize() const { return _winSizeInPoints; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Window coordinates (y down) to and from GL coordinates (y up).
    Vec2 convertToGL(const Vec2& point) const;
    Vec2 convertToUI(const Vec2& point) const;

    void setContentScaleFactor(float scaleFactor);
    float getContentScaleFactor() const { return _contentScaleFactor.load(std::memory_order_relaxed); }

    // Matrix stacks used by node visits.
    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
    void resetMatrixStack();

    // Services

    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* actionManager);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);
    Renderer* getRenderer() const { return _renderer; }
    // The cache of every texture loaded by path or key; emptied by reset().
    TextureCache* getTextureCache() const { return _textureCache; }

    // Draw counters of the last rendered frame.
    ptrdiff_t getDrawnBatches() const { return _lastDrawnBatches; }
    ptrdiff_t getDrawnVertices() const { return _lastDrawnVertices; }

    // Seam for the GL half: runs when the director builds its frame before visiting (after the
    // scene switch), e.g. to set default GL state. Null by default.
    void setBeforeVisitHook(std::function<void()> hook) { _beforeVisitHook = std::move(hook); }

protected:
    Director();
    ~Director() override;
    bool init();

    void setNextScene();
    void calculateDeltaTime(float fixedDelta, bool useFixed);
    void purgeDirector();
    void runFrame(float dt, bool useFixed);

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Renderer* _renderer = nullptr;
    TextureCache* _textureCache = nullptr;
    GLView* _openGLView = nullptr;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;
    Vector<Scene*> _scenesStack;
    Node* _notificationNode = nullptr;

    std::function<void()> _frameHook;
    std::function<void()> _beforeVisitHook;
    std::vector<std::pair<int, std::function<void()>>> _resetHooks;
    int _nextResetHookId = 1;

    std::chrono::steady_clock::time_point _lastUpdate;
    bool _clockStarted = false;
    float _deltaTime = 0.0f;
    bool _nextDeltaTimeZero = false;
    unsigned int _totalFrames = 0;
    float _animationInterval = 1.0f / 60.0f;
    bool _invalid = true;
    bool _paused = false;
    bool _purgeDirectorInNextLoop = false;

    Projection _projection = Projection::DEFAULT;
    bool _displayStats = false;
    bool _alphaBlending = true;
    Size _winSizeInPoints;
    // Atomic: the sprite-sheet loader may scale it briefly on the loading worker.
    std::atomic<float> _contentScaleFactor{1.0f};

    std::vector<Mat4> _modelViewMatrixStack;
    std::vector<Mat4> _projectionMatrixStack;
    std::vector<Mat4> _textureMatrixStack;

    ptrdiff_t _lastDrawnBatches = 0;
    ptrdiff_t _lastDrawnVertices = 0;
};

} // namespace cocos2d
