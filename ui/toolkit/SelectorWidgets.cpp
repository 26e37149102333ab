/*
 * Draws the frames that mark the focused widget and animates them as the selector's state and
 * rectangle change. The state hooks start or stop fades, and the rectangle hooks place the
 * sprites. Sprites, shader states and running actions are held by manual retain and release, so a
 * fade must be stopped and its slot emptied before another takes the slot or the sprite is let go.
 * The light position and the glow reach the shader as uniforms, and the frames still work when
 * there is no shader state. The last widget only passes commands on to its target.
 */
#include "ui/toolkit/SelectorWidgets.h"

#include "audio/AudioController.h"
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/gl/GLProgramState.h"
#include "ui/toolkit/SelectorShaderManager.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"

namespace vhui {

using namespace glimmerix::ui;

namespace {

constexpr float SelectorFadeTime = 0.2f;

// Empties the slot as well, so a second call does nothing. The stop comes before the release,
// while the slot's own reference still keeps the action alive.
void releaseAction(cocos2d::Action*& action, cocos2d::Node* target)
{
    if (!action) {
        return;
    }
    if (target) {
        target->stopAction(action);
    }
    action->release();
    action = nullptr;
}

// Runs `action` on the target and keeps it retained in `slot`.
void runKept(cocos2d::Node* target, cocos2d::Action*& slot, cocos2d::Action* action)
{
    if (!target || !action) {
        return;
    }
    action->retain();
    // The slot is overwritten without a release, so callers empty it with releaseAction first;
    // otherwise the earlier action would leak and could no longer be stopped.
    slot = action;
    target->runAction(action);
}

// Opacity and colour run side by side under one ease, so they end together. Sine-out is fast at
// first: after 0.1 s of the 0.2 s the values are at sin(45°), about 71 % of the way.
cocos2d::ActionInterval* fadeTint(uint8_t alpha, const cocos2d::Color3B& color)
{
    return cocos2d::EaseSineOut::create(cocos2d::Spawn::createWithTwoActions(
        cocos2d::FadeTo::create(SelectorFadeTime, alpha), cocos2d::TintTo::create(SelectorFadeTime, color)));
}

} // namespace

// --- SubmenuSelectorWidget ---

SubmenuSelectorWidget::~SubmenuSelectorWidget()
{
    unscheduleUpdate();
    // The glow fade's callback captures this widget, so it must not run on after the destructor.
    // Both fades are stopped here while the sprite is still held.
    releaseAction(colorAction, sprite);
    releaseAction(powerAction, sprite);
    if (sprite) {
        sprite->release();
    }
    if (shaderState) {
        shaderState->release();
    }
}

// The retained reference keeps the sprite valid for the action cleanup even once it has left its
// parent. If no nine-patch can be made, the sprite stays null, which the other methods check for.
void SubmenuSelectorWidget::makeSprite(const std::string& image)
{
    if (sprite) {
        releaseAction(colorAction, sprite);
        releaseAction(powerAction, sprite);
        sprite->removeFromParent();
        sprite->release();
        sprite = nullptr;
    }
    sprite = createNinePatch(image);
    if (!sprite) {
        return;
    }
    sprite->retain();
    sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    sprite->setColor(TextStyles::getInstance()->getColor(36));
    sprite->setOpacity(0);
    sprite->setVisible(false);
    // The negative order draws the frame behind the widget's own content.
    addChild(sprite, -1);
}

void SubmenuSelectorWidget::build()
{
    SelectorBaseWidget::build();
    setMargins(0.0f, 0.0f, 0.0f, 0.0f);
    setInnerBorder(0.0f, 0.0f, 0.0f, 0.0f);
    makeSprite(DefaultImage);
    shaderState = SelectorShaderManager::getInstance()->createProgramState();
    if (shaderState) {
        shaderState->retain();
    }
    setPower(InactivePower);
    if (shaderState) {
        shaderState->setUniformFloat("u_fade_start", 1.0f);
    }
    scheduleUpdate();
    animationTime = 0.0f;
}

void SubmenuSelectorWidget::onPropertyChanged(IImageProperty*, const std::string* value)
{
    makeSprite(*value);
    // A new sprite does not carry the shader state, which is otherwise attached only on the change
    // to Shown, so it is attached again here.
    if (sprite && shaderState && getSelectorState() != Hidden) {
        sprite->setGLProgramState(shaderState);
    }
}

// The value is recorded even without a shader state, so getPower() answers either way.
void SubmenuSelectorWidget::setPower(float value)
{
    power = value;
    if (shaderState) {
        shaderState->setUniformFloat("u_power", value);
    }
}

void SubmenuSelectorWidget::setProgressUniform(float value)
{
    progressValue = value;
    if (shaderState) {
        shaderState->setUniformFloat("u_progress", value);
    }
}

void SubmenuSelectorWidget::update(float dt)
{
    SelectorBaseWidget::update(dt);
    const float length = cycle();
    // The light position wraps at the end of a cycle: with 10 seconds, 9.99 plus a frame of 0.02
    // gives 10.01, which wraps to 0.01 and is sent as 0.001.
    animationTime += dt;
    if (animationTime > length) {
        animationTime -= length;
    }
    setProgressUniform(animationTime / length);
    if (sprite && shaderState) {
        // The bounds are in world space, so they are sent again every frame: an ancestor that
        // moves changes them without a call of onSelectorRectChanged. The sprite is anchored at
        // its centre, hence half its size is taken off to reach the corner.
        const cocos2d::Size size = sprite->getContentSize();
        const cocos2d::Vec2 position = sprite->getPosition();
        setSelectorBounds(shaderState, this,
                          cocos2d::Rect(position.x - size.width / 2, position.y - size.height / 2, size.width,
                                        size.height));
    }
}

void SubmenuSelectorWidget::onSelectorRectChanged(const cocos2d::Rect& rect)
{
    if (sprite) {
        sprite->setPosition(cocos2d::Vec2(rect.getMidX(), rect.getMidY()));
        sprite->setContentSize(rect.size);
    }
    setSelectorBounds(shaderState, this, rect);
}

void SubmenuSelectorWidget::onWatchMoved(Widget* widget, const cocos2d::Rect& bounds)
{
    // The comparison comes before the base call, so it sees the target as it was before this move
    // was passed on. A report for the same widget, such as one with new bounds, stays silent.
    if (getSelectorState() == Shown && widget != getTarget()) {
        audio::AudioController::getInstance().playSound(MoveSound);
    }
    SelectorBaseWidget::onWatchMoved(widget, bounds);
}

// While this is true the frame has no settled place, so the change to Shown sets its final look at
// once instead of fading.
bool SubmenuSelectorWidget::isLayoutPending() const
{
    return (getLayoutFlags() & (NeverLaidOut | NeedsLayout)) != 0;
}

void SubmenuSelectorWidget::stopColorAction()
{
    releaseAction(colorAction, sprite);
}

void SubmenuSelectorWidget::stopPowerAction()
{
    releaseAction(powerAction, sprite);
}

void SubmenuSelectorWidget::onSelectorStateChanged(int state)
{
    if (state != Shown && state != Resting && state != Hidden) {
        return;
    }
    stopColorAction();
    // Hiding leaves a running glow fade alone, to finish while the frame fades out. The other two
    // states set the glow themselves and need its slot empty.
    if (state != Hidden) {
        stopPowerAction();
    }
    TextStyles* styles = TextStyles::getInstance();
    auto powerTo = [this](float from, float to) {
        return cocos2d::EaseSineOut::create(cocos2d::ActionFloat::create(
            SelectorFadeTime, from, to, [this](float value) { setPower(value); }));
    };
    if (state == Shown) {
        if (sprite) {
            sprite->setVisible(true);
            if (shaderState) {
                sprite->setGLProgramState(shaderState);
            }
        }
        if (isLayoutPending() || !sprite) {
            if (sprite) {
                sprite->setOpacity(styles->getColor4(32).a);
                sprite->setColor(styles->getColor(32));
            }
            setPower(ActivePower);
            return;
        }
        // Opacity and colour start from what the sprite has now, while the glow starts from the
        // fixed 0.02, whatever power holds at that moment.
        runKept(sprite, colorAction, fadeTint(styles->getColor4(32).a, styles->getColor(32)));
        runKept(sprite, powerAction, powerTo(InactivePower, ActivePower));
    } else if (state == Resting) {
        if (!sprite) {
            setPower(InactivePower);
            return;
        }
        runKept(sprite, colorAction, fadeTint(styles->getColor4(34).a, styles->getColor(34)));
        runKept(sprite, powerAction, powerTo(ActivePower, InactivePower));
    } else {
        // Hide comes last so that the sprite stays visible through its fade. Stopping the sequence
        // early, as a quick return to Shown does, also cancels the Hide, so it cannot blank the
        // frame later.
        runKept(sprite, colorAction,
                cocos2d::Sequence::createWithTwoActions(
                    cocos2d::EaseSineOut::create(cocos2d::FadeOut::create(SelectorFadeTime)),
                    cocos2d::Hide::create()));
    }
}

// --- MainMenuSelectorWidget ---

MainMenuSelectorWidget::~MainMenuSelectorWidget()
{
    if (ornament) {
        ornament->release();
    }
}

void MainMenuSelectorWidget::build()
{
    SubmenuSelectorWidget::build();
    ornament = createSprite(OrnamentImage);
    if (ornament) {
        ornament->retain();
        // Placed on the rectangle's left edge, the ornament has 30 % of its width outside the
        // frame and 70 % inside.
        ornament->setAnchorPoint(cocos2d::Vec2(0.3f, 0.5f));
        ornament->setFlippedX(true);
        ornament->setVisible(true);
        addChild(ornament, -1);
    }
    // These values replace the 1.0 and 0.02 that the base build has just set, so they must come
    // after it. The glow of 0.1 lasts until the first change to Shown or Resting.
    if (shaderState) {
        shaderState->setUniformFloat("u_fade_start", 0.0f);
    }
    setPower(0.1f);
}

void MainMenuSelectorWidget::onSelectorRectChanged(const cocos2d::Rect& rect)
{
    SubmenuSelectorWidget::onSelectorRectChanged(rect);
    if (ornament) {
        ornament->setPosition(cocos2d::Vec2(rect.origin.x, rect.getMidY()));
    }
}

// The ornament switches at once, without the frame's 0.2 s fade; Resting leaves it as it is.
void MainMenuSelectorWidget::onSelectorStateChanged(int state)
{
    SubmenuSelectorWidget::onSelectorStateChanged(state);
    if (!ornament) {
        return;
    }
    if (state == Hidden) {
        ornament->setVisible(false);
    } else if (state == Shown) {
        ornament->setVisible(true);
    }
}

// --- DecoratedSelectorWidget ---

DecoratedSelectorWidget::~DecoratedSelectorWidget()
{
    // The fade is stopped on the sprite, so this has to come before the loop that releases the
    // sprite.
    releaseAction(colorAction, sprite);
    for (cocos2d::Node* node :
         {static_cast<cocos2d::Node*>(sprite), static_cast<cocos2d::Node*>(leftOrnament),
          static_cast<cocos2d::Node*>(rightOrnament)}) {
        if (node) {
            node->release();
        }
    }
}

void DecoratedSelectorWidget::build()
{
    SelectorBaseWidget::build();
    setMargins(0.0f, 0.0f, 0.0f, 0.0f);
    setInnerBorder(0.0f, 0.0f, 0.0f, 0.0f);
    sprite = createNinePatch(SubmenuSelectorWidget::DefaultImage);
    if (sprite) {
        sprite->retain();
        sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        sprite->setColor(TextStyles::getInstance()->getColor(32));
        sprite->setOpacity(0);
        sprite->setVisible(false);
        addChild(sprite);
    }
    leftOrnament = createSprite(MainMenuSelectorWidget::OrnamentImage);
    if (leftOrnament) {
        leftOrnament->retain();
        // The anchors 0.4 here and 0.6 on the right mirror each other: each ornament has 40 % of
        // its width outside its edge of the frame.
        leftOrnament->setAnchorPoint(cocos2d::Vec2(0.4f, 0.5f));
        leftOrnament->setFlippedX(true);
        leftOrnament->setVisible(false);
        addChild(leftOrnament);
    }
    rightOrnament = createSprite(MainMenuSelectorWidget::OrnamentImage);
    if (rightOrnament) {
        rightOrnament->retain();
        rightOrnament->setAnchorPoint(cocos2d::Vec2(0.6f, 0.5f));
        rightOrnament->setVisible(false);
        addChild(rightOrnament);
    }
}

void DecoratedSelectorWidget::onSelectorRectChanged(const cocos2d::Rect& rect)
{
    if (sprite) {
        sprite->setPosition(cocos2d::Vec2(rect.getMidX(), rect.getMidY()));
        sprite->setContentSize(rect.size);
    }
    if (leftOrnament) {
        leftOrnament->setPosition(cocos2d::Vec2(rect.origin.x, rect.getMidY()));
    }
    if (rightOrnament) {
        rightOrnament->setPosition(cocos2d::Vec2(rect.origin.x + rect.size.width, rect.getMidY()));
    }
}

// Hidden matches neither branch, so the frame and its ornaments keep their look and a running fade
// goes on.
void DecoratedSelectorWidget::onSelectorStateChanged(int state)
{
    TextStyles* styles = TextStyles::getInstance();
    if (state == Shown) {
        releaseAction(colorAction, sprite);
        for (cocos2d::Node* node :
             {static_cast<cocos2d::Node*>(sprite), static_cast<cocos2d::Node*>(leftOrnament),
              static_cast<cocos2d::Node*>(rightOrnament)}) {
            if (node) {
                node->setVisible(true);
            }
        }
        if (!sprite) {
            return;
        }
        // Before a settled layout the frame appears at full opacity with no fade; its tint stays
        // as it was last set, at first entry 32 from build().
        if ((getLayoutFlags() & (NeverLaidOut | NeedsLayout)) != 0) {
            sprite->setOpacity(255);
            return;
        }
        runKept(sprite, colorAction, fadeTint(styles->getColor4(32).a, styles->getColor(32)));
    } else if (state == Resting) {
        releaseAction(colorAction, sprite);
        runKept(sprite, colorAction, fadeTint(styles->getColor4(34).a, styles->getColor(34)));
    }
}

// --- ForwardCommandsWidget ---

Command::Result ForwardCommandsWidget::handleCommand(const std::string& command, Event& event)
{
    // The target is a plain pointer that is not retained, so whoever sets it must clear it before
    // the handler goes away.
    if (!target) {
        return Command::NotHandled;
    }
    return target->processCommand(command, event);
}

} // namespace vhui
