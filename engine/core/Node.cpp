/*
 * Implements the scene-graph node: a reference-counted tree whose members carry a transform, a
 * draw order, colour and opacity. Transform setters mark cached matrices dirty, and a later visit
 * or query recomputes them; colour and opacity instead travel down the tree as soon as they are
 * set. A visit sorts the children if needed, refreshes the model-view matrix and draws the node
 * between its negative and its other children. Adding a child to a running node enters it, and
 * removing one exits it before the parent link is cut. Actions and timers go to services retained
 * from the director, with the node as target, and start paused while the node is not running.
 */
#include "engine/core/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace cocos2d {

namespace {

// Calls `f` for each of `children` as they are now, each kept alive through its call: children may
// add or remove siblings from their callbacks. A family of up to eight children is held on the
// stack, so entering and leaving the scene allocates nothing for it.
template <class F> void forEachChildKept(const Vector<Node*>& children, F f)
{
    constexpr ptrdiff_t Small = 8;
    if (children.size() > Small) {
        // The walk follows this copy, so a child removed by a sibling's callback still gets its
        // call, while one added meanwhile does not.
        Vector<Node*> copy(children);
        for (Node* child : copy) {
            f(child);
        }
        return;
    }
    Node* kept[Small];
    const ptrdiff_t count = children.size();
    // All children are retained before the first call, because a callback may drop a sibling that
    // comes later in the array.
    for (ptrdiff_t i = 0; i < count; ++i) {
        kept[i] = children.at(i);
        kept[i]->retain();
    }
    for (ptrdiff_t i = 0; i < count; ++i) {
        f(kept[i]);
    }
    for (ptrdiff_t i = 0; i < count; ++i) {
        kept[i]->release();
    }
}

} // namespace

// Grows by one with each addition or reorder, so a larger number means a later arrival;
// sortAllChildren uses it to break ties.
unsigned int Node::s_globalOrderOfArrival = 0;
// Counts the running nodes: onEnter raises it and onExit lowers it, each after checking _running,
// so a repeated call does not count a node twice.
int Node::s_attachedNodeCount = 0;

Node::Node()
{
    _director = Director::getInstance();
    // The node keeps its own reference to each service, so it goes on using the same one until its
    // own setter is called, whatever the director switches to.
    _scheduler = _director->getScheduler();
    _scheduler->retain();
    _actionManager = _director->getActionManager();
    _actionManager->retain();
    _eventDispatcher = _director->getEventDispatcher();
    _eventDispatcher->retain();
}

Node::~Node()
{
    CC_SAFE_RELEASE_NULL(_userObject);
    CC_SAFE_RELEASE_NULL(_glProgramState);
    // A child retained elsewhere can outlive this node, so its back pointer is cleared while
    // _children still holds it.
    for (Node* child : _children) {
        child->_parent = nullptr;
    }
    // The services know this node by its address, so its actions, timers and listeners must go
    // before the address becomes invalid, and before the service pointers are released below.
    stopAllActions();
    unscheduleAllCallbacks();
    _eventDispatcher->removeEventListenersForTarget(this);
    delete _additionalTransform;
    CC_SAFE_RELEASE_NULL(_actionManager);
    CC_SAFE_RELEASE_NULL(_scheduler);
    CC_SAFE_RELEASE_NULL(_eventDispatcher);
}

Node* Node::create()
{
    Node* node = new (std::nothrow) Node();
    if (node && node->init()) {
        // The caller gets no reference of its own: a node that is neither added to a parent nor
        // retained dies when the pool drains.
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool Node::init()
{
    return true;
}

std::string Node::getDescription() const
{
    return "<Node | Tag = " + std::to_string(_tag) + ">";
}

int Node::getAttachedNodeCount()
{
    return s_attachedNodeCount;
}

// Order

void Node::setLocalZOrder(int z)
{
    // Setting the same z again returns here, so it does not move the node behind its equals; a
    // direct reorderChild call does.
    if (_localZOrder == z) {
        return;
    }
    _localZOrder = z;
    if (_parent) {
        // The parent also gives the node a new arrival number. With A and B both at 0 and A added
        // first, moving A to 1 and back to 0 leaves it drawn after B.
        _parent->reorderChild(this, z);
    }
    _eventDispatcher->markSceneGraphDirty();
}

void Node::setGlobalZOrder(float globalZOrder)
{
    // The global order plays no part in sorting siblings, so the parent is not told; the
    // dispatcher is, as for the other changes of order.
    if (_globalZOrder != globalZOrder) {
        _globalZOrder = globalZOrder;
        _eventDispatcher->markSceneGraphDirty();
    }
}

void Node::updateOrderOfArrival()
{
    _orderOfArrival = ++s_globalOrderOfArrival;
}

// Transform

void Node::markTransformDirty()
{
    // The three flags have different readers: _transformUpdated tells the next visit to refresh
    // the model-view matrix, _transformDirty makes the local matrix be rebuilt, and _inverseDirty
    // does the same for its inverse.
    _transformUpdated = _transformDirty = _inverseDirty = true;
}

void Node::setScaleX(float scaleX)
{
    // As in the other setters, an unchanged value returns early and keeps the cached matrices
    // valid.
    if (_scaleX == scaleX) {
        return;
    }
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY)
{
    if (_scaleY == scaleY) {
        return;
    }
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) {
        return;
    }
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY)
{
    // The z scale is left as it is, unlike in the one-argument form, which sets all three axes.
    if (_scaleX == scaleX && _scaleY == scaleY) {
        return;
    }
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setPosition(const Vec2& position)
{
    setPosition(position.x, position.y);
}

void Node::setPosition(float x, float y)
{
    if (_position.x == x && _position.y == y) {
        return;
    }
    _position.x = x;
    _position.y = y;
    markTransformDirty();
}

void Node::getPosition(float* x, float* y) const
{
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x)
{
    setPosition(x, _position.y);
}

void Node::setPositionY(float y)
{
    setPosition(_position.x, y);
}

void Node::setPositionZ(float z)
{
    if (_positionZ == z) {
        return;
    }
    _positionZ = z;
    markTransformDirty();
}

void Node::setSkewX(float skewX)
{
    if (_skewX == skewX) {
        return;
    }
    _skewX = skewX;
    markTransformDirty();
}

void Node::setSkewY(float skewY)
{
    if (_skewY == skewY) {
        return;
    }
    _skewY = skewY;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& point)
{
    if (point == _anchorPoint) {
        return;
    }
    _anchorPoint = point;
    // The anchor is kept both as a fraction and in points, and the two must change together. A
    // size of 100 by 50 with an anchor of (0.5, 0.5) gives (50, 25).
    _anchorPointInPoints.set(_contentSize.width * point.x, _contentSize.height * point.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& size)
{
    if (size == _contentSize) {
        return;
    }
    _contentSize = size;
    // The fraction stays and the point value follows the new size, so this matters to the matrix
    // as well as to the bounds.
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
    // Passed on to draw and to the children as FLAGS_CONTENT_SIZE_DIRTY by the next visit, which
    // then clears it.
    _contentSizeDirty = true;
}

void Node::setVisible(bool visible)
{
    if (visible == _visible) {
        return;
    }
    _visible = visible;
    // The transform may have changed while hidden without being recomputed by a visit.
    if (_visible) {
        markTransformDirty();
    }
}

void Node::setRotation(float rotation)
{
    if (_rotationZ_X == rotation && _rotationZ_Y == rotation) {
        return;
    }
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
}

void Node::setRotationSkewX(float rotationX)
{
    if (_rotationZ_X == rotationX) {
        return;
    }
    _rotationZ_X = rotationX;
    markTransformDirty();
}

void Node::setRotationSkewY(float rotationY)
{
    if (_rotationZ_Y == rotationY) {
        return;
    }
    _rotationZ_Y = rotationY;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignore == _ignoreAnchorPointForPosition) {
        return;
    }
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

// Hierarchy

void Node::addChild(Node* child)
{
    // A null child gets stand-by arguments here, so that addChildHelper is the one place that
    // warns about it.
    addChild(child, child ? child->_localZOrder : 0, child ? child->_name : std::string());
}

void Node::addChild(Node* child, int localZOrder)
{
    addChild(child, localZOrder, child ? child->_name : std::string());
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    // This form sets the tag and leaves the child's name alone; the forms that take a name do the
    // opposite.
    addChildHelper(child, localZOrder, tag, std::string(), true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag)
{
    if (!child) {
        CCLOGWARN("Node::addChild: child is null");
        return;
    }
    // A child is not moved from one parent to another: the call is refused, and the caller has to
    // remove it from the old parent first.
    if (child->_parent) {
        CCLOGWARN("Node::addChild: child already has a parent");
        return;
    }
    // A node taking itself or one of its ancestors as a child would close a loop in the tree:
    // every walk down it (colours, visits, clean-up) would recurse without end.
    for (const Node* node = this; node; node = node->_parent) {
        if (node == child) {
            CCLOGWARN("Node::addChild: a node cannot become its own descendant");
            return;
        }
    }
    if (_children.empty()) {
        _children.reserve(4);
    }
    // From here the parent's list holds the child, before any of its callbacks run.
    insertChild(child, localZOrder);
    if (setTag) {
        child->setTag(tag);
    } else {
        child->setName(name);
    }
    // The parent link and arrival number are set before onEnter, so the child's callbacks can
    // already reach its parent and its scene.
    child->setParent(this);
    child->updateOrderOfArrival();

    // If this node is not running, the child is entered later, by this node's own onEnter.
    if (_running) {
        child->onEnter();
        // Inside a transition, the transition itself calls onEnterTransitionDidFinish later.
        if (_isTransitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
    // This node's displayed colour and opacity are current: only the new child's subtree takes
    // them (walking every sibling made each addition cost the whole family).
    if (_cascadeColorEnabled) {
        child->updateDisplayedColor(_displayedColor);
    }
    if (_cascadeOpacityEnabled) {
        child->updateDisplayedOpacity(_displayedOpacity);
    }
    _eventDispatcher->markSceneGraphDirty();
}

void Node::insertChild(Node* child, int z)
{
    _transformUpdated = true;
    // The list is only marked as unsorted here; the next visit sorts it once, however many
    // children were added.
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->setLocalZOrderOnly(z);
}

Node* Node::getChildByTag(int tag) const
{
    // The search covers direct children only and returns the first match in list order, which
    // sorting can change when several children share a tag.
    for (Node* child : _children) {
        if (child && child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : _children) {
        if (child && child->_name == name) {
            return child;
        }
    }
    return nullptr;
}

void Node::setParent(Node* parent)
{
    _parent = parent;
    // The local matrix does not depend on the parent, but the model-view matrix does, and this
    // mark makes the next visit recompute it.
    markTransformDirty();
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent) {
        // The parent may hold the last reference, so this node can be gone when the call returns;
        // nothing after it may touch a member.
        _parent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (_children.empty() || !child) {
        return;
    }
    // A node that is not a direct child gives -1 and is ignored, so its callbacks do not run.
    const ptrdiff_t index = _children.getIndex(child);
    if (index != -1) {
        detachChild(child, index, cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Take the list first: callbacks from onExit may touch this node's children.
    Vector<Node*> children;
    // Children added to this node by the callbacks below land in the emptied member list and stay.
    // The local list keeps the old ones until it goes out of scope.
    children.swap(_children);
    for (Node* child : children) {
        if (_running) {
            // The parent link is still set during the exit and clean-up calls and is cut only
            // after them.
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->setParent(nullptr);
    }
    _eventDispatcher->markSceneGraphDirty();
}

void Node::detachChild(Node* child, ptrdiff_t index, bool doCleanup)
{
    // Keep the child alive through its exit callbacks.
    child->retain();
    // The exit calls come before cleanup, and the parent is cleared last, so the child can still
    // find its parent and scene while it exits.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) {
        child->cleanup();
    }
    child->setParent(nullptr);
    // The callbacks may have changed the list.
    const ptrdiff_t now =
        index < _children.size() && _children.at(index) == child ? index : _children.getIndex(child);
    if (now != -1) {
        _children.erase(now);
    }
    _eventDispatcher->markSceneGraphDirty();
    // Balances the retain above; with no other owner the child is deleted here, so it must stay
    // the last use of the pointer.
    child->release();
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child) {
        return;
    }
    // Even with an unchanged z the child gets a new arrival number, which puts it after its
    // siblings of the same z.
    _reorderChildDirty = true;
    child->updateOrderOfArrival();
    child->setLocalZOrderOnly(localZOrder);
    _eventDispatcher->markSceneGraphDirty();
}

void Node::sortAllChildren()
{
    // Visits call this each time, so a family whose order has not changed costs one test.
    if (!_reorderChildDirty) {
        return;
    }
    // The sort swaps the raw pointers inside the vector, so which children are held does not
    // change.
    std::vector<Node*>& nodes = _children.data();
    // The order of arrival tells apart children of the same z-order, so no two compare equal and
    // a plain sort, which needs no scratch buffer, gives the stable order.
    std::sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder < b->_localZOrder ||
               (a->_localZOrder == b->_localZOrder && a->_orderOfArrival < b->_orderOfArrival);
    });
    _reorderChildDirty = false;
}

Scene* Node::getScene() const
{
    // The walk starts at this node, so a scene returns itself. A tree whose root is not a Scene
    // gives null.
    const Node* node = this;
    while (node->_parent) {
        node = node->_parent;
    }
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::setUserObject(Ref* userObject)
{
    // Retaining first keeps the object alive when the same one is set again and this node holds
    // its only reference.
    CC_SAFE_RETAIN(userObject);
    CC_SAFE_RELEASE(_userObject);
    _userObject = userObject;
}

// Shaders

GLProgram* Node::getGLProgram() const
{
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

void Node::setGLProgram(GLProgram* program)
{
    // A null program drops the whole state, and getGLProgram then returns null.
    if (!program) {
        CC_SAFE_RELEASE_NULL(_glProgramState);
        return;
    }
    if (_glProgramState && _glProgramState->getGLProgram() == program) {
        return;
    }
    setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program));
}

void Node::setGLProgramState(GLProgramState* glProgramState)
{
    if (glProgramState == _glProgramState) {
        return;
    }
    // The new state is retained before the old one is released, in case the old one holds the last
    // other reference to it.
    CC_SAFE_RETAIN(glProgramState);
    CC_SAFE_RELEASE(_glProgramState);
    _glProgramState = glProgramState;
}

// Life cycle

void Node::onEnter()
{
    if (!_running) {
        ++s_attachedNodeCount;
    }
    // While this is false, a child added to the running node gets onEnter but waits for the parent
    // to pass on onEnterTransitionDidFinish.
    _isTransitionFinished = false;
    // Children may add or remove siblings from their onEnter.
    forEachChildKept(_children, [](Node* child) { child->onEnter(); });
    // Actions and timers added while the node was not running were registered as paused; this lets
    // them run.
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish()
{
    _isTransitionFinished = true;
    forEachChildKept(_children, [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart()
{
    forEachChildKept(_children, [](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit()
{
    if (_running) {
        --s_attachedNodeCount;
    }
    pause();
    // Cleared before the children exit, so a child removed from inside these callbacks is not
    // exited a second time by detachChild.
    _running = false;
    forEachChildKept(_children, [](Node* child) { child->onExit(); });
}

void Node::cleanup()
{
    // Unlike the destructor, this leaves event listeners registered. It reaches the whole subtree,
    // so a node detached without cleanup keeps its actions and timers, paused by onExit.
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChildKept(_children, [](Node* child) { child->cleanup(); });
}

// Drawing

void Node::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {}

void Node::draw()
{
    // Uses the matrix from the last visit, so it does not reflect a transform changed since then.
    draw(_director->getRenderer(), _modelViewTransform, FLAGS_TRANSFORM_DIRTY);
}

void Node::visit()
{
    Renderer* renderer = _director->getRenderer();
    // Copied by value: getMatrix returns a reference into the director's stack, which the visit
    // below pushes to and may reallocate.
    const Mat4 parentTransform = _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    visit(renderer, parentTransform, FLAGS_TRANSFORM_DIRTY);
}

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags)
{
    // A parent's dirty bits are inherited, so a moved parent refreshes its whole visible subtree
    // even where the nodes themselves did not change.
    uint32_t flags = parentFlags;
    flags |= (_transformUpdated ? FLAGS_TRANSFORM_DIRTY : 0);
    flags |= (_contentSizeDirty ? FLAGS_CONTENT_SIZE_DIRTY : 0);
    if (flags & FLAGS_DIRTY_MASK) {
        _modelViewTransform = transform(parentTransform);
    }
    // Cleared only after the matrix is up to date. A hidden node does not get this far and keeps
    // its flags for later.
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

Mat4 Node::transform(const Mat4& parentTransform)
{
    // The parent stands on the left, so a point goes through the node's own transform first and
    // then through the parent's.
    return parentTransform * getNodeToParentTransform();
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Skips the children too, whatever their own visibility.
    if (!_visible) {
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // Every path from here reaches the popMatrix at the end; a return added in between would leave
    // the stack one level too deep.
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // The camera test affects only this node's own draw; its children are visited in either case
    // and decide for themselves.
    const bool visibleByCamera = isVisitableByVisitingCamera();
    if (!_children.empty()) {
        // The first loop stops at the first child with z of 0 or more, so it relies on sorted
        // children. With z values -1, 0 and 2, the order is -1, this node, 0, 2.
        sortAllChildren();
        // Indexed walk re-checked every step: a visit may remove children without breaking it.
        ptrdiff_t i = 0;
        for (; i < _children.size(); ++i) {
            Node* child = _children.at(i);
            if (child->_localZOrder < 0) {
                visitHeld(child, renderer, flags);
            } else {
                break;
            }
        }
        if (visibleByCamera) {
            draw(renderer, _modelViewTransform, flags);
        }
        // Goes on from the index where the first loop stopped, so no child is visited twice.
        for (; i < _children.size(); ++i) {
            visitHeld(_children.at(i), renderer, flags);
        }
    } else if (visibleByCamera) {
        draw(renderer, _modelViewTransform, flags);
    }

    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Node::visitHeld(Node* child, Renderer* renderer, uint32_t flags)
{
    // A child may take itself (or this node) out of the tree from its visit or draw. It is held
    // while it visits; if it left meanwhile, the render commands it owns may already be queued,
    // so it goes with the frame's autorelease pool, after the renderer has run them.
    child->retain();
    child->visit(renderer, _modelViewTransform, flags);
    if (child->_parent == this) {
        child->release();
    } else {
        child->autorelease();
    }
}

Rect Node::getBoundingBox() const
{
    // The node's own rectangle starts at (0, 0) and is carried into the parent's space. A 100 by
    // 50 node turned by 90 degrees gets a box 50 wide and 100 high.
    const Rect rect(0, 0, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

// Engine services

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == _eventDispatcher) {
        return;
    }
    // Listeners are dropped from the old dispatcher, not moved: the caller has to add them again
    // to the new one. The node then uses the pointer without a null check.
    _eventDispatcher->removeEventListenersForTarget(this);
    CC_SAFE_RETAIN(dispatcher);
    CC_SAFE_RELEASE(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

void Node::setActionManager(ActionManager* actionManager)
{
    if (actionManager == _actionManager) {
        return;
    }
    // Actions running under the old manager end here and do not carry over to the new one.
    stopAllActions();
    CC_SAFE_RETAIN(actionManager);
    CC_SAFE_RELEASE(_actionManager);
    _actionManager = actionManager;
}

void Node::setScheduler(Scheduler* scheduler)
{
    if (scheduler == _scheduler) {
        return;
    }
    // Timers and the update callback must be removed while _scheduler still points to the service
    // that holds them.
    unscheduleAllCallbacks();
    CC_SAFE_RETAIN(scheduler);
    CC_SAFE_RELEASE(_scheduler);
    _scheduler = scheduler;
}

// Actions

Action* Node::runAction(Action* action)
{
    if (!action) {
        return nullptr;
    }
    // The last argument starts the action paused when the node is not running, so an action given
    // to a node before it enters the scene begins with onEnter.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions()
{
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    _actionManager->removeAllActionsByTag(tag, this);
}

void Node::stopActionsByFlags(unsigned int flags)
{
    _actionManager->removeActionsByFlags(flags, this);
}

Action* Node::getActionByTag(int tag)
{
    return _actionManager->getActionByTag(tag, this);
}

ptrdiff_t Node::getNumberOfRunningActions() const
{
    return static_cast<ptrdiff_t>(_actionManager->getNumberOfRunningActionsInTarget(this));
}

// Scheduling

bool Node::isScheduled(const std::string& key) const
{
    return _scheduler->isScheduled(key, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const
{
    return _scheduler->isScheduled(selector, this);
}

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    // The scheduler calls update on this node. Before the node runs, the entry is registered as
    // paused, and resume in onEnter releases it.
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    _scheduler->unscheduleUpdate(this);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key)
{
    _scheduler->schedule(callback, this, 0.0f, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key)
{
    _scheduler->schedule(callback, this, interval, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key)
{
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key)
{
    // A repeat count of 0 means no call beyond the first, which comes after the delay.
    _scheduler->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

void Node::schedule(SEL_SCHEDULE selector)
{
    // The shorter selector forms all end in the four-argument one, which adds the paused state.
    schedule(selector, 0.0f, CC_REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, CC_REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay)
{
    schedule(selector, 0.0f, 0, delay);
}

void Node::unschedule(const std::string& key)
{
    _scheduler->unschedule(key, this);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    _scheduler->unschedule(selector, this);
}

void Node::unscheduleAllCallbacks()
{
    _scheduler->unscheduleAllForTarget(this);
}

void Node::resume()
{
    // Acts on this node alone; the children are reached through onEnter and onExit, which each
    // call resume or pause for themselves.
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause()
{
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::update(float delta) {}

// Transforms

const Mat4& Node::getNodeToParentTransform() const
{
    if (_transformDirty) {
        float x = _position.x;
        float y = _position.y;
        // Adding the anchor here cancels its subtraction at the end. At position (10, 20) with an
        // anchor of (50, 25) points, the corner lands on (60 - 50, 45 - 25) = (10, 20), while
        // without the flag it lands on (-40, -5).
        if (_ignoreAnchorPointForPosition) {
            x += _anchorPointInPoints.x;
            y += _anchorPointInPoints.y;
        }
        // translate * rotate * scale * skew * translate(-anchor)
        Mat4 result;
        Mat4::createTranslation(x, y, _positionZ, &result);
        if (_rotationZ_X != 0.0f || _rotationZ_Y != 0.0f) {
            // Clockwise degrees; different x and y angles skew as they rotate.
            const float radiansX = -CC_DEGREES_TO_RADIANS(_rotationZ_X);
            const float radiansY = -CC_DEGREES_TO_RADIANS(_rotationZ_Y);
            Mat4 rotation;
            // The matrix is column-major: m[0] and m[1] are the image of the x axis, m[4] and m[5]
            // that of the y axis. At 90 degrees the first pair is (0, -1), so the x axis points
            // down, which is clockwise with y up.
            rotation.m[0] = std::cos(radiansY);
            rotation.m[1] = std::sin(radiansY);
            rotation.m[4] = -std::sin(radiansX);
            rotation.m[5] = std::cos(radiansX);
            result = result * rotation;
        }
        // Steps that would multiply by the identity are skipped, as for rotation, skew and anchor.
        if (_scaleX != 1.0f || _scaleY != 1.0f || _scaleZ != 1.0f) {
            result.scale(_scaleX, _scaleY, _scaleZ);
        }
        if (_skewX != 0.0f || _skewY != 0.0f) {
            Mat4 skew;
            // m[1] adds a share of x to y, and m[4] a share of y to x. A skewX of 45 degrees moves
            // (0, 10) to (10, 10).
            skew.m[1] = std::tan(CC_DEGREES_TO_RADIANS(_skewY));
            skew.m[4] = std::tan(CC_DEGREES_TO_RADIANS(_skewX));
            result = result * skew;
        }
        if (!_anchorPointInPoints.isZero()) {
            // Written last, so it is applied first to a point: the anchor becomes the origin about
            // which skew, scale and rotation work.
            result.translate(-_anchorPointInPoints.x, -_anchorPointInPoints.y, 0.0f);
        }
        _transform = result;
        if (_additionalTransform) {
            // Multiplied on the right, so the additional transform acts in the node's own space,
            // before position, rotation and scale.
            _transform = _transform * *_additionalTransform;
        }
        // _inverseDirty stays set, since only getParentToNodeTransform refreshes the inverse.
        _transformDirty = false;
    }
    return _transform;
}

Mat4 Node::getNodeToParentTransform(Node* ancestor) const
{
    Mat4 t = getNodeToParentTransform();
    // The walk stops below the ancestor, so its own transform is left out. With null, or a node
    // that is not above this one, it runs up to and includes the root. A child at x = 5 under a
    // parent at x = 10 gives 15.
    for (const Node* p = _parent; p && p != ancestor; p = p->_parent) {
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getNodeToParentAffineTransform() const
{
    AffineTransform ret;
    GLToCGAffine(getNodeToParentTransform().m, &ret);
    return ret;
}

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const
{
    AffineTransform ret;
    GLToCGAffine(getNodeToParentTransform(ancestor).m, &ret);
    return ret;
}

void Node::setNodeToParentTransform(const Mat4& transform)
{
    // Position, scale and rotation keep their old values, so the next setter that marks the
    // transform dirty rebuilds the matrix from them and discards this one.
    _transform = transform;
    _transformDirty = false;
    // The local matrix counts as current, but the next visit still has to fold it into the
    // model-view matrix.
    _transformUpdated = true;
    _inverseDirty = true;
    if (_additionalTransform) {
        _transform = _transform * *_additionalTransform;
    }
}

const Mat4& Node::getParentToNodeTransform() const
{
    if (_inverseDirty || _transformDirty) {
        // Calling the getter rebuilds the local matrix first if needed, so the inverse is not
        // taken from a stale one.
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const
{
    AffineTransform ret;
    GLToCGAffine(getParentToNodeTransform().m, &ret);
    return ret;
}

Mat4 Node::getNodeToWorldTransform() const
{
    return getNodeToParentTransform(nullptr);
}

AffineTransform Node::getNodeToWorldAffineTransform() const
{
    return getNodeToParentAffineTransform(nullptr);
}

Mat4 Node::getWorldToNodeTransform() const
{
    // Nothing is cached here: each call multiplies up to the root and inverts, so code converting
    // many points should keep the matrix.
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const
{
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().transformPoint2(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().transformPoint2(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // Measures from the anchor instead of the bottom-left corner. With an anchor at (50, 25), the
    // node-space point (60, 30) becomes (10, 5).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const
{
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const
{
    return convertToNodeSpaceAR(touch->getLocation());
}

void Node::setAdditionalTransform(const Mat4* additionalTransform)
{
    if (!additionalTransform) {
        delete _additionalTransform;
        _additionalTransform = nullptr;
    } else if (!_additionalTransform) {
        // The matrix is copied, so the caller's may be a temporary. The copy belongs to this node,
        // and is deleted by passing null or by the destructor.
        _additionalTransform = new Mat4(*additionalTransform);
    } else {
        *_additionalTransform = *additionalTransform;
    }
    _additionalTransformDirty = true;
    markTransformDirty();
}

void Node::setAdditionalTransform(const Mat4& additionalTransform)
{
    setAdditionalTransform(&additionalTransform);
}

void Node::setAdditionalTransform(const AffineTransform& additionalTransform)
{
    Mat4 tmp;
    CGAffineToGL(additionalTransform, tmp.m);
    setAdditionalTransform(&tmp);
}

// Colour and opacity

void Node::setOpacity(uint8_t opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    // Replaces the displayed value with one that takes the parent into account, then passes it
    // down.
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // Starts from the real opacity, so repeated updates do not fade the node further. A real 200
    // under a parent's 128 gives 100.39, cut to 100.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255.0f);
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (_cascadeOpacityEnabled == enabled) {
        return;
    }
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        // Switching on takes effect at once for the existing children; later additions get the
        // value in addChildHelper.
        updateCascadeOpacity();
    } else {
        disableCascadeOpacity();
    }
}

void Node::updateCascadeOpacity()
{
    // 255 is the neutral factor: without a cascading parent the displayed opacity equals the real
    // one.
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) {
        parentOpacity = _parent->getDisplayedOpacity();
    }
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) {
        // A parent value of 255 returns each child to its own opacity, and a child that cascades
        // passes the change on to its subtree.
        child->updateDisplayedOpacity(255);
    }
}

void Node::setColor(const Color3B& color)
{
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    // Each channel is scaled alone, from the real colour. A red of 100 under a parent's 51 gives
    // 20, and a white parent changes nothing.
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255.0f);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255.0f);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255.0f);
    updateColor();
    if (_cascadeColorEnabled) {
        // The children get this node's displayed colour, not its real one, so tints multiply down
        // the tree until a node that does not cascade.
        for (Node* child : _children) {
            child->updateDisplayedColor(_displayedColor);
        }
    }
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (_cascadeColorEnabled == enabled) {
        return;
    }
    _cascadeColorEnabled = enabled;
    if (enabled) {
        updateCascadeColor();
    } else {
        disableCascadeColor();
    }
}

void Node::updateCascadeColor()
{
    // White plays the part that 255 plays for opacity, and stands in when there is no cascading
    // parent.
    Color3B parentColor(255, 255, 255);
    if (_parent && _parent->isCascadeColorEnabled()) {
        parentColor = _parent->getDisplayedColor();
    }
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor()
{
    for (Node* child : _children) {
        // White removes this node's tint from the children, which then show their own colours.
        child->updateDisplayedColor(Color3B(255, 255, 255));
    }
}

} // namespace cocos2d
