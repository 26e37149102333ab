/*
 * Draws one notification: an icon with a count that opens sideways to show a title, on its own
 * after slideOut or under the pointer. The slide is a set of parallel actions on the background,
 * stencil, glows and highlight, which must share one width and timing to look like one panel.
 * showPending marks a slide that was not cut short, held puts it off until setHeld releases it,
 * and collapse ends the slide and the pending state. A change of count plays a flash driven by
 * update. recycle readies the widget for another ticket, and use tells its users apart.
 */
#include "ui/hud/notifications/NotificationWidget.h"

#include "engine-ext/text/BitmapLabel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "framework/format/NumberFormatter.h"
#include "framework/format/TextFormatter.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"

#include <algorithm>

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::RefPtr;

namespace {

NotificationWidget::SoundPlayer& soundPlayer()
{
    // One player is shared by all notifications; it is empty until setSoundPlayer fills it, which
    // slideOut checks before playing.
    static NotificationWidget::SoundPlayer player;
    return player;
}

// Gives an empty sprite rather than null when the image can't be made, so build can set it up
// without checks.
cocos2d::Scale9Sprite* makeNinePatch(const std::string& name)
{
    cocos2d::Scale9Sprite* sprite = createNinePatch(name);
    return sprite ? sprite : cocos2d::Scale9Sprite::create();
}

// Resizes the node it runs on from one size to another.
cocos2d::FiniteTimeAction* resize(cocos2d::Node* node, cocos2d::Size from, cocos2d::Size to, float seconds)
{
    // Blends both sides linearly by t: from a width of 50 to 150, t = 0.5 gives 100. The node is
    // captured as a plain pointer, so the action should run on that same node and end with it.
    return cocos2d::ActionFloat::create(seconds, 0.0f, 1.0f, [node, from, to](float t) {
        node->setContentSize(cocos2d::Size(from.width + (to.width - from.width) * t,
                                           from.height + (to.height - from.height) * t));
    });
}

// Opens to the wider size, holds, and closes again: 0.3 + 0.3 + 3.0 + 0.3 + 0.3 seconds.
cocos2d::Action* slideSequence(cocos2d::Node* node, cocos2d::Size rest, cocos2d::Size open)
{
    // The whole lasts 4.2 s and starts closing at 3.9 s. The title's own sequence in slideOut is
    // timed to this, so changing one duration means changing the other.
    return cocos2d::Sequence::create(resize(node, rest, open, 0.3f), cocos2d::DelayTime::create(0.3f),
                                     cocos2d::DelayTime::create(3.0f), cocos2d::DelayTime::create(0.3f),
                                     resize(node, open, rest, 0.3f), nullptr);
}

void stopOn(cocos2d::Node* node, cocos2d::Action* action)
{
    // An action that never started, has ended or runs on another node is left alone; the target
    // test tells these apart.
    if (node && action && !action->isDone() && action->getTarget() == node) {
        node->stopAction(action);
    }
}

} // namespace

void NotificationWidget::setSoundPlayer(SoundPlayer player)
{
    soundPlayer() = std::move(player);
}

// Adds 10 to the panel's width, up to the cap. A panel of width 0 still opens by 10, provided the
// cap is not lower.
float NotificationWidget::slideWidthFor(float panelWidth)
{
    return std::min(panelWidth + 10.0f, MaxSlideWidth);
}

NotificationWidget::~NotificationWidget() = default;

// Builds the layers from back to front by their order: highlight -4, background -3, glows -2,
// flash -1, and the row of icon and title above them. All start at the resting size. Must run
// before slideOut can move anything.
void NotificationWidget::build()
{
    const cocos2d::Size rest(IconSize, IconSize);
    background = makeNinePatch("notification_background.png");
    background->setAnchorPoint(cocos2d::Vec2::ZERO);
    background->setContentSize(rest);
    addChild(background.get(), -3);

    firstGlow = makeNinePatch("glow_inner.png");
    secondGlow = makeNinePatch("glow_inner.png");
    for (cocos2d::Scale9Sprite* glow : {firstGlow.get(), secondGlow.get()}) {
        glow->setAnchorPoint(cocos2d::Vec2::ZERO);
        glow->setContentSize(rest);
        addChild(glow, -2);
    }

    highlight = makeNinePatch("question_popup_button_highlight.png");
    highlight->setAnchorPoint(cocos2d::Vec2::ZERO);
    // The highlight starts 6 to the left of and below the background, so it shows around its edge.
    // It stays invisible until runBlink fades it in.
    highlight->setPosition(cocos2d::Vec2(-6.0f, -6.0f));
    highlight->setContentSize(cocos2d::Size(HighlightSize, HighlightSize));
    highlight->setOpacity(0);
    addChild(highlight.get(), -4);

    // The stencil has the background's image and size, so the flash is cut to the background's
    // shape. It must be resized along with the background, or the flash would be cut to the wrong
    // width.
    stencil = makeNinePatch("notification_background.png");
    stencil->setAnchorPoint(cocos2d::Vec2::ZERO);
    stencil->setContentSize(rest);

    flashClip = cocos2d::ClippingNode::create(stencil.get());
    flashClip->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    flashClip->setAlphaThreshold(0.1f);
    addChild(flashClip.get(), -1);

    flashDot = cocos2d::DrawNode::create(1.0f);
    flashDot->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    flashDot->setPosition(cocos2d::Vec2(IconSize / 2.0f, IconSize / 2.0f));
    flashClip->addChild(flashDot.get());

    // White leaves the sprites untinted until a colour is set.
    const cocos2d::Color4B white(255, 255, 255, 255);
    if (getForegroundColor() != white) {
        setForegroundColor(white);
    }

    TextStyles* styles = TextStyles::getInstance();
    iconImage = dk::WidgetBuilder<glimmerix::ui::ImageWidget>().get();
    // Icon and title may have been set before build, when onPropertyChanged had no widget to pass
    // them to, so both are read from the properties here.
    iconImage->setImage(getIcon());
    iconImage->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    iconImage->setVerticalAlignment(glimmerix::ui::AlignCentre);

    RefPtr<glimmerix::ui::FrameWidget> iconCell = dk::WidgetBuilder<glimmerix::ui::FrameWidget>().get();
    iconCell->setMinSize(IconSize, IconSize);
    iconCell->setContent(iconImage.get());

    // The count lies over the icon in a cell of the same size, at its lower edge. It stays hidden
    // at 1, as setCount shows it only from 2 on.
    countText = dk::WidgetBuilder<glimmerix::ui::TextWidget>().get();
    countText->setFontStyle(styles->getStyle(CountTextStyle));
    countText->setText(glimmerix::NumberFormatter::getInstance()->formatInteger(1));
    countText->setVisibility(glimmerix::ui::Hidden);
    countText->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    countText->setVerticalAlignment(glimmerix::ui::AlignBottom);
    RefPtr<glimmerix::ui::FrameWidget> countCell = dk::WidgetBuilder<glimmerix::ui::FrameWidget>().get();
    countCell->setMinSize(IconSize, IconSize);
    countCell->setInnerBorder(0.0f, 0.0f, 0.0f, CountInset);
    countCell->setContent(countText.get());

    RefPtr<glimmerix::ui::StackLayoutWidget> iconStack =
        dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget>().get();
    iconStack->addChild(iconCell.get());
    iconStack->addChild(countCell.get());

    titleText = dk::WidgetBuilder<glimmerix::ui::TextWidget>().get();
    titleText->setText(getTitle());
    titleText->setTextOverflow(2);
    titleText->setVerticalAlignment(glimmerix::ui::AlignCentre);
    fitTitle();

    RefPtr<glimmerix::ui::FrameWidget> titleFrame = dk::WidgetBuilder<glimmerix::ui::FrameWidget>().get();
    titleFrame->setSize(MaxSlideWidth, IconSize);
    titleFrame->setVerticalAlignment(glimmerix::ui::AlignCentre);
    titleFrame->setContent(titleText.get());

    titlePanel = dk::WidgetBuilder<glimmerix::ui::AnimatedFrameWidget>().get();
    titlePanel->setVerticalAlignment(glimmerix::ui::AlignCentre);
    titlePanel->setContent(titleFrame.get());
    // The title keeps its place in the row while invisible; sliding and expanding change only its
    // opacity.
    titlePanel->getInnerNode()->setOpacity(0);

    RefPtr<glimmerix::ui::LinearLayoutWidget> row =
        dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget>().get();
    row->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
    row->setVerticalAlignment(glimmerix::ui::AlignCentre);
    row->addChild(iconStack.get());
    row->addChild(titlePanel.get());
    setContent(row.get());
    // A notification is made for a first entry, so counting starts at 1. Set directly, as setCount
    // would play a flash.
    count = 1;
}

void NotificationWidget::onPropertyChanged(glimmerix::ui::IIconProperty*, const std::string* value)
{
    // The property can change before build, when there is no image widget yet; build then picks
    // the value up.
    if (iconImage) {
        iconImage->setImage(*value);
    }
}

void NotificationWidget::onPropertyChanged(glimmerix::ui::ITitleProperty*, const std::string* value)
{
    if (titleText) {
        titleText->setText(*value);
        fitTitle();
    }
}

// Measures the title on a throwaway label and picks the style. The title may be a text id, so the
// formatted text is measured when there is a formatter. Both outcomes set style and line count,
// because a reused row may come from a title of the other kind.
void NotificationWidget::fitTitle()
{
    TextStyles* styles = TextStyles::getInstance();
    const cocos2d::FontStyle& style = styles->getStyle(TitleTextStyle);
    const std::string& title = titleText->getText();
    glimmerix::TextFormatter* formatter = glimmerix::ui::UiManager::getInstance()->getFormatter();
    cocos2d::BitmapLabel* line =
        title.empty() ? nullptr
                      : cocos2d::BitmapLabel::create(style, formatter ? formatter->format(title) : title);
    if (!line || line->getContentSize().width <= MaxSlideWidth) {
        titleText->setFontStyle(style);
        titleText->setMaxLines(1);
        return;
    }
    // Two lines of the smaller type, set closer than its own leading so both fit the icon's row.
    cocos2d::FontStyle tight = styles->getStyle(LongTitleTextStyle);
    // Changes a copy, so the shared style keeps its own line spacing.
    tight.lineSpacing += LongTitleLineSpacing;
    titleText->setFontStyle(tight);
    titleText->setMaxLines(2);
}

void NotificationWidget::onPropertyChanged(glimmerix::ui::IForegroundColorProperty*,
                                           const cocos2d::Color4B* value)
{
    // The colour's alpha is left out here; only the flash in update uses it. The stencil needs no
    // colour, as it only gives a shape.
    const cocos2d::Color3B colour(value->r, value->g, value->b);
    for (cocos2d::Scale9Sprite* sprite :
         {background.get(), firstGlow.get(), secondGlow.get(), highlight.get()}) {
        if (sprite) {
            sprite->setColor(colour);
        }
    }
}

void NotificationWidget::setCount(int n)
{
    if (n == count) {
        return;
    }
    // Equal counts have already returned, so this is true only for a real decrease.
    countDecreased = count >= n;
    count = n;
    // A count of 0 plays no flash, as the row is about to leave. A further change during a flash
    // starts it over without scheduling the update twice.
    if (n != 0) {
        if (!updateScheduled) {
            scheduleUpdate();
            updateScheduled = true;
        }
        flashTime = 0.0f;
    }
    if (!countText) {
        return;
    }
    countText->setText(glimmerix::NumberFormatter::getInstance()->formatInteger(n));
    // The visibility change lays the widget out again.
    countText->setVisibility(n >= 2 ? glimmerix::ui::Visible : glimmerix::ui::Hidden);
}

void NotificationWidget::update(float dt)
{
    if (flashDot) {
        flashDot->clear();
    }
    flashTime += dt;
    // The end of the flash stops the updates, so a resting notification costs nothing per frame.
    // The dot was cleared above and is not drawn again.
    if (flashTime >= FlashSeconds) {
        unscheduleUpdate();
        updateScheduled = false;
        dotRadius = 0.0f;
        dotAlpha = 0.0f;
        return;
    }
    const float progress = std::clamp(flashTime / FlashSeconds, 0.0f, 1.0f);
    const cocos2d::Color4B& c = getForegroundColor();
    // 1.41 rather than the square root of two, as the dot has always been drawn.
    const float base = IconSize * 1.41f;
    const float alpha = c.a / 255.0f;
    // A rise sends the dot outwards while it fades, a fall draws it inwards while it grows
    // stronger. At a progress of 0.25 with full alpha, a rise gives a quarter of the radius at
    // alpha 0.75, a fall three quarters of it at 0.25.
    if (countDecreased) {
        dotAlpha = alpha * progress;
        dotRadius = base * (1.0f - progress);
    } else {
        dotAlpha = alpha * (1.0f - progress);
        dotRadius = base * progress;
    }
    if (flashDot) {
        flashDot->drawDot(cocos2d::Vec2::ZERO, dotRadius,
                          cocos2d::Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, dotAlpha));
    }
    // A fall blinks at once, a rise only after 70% of the flash, when the dot has nearly reached
    // its full size. blinkRunning keeps the blink from being started again on every frame.
    if (!blinkRunning && (countDecreased || progress > 0.7f)) {
        runBlink();
    }
}

void NotificationWidget::runBlink()
{
    if (!highlight) {
        return;
    }
    // The sequence is built once and run again each time. It must not be started while it still
    // runs, so its last step clears blinkRunning to allow the next run.
    if (!blinkAction) {
        blinkAction =
            cocos2d::Sequence::create(cocos2d::FadeIn::create(0.3f), cocos2d::FadeOut::create(0.3f),
                                      cocos2d::CallFunc::create([this] { blinkRunning = false; }), nullptr);
    }
    highlight->runAction(blinkAction.get());
    blinkRunning = true;
}

// A collapsed title panel counts as width 0. The result is how far the background grows, not its
// full width.
float NotificationWidget::currentSlideWidth() const
{
    float panel = 0.0f;
    if (titlePanel && titlePanel->getVisibility() != glimmerix::ui::Collapsed) {
        panel = titlePanel->measure(MaxSlideWidth, IconSize).width;
    }
    return slideWidthFor(panel);
}

bool NotificationWidget::isSliding() const
{
    return backgroundSequence && !backgroundSequence->isDone();
}

bool NotificationWidget::hasSlideFinished() const
{
    // False before the first slide and while one runs. recycle drops the sequence, so a finished
    // slide does not count for the next ticket.
    return backgroundSequence && backgroundSequence->isDone();
}

void NotificationWidget::slideOut(const std::string& sound)
{
    // While held, only the wish to slide and its latest sound are noted; setHeld plays them on
    // release. showPending is left as it is, since setHeld needs it.
    if (held) {
        slideWaiting = true;
        waitingSound = sound;
        return;
    }
    slideWaiting = false;
    // Marks the row as possibly open, so that collapse does its work instead of returning early.
    resting = false;
    const float c = currentSlideWidth();
    if (!sound.empty() && soundPlayer()) {
        soundPlayer()(sound);
    }
    if (!background) {
        return;
    }
    const cocos2d::Size rest(IconSize, IconSize);
    const cocos2d::Size open(IconSize + c, IconSize);
    if (!backgroundSequence || c != sequenceSlideWidth) {
        // Built again only when the width changes: a row the area hands on to another ticket
        // slides out with that ticket's title. A slide still running stops first.
        const std::pair<cocos2d::Node*, cocos2d::Action*> running[] = {
            {background.get(), backgroundSequence.get()}, {stencil.get(), stencilSequence.get()},
            {firstGlow.get(), firstGlowSequence.get()},   {secondGlow.get(), secondGlowSequence.get()},
            {highlight.get(), highlightSequence.get()},
        };
        // Must come before the sequences are replaced: once the old pointers are gone, nothing
        // here could stop the old slide and two would resize the same sprites.
        for (const auto& [node, action] : running) {
            stopOn(node, action);
        }
        sequenceSlideWidth = c;
        backgroundSequence = slideSequence(background.get(), rest, open);
        stencilSequence = slideSequence(stencil.get(), rest, open);
        firstGlowSequence = slideSequence(firstGlow.get(), rest, open);
        secondGlowSequence = slideSequence(secondGlow.get(), rest, open);
        // The highlight has its own resting size but grows by the same width, so it keeps its
        // margin around the background.
        highlightSequence = slideSequence(highlight.get(), cocos2d::Size(HighlightSize, HighlightSize),
                                          cocos2d::Size(HighlightSize + c, HighlightSize));
        // Fades in from 0.3 to 0.6 s, once the panel is open, and out from 3.6 to 3.9 s, just
        // before the panel closes.
        titleSequence = cocos2d::Sequence::create(
            cocos2d::DelayTime::create(0.3f), cocos2d::FadeIn::create(0.3f), cocos2d::DelayTime::create(3.0f),
            cocos2d::FadeOut::create(0.3f), nullptr);
    }
    // A slide or an expand that was cut short can leave the sprites wide, so they return to rest
    // before the new slide starts.
    setRestingSizes();
    const std::pair<cocos2d::Node*, cocos2d::Action*> runs[] = {
        {background.get(), backgroundSequence.get()}, {stencil.get(), stencilSequence.get()},
        {firstGlow.get(), firstGlowSequence.get()},   {secondGlow.get(), secondGlowSequence.get()},
        {highlight.get(), highlightSequence.get()},
    };
    for (const auto& [node, action] : runs) {
        // The same action object can't be run twice at once, so a slide still going is stopped
        // before it starts over.
        stopOn(node, action);
        node->runAction(action);
    }
    if (titlePanel) {
        // The title's sequence begins with a delay, so a title left visible by expand would show
        // through it without this.
        titlePanel->getInnerNode()->setOpacity(0);
        titlePanel->setAnimation(titleSequence.get());
    }
}

// Sets at once the sizes the slide reaches when open, for expand. c is the extra width, as from
// currentSlideWidth.
void NotificationWidget::setOpenedSizes(float c)
{
    const cocos2d::Size open(IconSize + c, IconSize);
    for (cocos2d::Scale9Sprite* sprite :
         {background.get(), stencil.get(), firstGlow.get(), secondGlow.get()}) {
        if (sprite) {
            sprite->setContentSize(open);
        }
    }
    if (highlight) {
        highlight->setContentSize(cocos2d::Size(HighlightSize + c, HighlightSize));
    }
}

void NotificationWidget::setRestingSizes()
{
    // A nine-slice sprite rebuilds its geometry on every resize: only what changes is resized.
    const cocos2d::Size rest(IconSize, IconSize);
    for (cocos2d::Scale9Sprite* sprite :
         {background.get(), stencil.get(), firstGlow.get(), secondGlow.get()}) {
        if (sprite && !sprite->getContentSize().equals(rest)) {
            sprite->setContentSize(rest);
        }
    }
    const cocos2d::Size highlightRest(HighlightSize, HighlightSize);
    if (highlight && !highlight->getContentSize().equals(highlightRest)) {
        highlight->setContentSize(highlightRest);
    }
}

void NotificationWidget::expand()
{
    // Opening by pointer replaces a slide that is due or running. collapse stops it and clears
    // showPending, so the area's delayed call does not start it afterwards.
    if (showPending && !hasSlideFinished()) {
        collapse();
    }
    resting = false;
    setOpenedSizes(currentSlideWidth());
    if (titlePanel) {
        titlePanel->getInnerNode()->setOpacity(255);
    }
}

void NotificationWidget::collapse()
{
    if (resting && !showPending) {
        // Nothing runs and nothing is open: the area collapses every row past its limit often.
        return;
    }
    resting = true;
    // Also tells the area that no slide is to be waited for, so the row can be removed at once.
    showPending = false;
    stopOn(background.get(), backgroundSequence.get());
    stopOn(stencil.get(), stencilSequence.get());
    stopOn(firstGlow.get(), firstGlowSequence.get());
    stopOn(secondGlow.get(), secondGlowSequence.get());
    stopOn(highlight.get(), highlightSequence.get());
    setRestingSizes();
    if (titlePanel) {
        // The panel's animation is stopped only if it is still this slide's and not yet done.
        if (titleSequence && !titleSequence->isDone() && titlePanel->getAnimation() == titleSequence.get()) {
            titlePanel->stopAnimation();
        }
        titlePanel->getInnerNode()->setOpacity(0);
    }
}

void NotificationWidget::recycle()
{
    // Must come before the sequences are dropped below, as it needs them to stop what still runs.
    collapse();
    slideWaiting = false;
    waitingSound.clear();
    if (highlight) {
        // collapse leaves the blink alone, so it is stopped here. Its last step then never runs,
        // which is why blinkRunning is cleared by hand.
        stopOn(highlight.get(), blinkAction.get());
        highlight->setOpacity(0);
    }
    blinkRunning = false;
    if (updateScheduled) {
        unscheduleUpdate();
        updateScheduled = false;
    }
    if (flashDot) {
        flashDot->clear();
    }
    flashTime = 0.0f;
    dotRadius = 0.0f;
    dotAlpha = 0.0f;
    countDecreased = false;
    // Without a sequence hasSlideFinished is false again, and the next slideOut builds new ones
    // for the next title's width.
    for (RefPtr<cocos2d::Action>* sequence : {&backgroundSequence, &stencilSequence, &firstGlowSequence,
                                              &secondGlowSequence, &highlightSequence, &titleSequence}) {
        *sequence = nullptr;
    }
    // Set directly and not through setCount, which would play a flash for the change.
    count = 1;
    if (countText) {
        countText->setText(glimmerix::NumberFormatter::getInstance()->formatInteger(1));
        countText->setVisibility(glimmerix::ui::Hidden);
    }
    // Comes after collapse, which clears it: the next ticket's slide is due again.
    showPending = true;
    // Lets go of the old handler and the ticket it may hold.
    setOnAction(nullptr);
    pressTouches.clear();
    // Delayed calls made for the previous ticket compare this number and then do nothing.
    ++use;
}

bool NotificationWidget::hitTest(const cocos2d::Vec2& worldPoint)
{
    // Until the slide is over the whole widget can be hit, the title included. After that, or once
    // collapsed, only the icon counts, so the empty space beside it takes no pointer.
    if (showPending && !hasSlideFinished()) {
        const cocos2d::Vec2 local = convertToNodeSpace(worldPoint);
        const cocos2d::Size& size = getContentSize();
        return local.x >= 0.0f && local.x <= size.width && local.y >= 0.0f && local.y <= size.height;
    }
    return iconImage && iconImage->hitTest(worldPoint);
}

void NotificationWidget::setHeld(bool hold)
{
    if (held == hold) {
        return;
    }
    // held must change first, or slideOut would only put the slide off again. A row collapsed
    // during the hold is no longer pending and does not slide; its wait is cleared below all the
    // same.
    held = hold;
    if (!held && slideWaiting && showPending) {
        slideOut(waitingSound);
    }
    slideWaiting = slideWaiting && held;
}

glimmerix::ui::PointerEventHandler::Result NotificationWidget::onPointerEnter(glimmerix::ui::PointerEvent&)
{
    if (!held) {
        expand();
    }
    return Taken;
}

void NotificationWidget::onPointerLeave(glimmerix::ui::PointerEvent&)
{
    // A held notification did not open, and its waiting slide stays.
    if (!held) {
        collapse();
    }
}

glimmerix::ui::PointerEventHandler::Result NotificationWidget::onHoldBegin(glimmerix::ui::PointerEvent&)
{
    // A long press opens the title just as the pointer's entry does, and is taken even when held.
    if (!held) {
        expand();
    }
    return Taken;
}

void NotificationWidget::onHoldEnd(glimmerix::ui::PointerEvent&)
{
    if (!held) {
        collapse();
    }
}

glimmerix::ui::PointerEventHandler::Result NotificationWidget::onTouchDown(glimmerix::ui::PointerEvent& event)
{
    // Replaces the touches of an earlier press. Not taking the event leaves it to other handlers;
    // the touches are kept only to match the later click.
    pressTouches = event.touches;
    return NotTaken;
}

bool NotificationWidget::wasPressedBy(const glimmerix::ui::PointerEvent& event) const
{
    // One shared touch is enough, so a press with several fingers still counts.
    for (const RefPtr<cocos2d::Touch>& touch : event.touches) {
        if (pressTouches.count(touch)) {
            return true;
        }
    }
    return false;
}

glimmerix::ui::PointerEventHandler::Result NotificationWidget::onClick(glimmerix::ui::PointerEvent& event)
{
    // A click counts only where its press began. Rows can move between press and click, and the
    // one now under the pointer must not act for another; the area passes the click on to the
    // right row.
    if (!wasPressedBy(event)) {
        return NotTaken;
    }
    // Cleared before the action runs, so one press acts at most once.
    pressTouches.clear();
    // A copy, because the action may lead to this row being recycled, which resets the stored
    // handler while it is still running.
    const glimmerix::ui::ActionHandler action = getOnAction();
    if (action) {
        action();
        return Taken;
    }
    return NotTaken;
}

} // namespace vhui
