/*
 * Limits drawing to the shape of a stencil node through the stencil buffer, or to a rectangle
 * through the scissor test. The visit methods only queue commands: the GL state changes sit in
 * callbacks that the renderer runs later, around the queued drawing. ClippingNode fills a group of
 * its own in the order before-visit, stencil, after-stencil, children, after-visit. s_layer rises
 * in the first callback and falls in the last, so the two must run as a pair for nested nodes to
 * get the right bit.
 */
#include "engine/2d/ClippingNode.h"

#include "engine/core/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramCache.h"
#include "engine/gl/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/view/GLView.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

namespace {
// The stencil layer of the clipping node being drawn; -1 outside every clipping node.
GLint s_layer = -1;
// Stencils being visited (nested clipping nodes).
int s_stencilVisits = 0;
// Bits 0 to 7 serve the nesting levels; onBeforeVisit gives deeper nodes bit 7 as well.
constexpr GLint kStencilBits = 8;
} // namespace

ClippingNode* ClippingNode::create()
{
    auto* node = new ClippingNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    auto* node = new ClippingNode();
    if (node->init(stencil)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ClippingNode::~ClippingNode()
{
    // The stencil may outlive this node if others retain it, so its parent pointer is cleared
    // first.
    if (_stencil) {
        _stencil->setParent(nullptr);
    }
    CC_SAFE_RELEASE(_stencil);
}

bool ClippingNode::init()
{
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil)
{
    if (!Node::init()) {
        return false;
    }
    setStencil(stencil);
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

bool ClippingNode::isVisitingStencil()
{
    return s_stencilVisits > 0;
}

// The stencil is not in _children, so the lifecycle calls a child would get are passed on here:
// while this node is running, the old stencil exits before losing its parent and the new one
// enters after gaining it.
void ClippingNode::setStencil(Node* stencil)
{
    if (_stencil == stencil) {
        return;
    }
    if (_stencil) {
        if (_running) {
            _stencil->onExitTransitionDidStart();
            _stencil->onExit();
        }
        _stencil->setParent(nullptr);
    }
    CC_SAFE_RETAIN(stencil);
    CC_SAFE_RELEASE(_stencil);
    _stencil = stencil;
    if (_stencil) {
        _stencil->setParent(this);
        if (_alphaThreshold < 1.0f) {
            applyAlphaThreshold(_stencil);
        }
        if (_running) {
            _stencil->onEnter();
            if (_isTransitionFinished) {
                _stencil->onEnterTransitionDidFinish();
            }
        }
    }
}

void ClippingNode::setAlphaThreshold(GLfloat alphaThreshold)
{
    _alphaThreshold = alphaThreshold;
    if (_stencil && alphaThreshold < 1.0f) {
        applyAlphaThreshold(_stencil);
    }
}

// Gives the node and its whole subtree the alpha-test program, with a new state for each node to
// carry the threshold. It runs when the stencil or the threshold is set, so children added to the
// stencil later are not reached.
void ClippingNode::applyAlphaThreshold(Node* node)
{
    // Sprites send world-space vertices, so the no-model-view variant is the one to use.
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    if (!program) {
        return;
    }
    GLProgramState* state = GLProgramState::create(program);
    state->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, _alphaThreshold);
    node->setGLProgramState(state);
    for (Node* child : node->getChildren()) {
        applyAlphaThreshold(child);
    }
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (_stencil) {
        _stencil->onEnter();
    }
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil) {
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onExitTransitionDidStart()
{
    // Leaving runs in the reverse order of entering: the stencil goes before the node itself.
    if (_stencil) {
        _stencil->onExitTransitionDidStart();
    }
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (_stencil) {
        _stencil->onExit();
    }
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible || !hasContent()) {
        return;
    }
    if (!_stencil) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // The group goes into the parent's queue only once something was clipped: a clipping node
    // whose children queue nothing draws no stencil (and breaks no batch around it).
    _groupCommand.init(_globalZOrder);
    // Read before pushGroup makes the group's queue the current one, because the group command
    // itself must go to the parent's queue.
    const int parentQueue = renderer->getCurrentRenderQueueID();
    const int queue = _groupCommand.getRenderQueueID();
    renderer->pushGroup(queue);

    _beforeVisitCmd.init(_globalZOrder);
    _beforeVisitCmd.func = [this]() { onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmd);

    // A counter, not a flag: the stencil may contain clipping nodes with stencils of their own,
    // and the outer visit must still count after the inner one ends.
    ++s_stencilVisits;
    _stencil->visit(renderer, _modelViewTransform, flags);
    --s_stencilVisits;

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.func = [this]() { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);
    // What is queued up to here belongs to the stencil and its callbacks; only growth beyond this
    // size means that there is something to clip.
    const size_t stencilCommands = renderer->getRenderQueueSize(queue);

    sortAllChildren();
    ptrdiff_t i = 0;
    // Children with a negative local z-order go behind this node's own draw, the rest in front;
    // sorting first lets one index split them.
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (child->getLocalZOrder() >= 0) {
            break;
        }
        visitHeld(child, renderer, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) {
        visitHeld(_children.at(i), renderer, flags);
    }

    // Compared before the closing callback is added, which would otherwise count as clipped
    // content.
    const bool clipped = renderer->getRenderQueueSize(queue) > stencilCommands;
    _afterVisitCmd.init(_globalZOrder);
    _afterVisitCmd.func = [this]() { onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmd);

    renderer->popGroup();
    if (clipped) {
        renderer->addCommand(&_groupCommand, parentQueue);
    }
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void ClippingNode::onBeforeVisit()
{
    ++s_layer;
    if (s_layer >= kStencilBits) {
        CCLOGWARN("ClippingNode: more than %d nested clipping nodes", int(kStencilBits));
    }
    // The third nested layer has s_layer 2: its own bit is 4, the lower bits are 3, and _mask
    // becomes 7.
    const GLint maskLayer = 1 << std::min(s_layer, kStencilBits - 1);
    const GLint maskLayerLower = maskLayer - 1;
    _mask = maskLayer | maskLayerLower;

    // The state in force, possibly that of an outer clipping node, is saved here for the later
    // callbacks to restore.
    _currentStencilEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint value = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &value);
    _currentStencilWriteMask = GLuint(value);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    _currentStencilFunc = GLenum(value);
    glGetIntegerv(GL_STENCIL_REF, &_currentStencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    _currentStencilValueMask = GLuint(value);
    glGetIntegerv(GL_STENCIL_FAIL, &value);
    _currentStencilFail = GLenum(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    _currentStencilPassDepthFail = GLenum(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    _currentStencilPassDepthPass = GLenum(value);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &_currentDepthWriteMask);

    glEnable(GL_STENCIL_TEST);
    // Only this layer's bit is written: clear it, then mark where the stencil draws.
    glStencilMask(GLuint(maskLayer));
    // glClear obeys the stencil write mask, so the bits of outer layers survive. When inverted,
    // the bit starts set and the stencil's drawing zeroes it, leaving the area outside the stencil
    // open.
    glClearStencil(_inverted ? maskLayer : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    // The stencil never reaches the colour buffer: every fragment fails and writes the bit.
    glStencilFunc(GL_NEVER, maskLayer, GLuint(maskLayer));
    glStencilOp(_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterDrawStencil()
{
    // Depth writes return here rather than in onAfterVisit, because the children need them as they
    // were.
    glDepthMask(_currentDepthWriteMask);
    // Draw only where this layer's bit and every outer layer's bit are set.
    glStencilFunc(GL_EQUAL, _mask, GLuint(_mask));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Undoes the stencil state of onBeforeVisit, then gives the layer back so that the next sibling
// uses the same bit.
void ClippingNode::onAfterVisit()
{
    glStencilFunc(_currentStencilFunc, _currentStencilRef, _currentStencilValueMask);
    glStencilOp(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
    glStencilMask(_currentStencilWriteMask);
    if (!_currentStencilEnabled) {
        glDisable(GL_STENCIL_TEST);
    }
    --s_layer;
}

ClippingRectangleNode* ClippingRectangleNode::create()
{
    auto* node = new ClippingRectangleNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion)
{
    ClippingRectangleNode* node = create();
    if (node) {
        node->setClippingRegion(clippingRegion);
    }
    return node;
}

void ClippingRectangleNode::onBeforeVisitScissor()
{
    if (!_clippingEnabled) {
        return;
    }
    _previousScissorEnabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    // The box is saved even with the test off, because onAfterVisitScissor restores it in either
    // case.
    glGetIntegerv(GL_SCISSOR_BOX, _previousBox);

    // The region's corners through the projection into the viewport of the framebuffer bound now,
    // so that the box is right on the screen and in a render texture of any size (scale and
    // translation; rotation is not followed).
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const Mat4 toClip = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) *
                        getNodeToWorldTransform();
    auto toPixels = [&](float px, float py) {
        const Vec4 clip = toClip * Vec4(px, py, 0.0f, 1.0f);
        const float w = clip.w != 0.0f ? clip.w : 1.0f;
        // Clip coordinates from -1 to 1 map onto the viewport: x = 0 in a viewport 960 wide that
        // starts at 0 gives 480.
        return Vec2(float(viewport[0]) + (clip.x / w + 1.0f) * 0.5f * float(viewport[2]),
                    float(viewport[1]) + (clip.y / w + 1.0f) * 0.5f * float(viewport[3]));
    };
    const Vec2 a = toPixels(_clippingRegion.origin.x, _clippingRegion.origin.y);
    const Vec2 b = toPixels(_clippingRegion.origin.x + _clippingRegion.size.width,
                            _clippingRegion.origin.y + _clippingRegion.size.height);
    // Rounded outwards, less a hair, so that a corner landing on a pixel edge in floating point
    // does not take in the next pixel.
    constexpr float Slack = 1.0f / 64.0f;
    // Edges at 9.995 and 20.005 give 10 and 20, while 10.3 and 20.7 widen to 10 and 21.
    GLint box[4] = {GLint(std::floor(std::min(a.x, b.x) + Slack)),
                    GLint(std::floor(std::min(a.y, b.y) + Slack)), 0, 0};
    box[2] = GLint(std::ceil(std::max(a.x, b.x) - Slack)) - box[0];
    box[3] = GLint(std::ceil(std::max(a.y, b.y) - Slack)) - box[1];
    // Intersects with the outer box: 10 to 60 inside 40 to 140 leaves 40 to 60, a width of 20.
    // Boxes that do not meet give a size of 0, so nothing is drawn.
    if (_previousScissorEnabled) {
        const GLint x0 = std::max(box[0], _previousBox[0]);
        const GLint y0 = std::max(box[1], _previousBox[1]);
        const GLint x1 = std::min(box[0] + box[2], _previousBox[0] + _previousBox[2]);
        const GLint y1 = std::min(box[1] + box[3], _previousBox[1] + _previousBox[3]);
        box[0] = x0;
        box[1] = y0;
        box[2] = std::max(0, x1 - x0);
        box[3] = std::max(0, y1 - y0);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(box[0], box[1], std::max(0, box[2]), std::max(0, box[3]));
}

void ClippingRectangleNode::onAfterVisitScissor()
{
    if (!_clippingEnabled) {
        return;
    }
    glScissor(_previousBox[0], _previousBox[1], _previousBox[2], _previousBox[3]);
    if (!_previousScissorEnabled) {
        glDisable(GL_SCISSOR_TEST);
    }
}

// The two callbacks bracket the commands that Node::visit queues. They are queued even when
// clipping is off and test the flag themselves when they run, so it must not change between them.
void ClippingRectangleNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.func = [this]() { onBeforeVisitScissor(); };
    renderer->addCommand(&_beforeVisitCmdScissor);

    Node::visit(renderer, parentTransform, parentFlags);

    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.func = [this]() { onAfterVisitScissor(); };
    renderer->addCommand(&_afterVisitCmdScissor);
}

} // namespace cocos2d
