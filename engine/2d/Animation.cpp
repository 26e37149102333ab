/*
 * Builds frame animations and plays them on a sprite as an interval action. AnimationFrame pairs a
 * sprite frame with a length in delay units, Animation sums those units, and Animate turns them
 * into start times between 0 and 1 when it is created. update then compares the action's progress
 * with these start times and sets each frame as it falls due, with _nextFrame remembering how far
 * the current loop has come.
 */
#include "engine/2d/Animation.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Macros.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    auto* frame = new AnimationFrame();
    frame->setSpriteFrame(spriteFrame);
    frame->_delayUnits = delayUnits;
    frame->_userInfo = userInfo;
    frame->autorelease();
    return frame;
}

AnimationFrame::~AnimationFrame()
{
    CC_SAFE_RELEASE(_spriteFrame);
}

// Retains the new frame before releasing the old one, so setting the frame already held cannot
// destroy it in between.
void AnimationFrame::setSpriteFrame(SpriteFrame* frame)
{
    CC_SAFE_RETAIN(frame);
    CC_SAFE_RELEASE(_spriteFrame);
    _spriteFrame = frame;
}

AnimationFrame* AnimationFrame::clone() const
{
    return create(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits, _userInfo);
}

Animation* Animation::create()
{
    auto* animation = new Animation();
    animation->_loops = 1;
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    Animation* animation = create();
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    animation->setFrames(frames);
    return animation;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay,
                                             unsigned int loops)
{
    Animation* animation = create();
    animation->_delayPerUnit = delay;
    animation->_loops = loops;
    for (SpriteFrame* frame : frames) {
        animation->addSpriteFrame(frame);
    }
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    _frames.pushBack(AnimationFrame::create(frame, 1.0f, ValueMap()));
    _totalDelayUnits += 1.0f;
}

// The total is added up here once; a later setDelayUnits on a frame does not change it until
// setFrames runs again.
void Animation::setFrames(const Vector<AnimationFrame*>& frames)
{
    _frames = frames;
    _totalDelayUnits = 0.0f;
    for (AnimationFrame* frame : _frames) {
        _totalDelayUnits += frame->getDelayUnits();
    }
}

Animation* Animation::clone() const
{
    Animation* copy = create();
    copy->_delayPerUnit = _delayPerUnit;
    copy->_loops = _loops;
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    copy->setFrames(_frames);
    return copy;
}

Animate* Animate::create(Animation* animation)
{
    auto* animate = new Animate();
    if (animate->initWithAnimation(animation)) {
        animate->autorelease();
        return animate;
    }
    delete animate;
    return nullptr;
}

Animate::~Animate()
{
    CC_SAFE_RELEASE(_animation);
    CC_SAFE_RELEASE(_origFrame);
}

// Fails on a null animation, which makes create return null. The action lasts for all loops
// together, while the split times describe a single loop.
bool Animate::initWithAnimation(Animation* animation)
{
    if (!animation) {
        return false;
    }
    const float singleDuration = animation->getDuration();
    if (!ActionInterval::initWithDuration(singleDuration * float(animation->getLoops()))) {
        return false;
    }
    setAnimation(animation);
    _splitTimes.clear();
    float accumulated = 0.0f;
    // The floor keeps the division defined for an animation without frames. Units 1, 2 and 1 at
    // 0.5 per unit last 2, so the frames start at 0, 0.25 and 0.75.
    const float perUnit = singleDuration / std::max(animation->getTotalDelayUnits(), 1e-6f);
    for (AnimationFrame* frame : animation->getFrames()) {
        const float start = singleDuration > 0.0f ? accumulated * perUnit / singleDuration : 0.0f;
        accumulated += frame->getDelayUnits();
        _splitTimes.push_back(start);
    }
    return true;
}

void Animate::setAnimation(Animation* animation)
{
    CC_SAFE_RETAIN(animation);
    CC_SAFE_RELEASE(_animation);
    _animation = animation;
}

Animate* Animate::clone() const
{
    return create(_animation ? _animation->clone() : nullptr);
}

Animate* Animate::reverse() const
{
    Vector<AnimationFrame*> frames;
    const auto& source = _animation->getFrames();
    for (auto it = source.rbegin(); it != source.rend(); ++it) {
        frames.pushBack((*it)->clone());
    }
    return create(Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops()));
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    auto* sprite = static_cast<Sprite*>(target);
    CC_SAFE_RELEASE(_origFrame);
    if (_animation->getRestoreOriginalFrame() && sprite) {
        _origFrame = sprite->getSpriteFrame();
        CC_SAFE_RETAIN(_origFrame);
    }
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop()
{
    // Runs before the base stop, while _target is still set.
    if (_animation->getRestoreOriginalFrame() && _target && _origFrame) {
        static_cast<Sprite*>(_target)->setSpriteFrame(_origFrame);
    }
    ActionInterval::stop();
}

void Animate::update(float t)
{
    if (!_target || !_animation) {
        return;
    }
    // Within a run of several loops, t restarts for each loop.
    if (t < 1.0f) {
        // With 2 loops, t = 0.6 becomes 1.2: loop 1 begins, the frame position returns to 0 and t
        // goes on as 0.2. At t = 1 this is skipped, since wrapping would give 0 and the remaining
        // frames would not be shown.
        t *= float(_animation->getLoops());
        const auto loopNumber = static_cast<unsigned int>(t);
        if (loopNumber > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    const auto& frames = _animation->getFrames();
    const int count = int(frames.size());
    // Catches up: after a long step the frames already due are set in turn, and the last of them
    // stays visible.
    for (int i = _nextFrame; i < count; ++i) {
        if (_splitTimes[size_t(i)] <= t) {
            _currentFrameIndex = i;
            static_cast<Sprite*>(_target)->setSpriteFrame(frames.at(i)->getSpriteFrame());
            _nextFrame = i + 1;
        } else {
            break;
        }
    }
}

} // namespace cocos2d
