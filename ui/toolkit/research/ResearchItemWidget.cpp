/*
 * Builds one research card as a widget tree and rebuilds it from scratch when its state changes.
 * refresh() is the centre: it reads the research's state into shownState, and buildCard(),
 * buildStars() and buildStatus() pick pictures, opacities and texts by that value. build() must
 * have made the content column before that. A click and the select action both end in onSelect(),
 * whose popup calls back into onResearchStarted(); that starts the research and refreshes the
 * card. Town level events arrive through the game's listener list.
 */
#include "ui/toolkit/research/ResearchItemWidget.h"

#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/research/ResearchWidgetParts.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Research.h"
#include "game/instance/ResearchHandler.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/IconWithTextWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/BackgroundWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/research/ResearchPopupWidget.h"

#include <algorithm>
#include <cmath>

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::RefPtr;

using research::frame;
using research::image;
using research::text;

namespace {

// The card's layers over each other: the name block hangs from the top and the lower band stands
// on the bottom, and the card is at least as tall as both together, so the effect under the
// name never slips behind the status line, whatever the banner's height and the font's.
class CardStackWidget : public glimmerix::ui::StackLayoutWidget {
public:
    // Neither widget is owned here: both have to be children of this stack, which keeps them
    // alive. Until both are set, the size is that of a plain stack.
    void setEnds(glimmerix::ui::Widget* top, glimmerix::ui::Widget* bottom)
    {
        upper = top;
        lower = bottom;
    }
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override
    {
        cocos2d::Size size = StackLayoutWidget::computeSize(maxWidth, maxHeight);
        if (upper && lower) {
            // With a stack height of 60 and ends of 40 and 35, the ends would overlap by 15; their
            // sum, 75, wins here. The width stays as the stack computed it.
            size.height =
                std::max(size.height, upper->getMeasuredSize().height + lower->getMeasuredSize().height);
        }
        return size;
    }

private:
    glimmerix::ui::Widget* upper = nullptr;
    glimmerix::ui::Widget* lower = nullptr;
};

} // namespace

// Game, stack and research are kept as bare pointers and have to outlive the card. With a null
// game the card registers for no events; research is dereferenced unchecked later and must not be
// null.
ResearchItemWidget::ResearchItemWidget(game::GameInstance* game, glimmerix::ui::UiStack* stack,
                                       game::Research* research)
    : game(game), stack(stack), research(research)
{
    if (game) {
        game->addListener(this);
        listening = true;
    }
}

ResearchItemWidget::~ResearchItemWidget()
{
    // The game holds a bare pointer to the card, so it has to be taken back before the memory
    // goes. A popup's start callback can keep the card alive after its list has dropped it, so
    // this may run later than the list's own cleanup.
    if (listening && game) {
        game->removeListener(this);
    }
}

std::string ResearchItemWidget::firstEffectText(const game::Research& research)
{
    if (research.modifiers.empty()) {
        return {};
    }
    const float v = research.modifiers.begin()->second;
    // The test is on the sign of the stored value, not on whether the effect is a reduction: the
    // multipliers 1.25 and 0.8 are both positive and take the first formatter.
    return v >= 0.0f ? game::formatChangePercent(v, true) : game::formatNegativeChangePercent(v);
}

// The column made here stays the same object afterwards; refresh() only swaps its children, so it
// needs the column to exist.
void ResearchItemWidget::build()
{
    content = makeWidget<glimmerix::ui::LinearLayoutWidget>();
    content->setHorizontalAlignment(glimmerix::ui::AlignFill);
    attachChild(content.get(), this);
    setFocusable(true);
    refresh();
}

cocos2d::Size ResearchItemWidget::computeSize(float maxWidth, float maxHeight)
{
    // Before build() there is no column, and the card asks for no room.
    return content ? content->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void ResearchItemWidget::onLayout(const cocos2d::Rect& rect)
{
    if (content) {
        content->layout(rect);
    }
}

void ResearchItemWidget::refresh()
{
    // This has to come before filledStars is cleared, because stopPulse() finds the animated star
    // through that list.
    stopPulse();
    // The loop walks a copy because removeChild() changes the list being read. The counted
    // pointers in the copy also keep each child alive for the second call, after the column has
    // let go of it.
    for (const RefPtr<glimmerix::ui::Widget>& child : std::vector<RefPtr<glimmerix::ui::Widget>>(
             content->getChildrenWidgets().begin(), content->getChildrenWidgets().end())) {
        content->removeChild(child.get());
        child->removeFromParentAndCleanup(true);
    }
    // These still refer to the old card. newIndicator above all must be reset, since buildCard()
    // sets it only for an available research and the old one would otherwise linger.
    filledStars.clear();
    newIndicator = nullptr;
    effectText = nullptr;
    status = nullptr;
    // The state is sampled once per rebuild. onTownLevelChanged() also compares against this
    // value, so it tells what the card displays, not what the research may have become since.
    shownState = research->getState(game);

    // Without the removal each refresh would leave one more select action on the card.
    if (selectAction) {
        removeAction(selectAction);
    }
    selectAction = glimmerix::ui::Action("command.action");
    selectAction.setText("T_MENU_ACTIONS_SELECT");
    selectAction.setHandler([this] { onSelect(); });
    addAction(selectAction);

    content->addChild(makeWidget<DividerHorizontalSmallWidget>());
    content->addChild(buildCard());
    content->addChild(makeWidget<DividerHorizontalSmallWidget>());
    // The new stars carry no animation, and a rebuild does not pass through onStateChanged(), so a
    // card that is focused at this moment has its pulse restarted here.
    if (getVisualState() != glimmerix::ui::StateNormal) {
        startPulse();
    }
}

// Layers the banner, the icon, the name block and the lower band in that order. It also fills
// effectText, status and, where there is one, newIndicator, so refresh() must have cleared the old
// ones and set shownState.
glimmerix::ui::Widget* ResearchItemWidget::buildCard()
{
    const bool locked = shownState == game::Research::Locked;
    auto* stackLayout = makeWidget<CardStackWidget>();
    stackLayout->setHorizontalAlignment(glimmerix::ui::AlignFill);

    auto* bannerFrame = makeWidget<glimmerix::ui::AnimatedFrameWidget>();
    bannerFrame->setContent(image("research_banner.png"));
    // Out of 255 these are about 37% for available, 12% for locked and 25% for the rest, so a
    // research that can be started stands out.
    const int bannerOpacity = shownState == game::Research::Available ? 95 : locked ? 31 : 63;
    // In cocos2d a node's opacity reaches its children only with cascading on. The picture is a
    // child of this frame, so without it the banner would not dim.
    bannerFrame->setCascadeOpacityEnabled(true);
    bannerFrame->setOpacity(uint8_t(bannerOpacity));
    auto* banner = frame(bannerFrame, 0, 0, 0, 0);
    banner->setHorizontalAlignment(glimmerix::ui::AlignLeft);
    stackLayout->addChild(banner);

    // A locked research shows a common picture in place of its own icon.
    auto* iconImage = image(locked ? "research_locked_banner.png" : research->icon);
    iconImage->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    auto* icon = frame(iconImage, locked ? 0.0f : 20.0f, 0, 0, 0);
    icon->setHorizontalAlignment(glimmerix::ui::AlignLeft);
    icon->setVerticalAlignment(glimmerix::ui::AlignTop);
    stackLayout->addChild(icon);

    auto* names = makeWidget<glimmerix::ui::LinearLayoutWidget>();
    names->setChildHorizontalAlignment(glimmerix::ui::AlignRight);
    names->addChild(text(research->getName(), 2));
    effectText = text(firstEffectText(*research), 13);
    names->addChild(effectText.get());
    auto* namesFrame = makeWidget<glimmerix::ui::AnimatedFrameWidget>();
    namesFrame->setContent(names);
    namesFrame->setCascadeOpacityEnabled(true);
    namesFrame->setOpacity(locked ? 100 : 255);
    auto* nameBlock = frame(namesFrame, 0, 5, 5, 0);
    nameBlock->setHorizontalAlignment(glimmerix::ui::AlignRight);
    nameBlock->setVerticalAlignment(glimmerix::ui::AlignTop);
    stackLayout->addChild(nameBlock);

    auto* band = makeWidget<glimmerix::ui::StackLayoutWidget>();
    band->setHorizontalAlignment(glimmerix::ui::AlignFill);
    auto* fade = makeWidget<glimmerix::ui::ImageNinePatchWidget>();
    fade->setImage("selected_fade.png");
    fade->setHorizontalAlignment(glimmerix::ui::AlignFill);
    fade->setVerticalAlignment(glimmerix::ui::AlignFill);
    band->addChild(fade);
    auto* spacer = makeWidget<glimmerix::ui::FrameWidget>();
    // Keeps the band at least 30 high when the stars and the status line are lower than that.
    spacer->setMinSize(0.0f, 30.0f);
    band->addChild(spacer);
    band->addChild(buildStars());
    if (shownState == game::Research::Available) {
        auto* indicator = frame(image("research_new_indicator.png"), 0, 0, 0, 0);
        indicator->setHorizontalAlignment(glimmerix::ui::AlignCentre);
        indicator->setVerticalAlignment(glimmerix::ui::AlignCentre);
        // The indicator is made even for a research already seen, only hidden, so in the available
        // state getNewIndicator() is not null.
        if (research->seen) {
            indicator->setVisibility(glimmerix::ui::Hidden);
        }
        newIndicator = indicator;
        band->addChild(indicator);
    }
    status = buildStatus();
    band->addChild(status.get());
    auto* lower = makeWidget<glimmerix::ui::LinearLayoutWidget>();
    lower->setHorizontalAlignment(glimmerix::ui::AlignFill);
    lower->addChild(makeWidget<DividerHorizontalSoftWidget>());
    lower->addChild(band);
    auto* lowerFrame = frame(lower, 0, 0, 0, 0);
    lowerFrame->setHorizontalAlignment(glimmerix::ui::AlignFill);
    lowerFrame->setVerticalAlignment(glimmerix::ui::AlignBottom);
    stackLayout->addChild(lowerFrame);
    stackLayout->setEnds(nameBlock, lowerFrame);
    return stackLayout;
}

// Makes one star per step of the chain, filled below the current level: with length 4 and level 2,
// stars 0 and 1 are filled, 2 and 3 empty. filledStars takes them in order, so its last entry is
// the newest level.
glimmerix::ui::Widget* ResearchItemWidget::buildStars()
{
    const bool locked = shownState == game::Research::Locked;
    const int length = research->getChainLength();
    const int level = research->getChainLevel();
    auto* row = makeWidget<glimmerix::ui::LinearLayoutWidget>();
    row->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
    row->setGap(2.0f);
    for (int k = 0; k < length; ++k) {
        auto* star = makeWidget<glimmerix::ui::AnimatedFrameWidget>();
        star->setCascadeOpacityEnabled(true);
        // Locked stars are dimmed and stay out of filledStars, which is why a locked card has
        // nothing to pulse.
        if (locked) {
            star->setContent(image(k < level ? "research_star_s.png" : "research_star_empty_s.png"));
            star->setOpacity(95);
            row->addChild(star);
        } else if (k < level) {
            star->setContent(image("research_star_s.png"));
            // The empty star lies under the filled one, so the outline stays in view while the
            // pulse fades the filled star.
            auto* both = makeWidget<glimmerix::ui::StackLayoutWidget>();
            both->addChild(image("research_star_empty_s.png"));
            both->addChild(star);
            row->addChild(both);
            filledStars.emplace_back(star);
        } else {
            star->setContent(image("research_star_empty_s.png"));
            row->addChild(star);
        }
    }
    auto* stars = frame(row, 20, 0, 0, 0);
    stars->setHorizontalAlignment(glimmerix::ui::AlignLeft);
    stars->setVerticalAlignment(glimmerix::ui::AlignCentre);
    return stars;
}

// The local status hides the member of the same name; buildCard() stores the returned widget in
// the member.
glimmerix::ui::Widget* ResearchItemWidget::buildStatus()
{
    glimmerix::ui::Widget* status = nullptr;
    const TextStyles* styles = TextStyles::getInstance();
    const auto iconText = [&](const std::string& value, int style, const std::string& icon) {
        auto* widget = makeWidget<glimmerix::ui::IconWithTextWidget>();
        widget->setFontStyle(styles->getStyle(style));
        widget->setText(value);
        widget->setIcon(icon);
        widget->setTextFirst();
        auto* background = makeWidget<ShortLabelBackgroundWidget>();
        background->setContent(frame(widget, 15, 0, 0, 0));
        return background;
    };
    switch (shownState) {
    case game::Research::Available: {
        auto* row = makeWidget<glimmerix::ui::LinearLayoutWidget>();
        row->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
        row->setVerticalAlignment(glimmerix::ui::AlignBottom);
        row->addChild(iconText(research->getDurationText(), 9, "info_icon_time.png"));
        status = row;
        break;
    }
    case game::Research::Locked: {
        auto* row = makeWidget<glimmerix::ui::LinearLayoutWidget>();
        row->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
        row->setGap(5.0f);
        row->setVerticalAlignment(glimmerix::ui::AlignBottom);
        auto* label = text("T_STATISTICS_MENU_RESEARCH_UNLOCK_LEVEL", 9);
        label->setVerticalAlignment(glimmerix::ui::AlignCentre);
        row->addChild(label);
        row->addChild(iconText(std::to_string(research->requiredTownLevel), 15, "info_icon_locked.png"));
        status = row;
        break;
    }
    case game::Research::InProgress: {
        game::ResearchHandler* handler = game ? game->getResearchHandler() : nullptr;
        // Without a game or a handler the bar is built at zero.
        const float progress = handler ? handler->getProgress() : 0.0f;
        auto* group = research::progressGroup(*research, game, progress, 200.0f);
        auto* row = makeWidget<glimmerix::ui::LinearLayoutWidget>();
        row->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
        row->setGap(5.0f);
        row->setVerticalAlignment(glimmerix::ui::AlignBottom);
        auto* label = text("T_STATISTICS_MENU_RESEARCH_IN_PROGRESS", 9);
        label->setVerticalAlignment(glimmerix::ui::AlignCentre);
        row->addChild(label);
        row->addChild(group);
        status = frame(row, 5, 5, 0, 0);
        break;
    }
    // Any state not named above gets the done icon.
    default:
        status = frame(image("research_icon_done.png"), 0, 15, 0, 5);
        break;
    }
    // Applied to whichever widget the switch made, so a new case has to set status as well.
    status->setHorizontalAlignment(glimmerix::ui::AlignRight);
    status->setVerticalAlignment(glimmerix::ui::AlignBottom);
    return status;
}

// Fades the newest filled star from full opacity to 111 of 255, about 44%, and back. Each half
// takes 0.8 seconds, so one round lasts 1.6. At level zero, or on a locked card, there is no star
// and nothing happens.
void ResearchItemWidget::startPulse()
{
    if (filledStars.empty()) {
        return;
    }
    auto* fade = cocos2d::Sequence::createWithTwoActions(
        cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(PulseSeconds, uint8_t(PulseOpacity))),
        cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(PulseSeconds, 255)));
    filledStars.back()->setRepeatingAnimation(fade);
}

void ResearchItemWidget::stopPulse()
{
    if (filledStars.empty()) {
        return;
    }
    glimmerix::ui::AnimatedFrameWidget* star = filledStars.back().get();
    star->setAnimation(nullptr);
    // The animation may be cut off halfway, for instance at 150, so full opacity is put back by
    // hand.
    if (cocos2d::Node* inner = star->getInnerNode()) {
        inner->setOpacity(255);
    }
}

void ResearchItemWidget::onStateChanged(int state)
{
    // Every state other than normal counts as focus here, so moving between two such states starts
    // the pulse again.
    if (state == glimmerix::ui::StateNormal) {
        stopPulse();
        return;
    }
    startPulse();
    if (!research->seen) {
        // Only an available card has an indicator, while the research is recorded as seen whatever
        // state the card shows.
        if (newIndicator) {
            newIndicator->setVisibility(glimmerix::ui::Hidden);
        }
        research->setSeen(game);
    }
}

glimmerix::ui::PointerEventHandler::Result ResearchItemWidget::onClick(glimmerix::ui::PointerEvent&)
{
    // Holds the card until the return, in case changing the focus or opening the popup releases
    // the last other reference.
    RefPtr<Widget> hold(this);
    focusAncestors();
    focus(glimmerix::ui::FocusNone);
    onSelect();
    return Taken;
}

// Returns the popup so that callers can reach it, or null if it could not be created. With no
// stack the popup is returned without being shown.
ResearchPopupWidget* ResearchItemWidget::onSelect()
{
    ResearchPopupWidget* popup = ResearchPopupWidget::create(game, research);
    if (!popup) {
        return nullptr;
    }
    // The popup may outlive the card's place in its list, so the callback holds a counted
    // reference. The card keeps no pointer to the popup, so the two do not hold each other.
    RefPtr<Widget> self(this);
    popup->setStartCallback([self](game::Research* started) {
        static_cast<ResearchItemWidget*>(self.get())->onResearchStarted(started);
    });
    if (stack) {
        stack->push(popup);
    }
    return popup;
}

void ResearchItemWidget::onResearchStarted(game::Research* started)
{
    // Starting comes before the refresh, which reads the state again and would otherwise draw the
    // card as still available.
    if (game && game->getResearchHandler()) {
        game->getResearchHandler()->startResearch(started);
    }
    refresh();
}

void ResearchItemWidget::onTownLevelChanged(int, int newLevel)
{
    // Comparing with at least, not equal, covers jumps: a research needing level 8 is refreshed
    // when the town goes from 7 to 9. Cards in other states ignore the event.
    if (shownState == game::Research::Locked && newLevel >= research->requiredTownLevel) {
        refresh();
    }
}

} // namespace vhui
