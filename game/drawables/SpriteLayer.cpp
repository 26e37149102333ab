/*
 * Shows one image, still or animated, that follows a conditional value. The entry holds the parsed
 * settings and the value; the instance binds to it and owns a container node that stays the same
 * while the sprite inside is replaced. A change arrives as an event, has its name expanded and
 * ends in setImage, which retires the old sprite and brings in the new one, with a transition if
 * set. Bounds and hit tests work from the frame currently shown.
 */
#include "game/drawables/SpriteLayer.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/BuildingDynamicDrawable.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/JsonFiles.h"
#include "platform/util/CCActionSuicide.h"

namespace game::drawables {

using cocos2d::Vec2;

void SpriteLayerEntry::readKey(const std::string& key, const Json::Value& value)
{
    if (key == "sprite") {
        image = ConditionalValue::parse(value);
    } else if (key == "animation") {
        image = ConditionalValue::parse(value);
        // The value shares the image field with the still sprite; this flag alone makes setImage
        // build a looping animation from the name.
        flags |= Animated;
    } else if (key == "fps") {
        // Only a real number counts: an integer (no decimal point or exponent) is ignored. A rate
        // of zero or below would give no usable frame delay and is ignored as well.
        if (isReal(value) && value.asDouble() > 0.0) {
            frameDelay = static_cast<float>(1.0 / value.asDouble());
        }
    } else if (key == "transition") {
        // An unknown word or a non-string turns the transition off, while a missing key leaves the
        // default crossfade.
        const std::string word = value.isString() ? value.asString() : std::string();
        transition = word == "fade"        ? TransitionFade
                     : word == "crossfade" ? TransitionCrossfade
                                           : TransitionNone;
    } else if (key == "transition-time") {
        if (value.isNumeric()) {
            transitionTime = static_cast<float>(value.asDouble());
        }
    } else if (key == "anchor") {
        // Starts from the centre, so an axis that is missing or not a real number stays at 0.5:
        // {"y": 0.0} gives (0.5, 0.0), but {"y": 0} gives (0.5, 0.5).
        anchor = Vec2(0.5f, 0.5f);
        if (value.isString()) {
            if (value.asString() == "bottom") {
                anchor = Vec2(0.5f, 0.0f);
            }
        } else if (value.isObject()) {
            const Json::Value& x = value["x"];
            const Json::Value& y = value["y"];
            if (isReal(x)) {
                anchor.x = static_cast<float>(x.asDouble());
            }
            if (isReal(y)) {
                anchor.y = static_cast<float>(y.asDouble());
            }
        }
    } else if (key == "touchable") {
        if (value.isBool() && value.asBool()) {
            flags |= Touchable;
        }
    } else if (value.isString()) {
        addAttribute(key, value.asString());
    }
}

std::unique_ptr<DynamicDrawableLayer::Instance>
SpriteLayerEntry::createInstance(BuildingDynamicDrawable* owner, ConditionalValueContext* context) const
{
    return std::make_unique<SpriteLayerInstance>(owner, context, this);
}

SpriteLayerInstance::SpriteLayerInstance(BuildingDynamicDrawable* owner, ConditionalValueContext* context,
                                         const SpriteLayerEntry* entry)
    : TInstance(owner, context, entry)
{
    container = cocos2d::Node::create();
    container->retain();
    container->setCascadeColorEnabled(true);
    container->setCascadeOpacityEnabled(true);
    if (entry->image) {
        context->addBinding(entry->image->bind(
            [this](const ConditionalValue::ValueChangedEvent& event) { onImageChanged(event); }));
    }
}

SpriteLayerInstance::~SpriteLayerInstance()
{
    if (sprite) {
        sprite->release();
    }
    container->release();
}

void SpriteLayerInstance::onImageChanged(const ConditionalValue::ValueChangedEvent& event)
{
    if (event.value->isNull()) {
        setImage("", event.flags);
    } else if (event.value->isString()) {
        setImage(context->expand(event.value->asString()), event.flags);
    }
}

void SpriteLayerInstance::setImage(const std::string& name, std::uint32_t flags)
{
    // An unchanged name must not restart the animation or the transition. As imageName starts out
    // empty, a first value of null also ends here.
    if (name == imageName) {
        return;
    }
    imageName = name;
    // The first value appears at once; only later changes use the transition.
    const int transition = (flags & ConditionalValue::ValueChangedEvent::Initial)
                               ? SpriteLayerEntry::TransitionNone
                               : entry->transition;
    float delay = 0.0f;
    if (sprite) {
        if (transition == SpriteLayerEntry::TransitionNone) {
            sprite->removeFromParentAndCleanup(true);
        } else {
            // With a time of 0.2, a fade hides the old sprite from 0 to 0.2 and shows the new one
            // from 0.2 to 0.4; a crossfade leaves the delay at 0, so both run from 0 to 0.2.
            if (transition == SpriteLayerEntry::TransitionFade) {
                delay = entry->transitionTime;
            }
            sprite->runAction(cocos2d::Sequence::create(cocos2d::FadeOut::create(entry->transitionTime),
                                                        qvutil::CCActionSuicide<cocos2d::Node>::create(),
                                                        nullptr));
        }
        // Gives up only this object's reference; a fading sprite lives on as a child of the
        // container.
        sprite->release();
        sprite = nullptr;
    }
    if (name.empty()) {
        return;
    }
    if (entry->flags & SpriteLayerEntry::Animated) {
        sprite = createSprite(name);
        if (sprite) {
            prepareNode(createFrameAnimation(name, true, entry->frameDelay), sprite, owner);
        }
    } else {
        sprite = createSpriteOfFrame(name);
        if (sprite && owner) {
            if (cocos2d::GLProgramState* state = owner->getShaderState(sprite)) {
                sprite->setGLProgramState(state);
            }
        }
    }
    // A frame that does not exist shows nothing.
    if (!sprite) {
        return;
    }
    sprite->retain();
    sprite->setAnchorPoint(entry->anchor);
    sprite->setCascadeOpacityEnabled(true);
    sprite->setCascadeColorEnabled(true);
    container->addChild(sprite);
    if (transition != SpriteLayerEntry::TransitionNone) {
        sprite->setOpacity(0);
        sprite->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(delay),
                                                    cocos2d::FadeIn::create(entry->transitionTime), nullptr));
    }
}

cocos2d::Rect SpriteLayerInstance::getBounds()
{
    cocos2d::SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
    if (!frame) {
        return cocos2d::Rect();
    }
    // The offset runs from the centre of the untrimmed image to the centre of the trimmed one. An
    // untrimmed 100 x 80, trimmed 60 x 40, offset (0, 0) and anchor (0.5, 0.0) give x = 20 - 50 =
    // -30 and y = 20 - 0 = 20, with size 60 x 40.
    const Vec2& offset = frame->getOffset();
    const cocos2d::Size& original = frame->getOriginalSize();
    const cocos2d::Size& size = frame->getRect().size;
    const Vec2& a = sprite->getAnchorPoint();
    return cocos2d::Rect(offset.x + (original.width - size.width) / 2 - original.width * a.x,
                         offset.y + (original.height - size.height) / 2 - original.height * a.y, size.width,
                         size.height);
}

bool SpriteLayerInstance::hitTest(const Vec2& point)
{
    cocos2d::SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
    if (!frame || !(entry->flags & SpriteLayerEntry::Touchable)) {
        return false;
    }
    // Steps down from the space of the container's parent into the container, then into the
    // sprite, whose origin is the lower left corner of the untrimmed image; so, unlike in
    // getBounds, no anchor is subtracted.
    Vec2 inContainer = cocos2d::PointApplyAffineTransform(point, container->getParentToNodeAffineTransform());
    Vec2 p = cocos2d::PointApplyAffineTransform(inContainer, sprite->getParentToNodeAffineTransform());
    const Vec2& offset = frame->getOffset();
    const cocos2d::Size& original = frame->getOriginalSize();
    const cocos2d::Size& size = frame->getRect().size;
    const float left = offset.x + (original.width - size.width) / 2;
    const float bottom = offset.y + (original.height - size.height) / 2;
    if (p.x < left || p.x > left + size.width || p.y < bottom || p.y > bottom + size.height) {
        return false;
    }
    const cocos2d::PolygonInfo& polygon = frame->getPolygonInfo();
    const int triangles = polygon.getTrianglesCount();
    if (triangles == 0) {
        return true;
    }
    const auto& verts = polygon.verts;
    const auto& indices = polygon.indices;
    for (int t = 0; t < triangles; ++t) {
        const auto& va = verts[indices[t * 3]].vertices;
        const auto& vb = verts[indices[t * 3 + 1]].vertices;
        const auto& vc = verts[indices[t * 3 + 2]].vertices;
        // Writes p as va + s * ec + u * eb. For va = (0, 0), vb = (0, 10), vc = (10, 0) and p =
        // (2, 3), s is 0.2 and u is 0.3; their sum 0.5 is below 1, so p is inside.
        const Vec2 ec(vc.x - va.x, vc.y - va.y);
        const Vec2 eb(vb.x - va.x, vb.y - va.y);
        const Vec2 ep(p.x - va.x, p.y - va.y);
        const float cc = ec.dot(ec), cb = ec.dot(eb), cp = ec.dot(ep), bb = eb.dot(eb), bp = eb.dot(ep);
        const float denominator = cc * bb - cb * cb;
        // A triangle without area covers no point and would cause a division by zero.
        if (denominator == 0.0f) {
            continue;
        }
        const float inv = 1.0f / denominator;
        const float s = (bb * cp - cb * bp) * inv;
        const float u = (cc * bp - cb * cp) * inv;
        if (s >= 0.0f && u >= 0.0f && s + u < 1.0f) {
            return true;
        }
    }
    return false;
}

} // namespace game::drawables
