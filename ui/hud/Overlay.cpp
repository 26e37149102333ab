/*
 * Builds the HUD over the map and keeps it in step with what the game, the input device and the UI
 * stack report. create() makes the state and registers it as a listener, build() fills it with
 * widgets, and the destructor takes the registrations back. Popups run through one queue whose
 * front element is the one on screen or the next to appear; covering the map empties the frame but
 * not the queue. Each layout pass ends by telling the map which rectangle the bars leave free.
 */
#include "ui/hud/Overlay.h"

#include "engine-ext/text/BitmapLabel.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "framework/format/NumberFormatter.h"
#include "game/instance/GameInstance.h"
#include "game/quests/Achievement.h"
#include "ui/framework/RelativeLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/AchievementPopups.h"
#include "ui/hud/ActionInfoBarPointerWidget.h"
#include "ui/hud/QueuedPopupWidget.h"
#include "ui/hud/SavingAnimationWidget.h"
#include "ui/hud/VarnholtGameUi.h"
#include "ui/hud/notifications/MainNotificationDisplayAreaWidget.h"
#include "ui/hud/timers/MainTimerDisplayAreaWidget.h"
#include "ui/hud/topbar/TopInfoBarWidget.h"
#include "ui/toolkit/ActionInfoBarControllerWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/window/MapLayerView.h"
#include "ui/window/MapSceneView.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game::scenes::mapscene {

using glimmerix::ui::RefPtr;

namespace {

// What a bar draws: the world boxes of its visible widgets that hold no widgets of their own.
void collectDrawnBoxes(glimmerix::ui::Widget* widget, std::vector<cocos2d::Rect>& boxes)
{
    // A hidden widget ends the walk, so nothing below it counts even if its children are marked
    // visible. The null check lets callers pass a bar that was not made.
    if (!widget || widget->getVisibility() != glimmerix::ui::Visible || !widget->isVisible()) {
        return;
    }
    // Only leaves count because a container's bounds can be far larger than what it shows:
    // onLayout() gives the side toolbar the entire overlay rectangle, and taking that box would
    // leave the map no open area.
    if (widget->getChildWidgets().empty()) {
        const cocos2d::Rect box = widget->getWorldBounds();
        if (box.size.width > 0.0f && box.size.height > 0.0f) {
            boxes.push_back(box);
        }
        return;
    }
    for (const RefPtr<glimmerix::ui::Widget>& child : widget->getChildWidgets()) {
        collectDrawnBoxes(child.get(), boxes);
    }
}

glimmerix::ui::RelativeLayoutWidget* overlayLayer(float left, float right, float top, float bottom)
{
    auto* widget = vhui::makeWidget<glimmerix::ui::RelativeLayoutWidget>();
    widget->setMargins(left, right, top, bottom);
    widget->setHorizontalAlignment(glimmerix::ui::AlignFill);
    widget->setVerticalAlignment(glimmerix::ui::AlignFill);
    return widget;
}

} // namespace

Overlay::Overlay()
{
    // Above everything, never removed, never covering.
    setStateFlags(TransientFlag | PersistentFlag);
}

// Returns null when init() fails; no listener has been added by then. The result is autoreleased,
// so the caller has to give it an owner before the pool drains. Without a scene the overlay hears
// about achievements and input modes only.
Overlay* Overlay::create(VarnholtGameUi* gameUi, MapSceneView* scene)
{
    auto* overlay = new Overlay();
    overlay->gameUi = gameUi;
    overlay->mapScene = scene;
    if (!overlay->init()) {
        delete overlay;
        return nullptr;
    }
    overlay->autorelease();
    varnholt::AchievementListenerManager& achievements = varnholt::AchievementListenerManager::getInstance();
    if (!achievements.hasListener(overlay)) {
        achievements.addListener(overlay);
    }
    vhui::VHControllerManager* input = vhui::VHControllerManager::getInstance();
    if (!input->hasListener(overlay)) {
        input->addListener(overlay);
    }
    if (scene) {
        if (GameSpeedControl* controller = scene->getSpeedControl();
            controller && !controller->hasListener(overlay)) {
            controller->addListener(overlay);
        }
        if (game::GameInstance* game = scene->getGameInstance()) {
            game->addListener(static_cast<game::GameListener*>(overlay));
        }
    }
    return overlay;
}

// Mirrors the registrations of create(), since a list that kept this pointer would later call into
// freed memory. The scene is a plain pointer that is used here, so it has to outlive the overlay.
Overlay::~Overlay()
{
    varnholt::AchievementListenerManager::getInstance().removeListener(this);
    vhui::VHControllerManager::getInstance()->removeListener(this);
    if (mapScene) {
        if (GameSpeedControl* controller = mapScene->getSpeedControl()) {
            controller->removeListener(this);
        }
        if (game::GameInstance* game = mapScene->getGameInstance()) {
            game->removeListener(static_cast<game::GameListener*>(this));
        }
    }
    if (fastForwardLabel) {
        fastForwardLabel->release();
    }
}

void Overlay::build()
{
    UiState::build();
    const vhui::TextStyles styles = *vhui::TextStyles::getInstance();
    game::GameInstance* game = mapScene ? mapScene->getGameInstance() : nullptr;

    // The containers come before the top bar, which is handed infoTooltipContainer when it is
    // created.
    infoTooltipContainer = vhui::makeWidget<glimmerix::ui::TooltipContainerWidget>();
    tooltipContainer = vhui::makeWidget<glimmerix::ui::TooltipContainerWidget>();

    topBarLayer = overlayLayer(20.0f, 20.0f, 20.0f, 20.0f);
    topBar = glimmerix::ui::Widget::create<TopInfoBarWidget>(
        gameUi, infoTooltipContainer.get(), mapScene ? mapScene->getSpeedControl() : nullptr);
    if (topBar) {
        topBarLayer->addChild(topBar.get(), glimmerix::ui::AlignCentre, glimmerix::ui::AlignTop);
    }

    notificationLayer = overlayLayer(20.0f, 20.0f, 80.0f, 0.0f);
    if (game) {
        notificationArea =
            vhui::MainNotificationDisplayAreaWidget::create(game, [this]() { onNotificationAreaAction(); });
        if (notificationArea) {
            notificationLayer->addChild(notificationArea.get(), glimmerix::ui::AlignLeft,
                                        glimmerix::ui::AlignTop);
        }
    }

    timerLayer = overlayLayer(20.0f, 20.0f, 80.0f, 0.0f);
    if (game) {
        timerArea = vhui::MainTimerDisplayAreaWidget::create(game);
        if (timerArea) {
            timerLayer->addChild(timerArea.get(), glimmerix::ui::AlignRight, glimmerix::ui::AlignTop);
        }
    }

    popupFrame = vhui::makeWidget<glimmerix::ui::FrameWidget>();
    popupFrame->setMargins(0.0f, 0.0f, 0.0f, 100.0f);
    popupFrame->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    popupFrame->setVerticalAlignment(glimmerix::ui::AlignBottom);

    // The label is a direct child of the overlay, outside the root layout, so onLayout() positions
    // it by hand. The member is a raw pointer, hence the retain() that the destructor balances.
    fastForwardLabel = cocos2d::BitmapLabel::create(styles.getStyle(FastForwardStyle), "x5", 0, 3);
    if (fastForwardLabel) {
        fastForwardLabel->retain();
        fastForwardLabel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        fastForwardLabel->setOpacity(0);
        fastForwardLabel->setVisible(false);
        addChild(fastForwardLabel);
    }

    savingAnimation = glimmerix::ui::Widget::create<SavingAnimationWidget>();
    savingAnimation->setMargins(10.0f, 10.0f, 0.0f, 60.0f);
    savingAnimation->setHorizontalAlignment(glimmerix::ui::AlignLeft);
    savingAnimation->setVerticalAlignment(glimmerix::ui::AlignBottom);

    root = vhui::makeWidget<glimmerix::ui::StackLayoutWidget>();
    root->setHorizontalAlignment(glimmerix::ui::AlignFill);
    root->setVerticalAlignment(glimmerix::ui::AlignFill);
    for (glimmerix::ui::Widget* child : {static_cast<glimmerix::ui::Widget*>(topBarLayer.get()),
                                         static_cast<glimmerix::ui::Widget*>(notificationLayer.get()),
                                         static_cast<glimmerix::ui::Widget*>(timerLayer.get()),
                                         static_cast<glimmerix::ui::Widget*>(tooltipContainer.get()),
                                         static_cast<glimmerix::ui::Widget*>(infoTooltipContainer.get()),
                                         static_cast<glimmerix::ui::Widget*>(popupFrame.get()),
                                         static_cast<glimmerix::ui::Widget*>(savingAnimation.get())}) {
        root->addChild(child);
    }

    hintBar = vhui::makeWidget<vhui::ActionInfoBarControllerWidget>();
    attachChild(hintBar.get(), this);
    sideToolbar = vhui::ActionInfoBarPointerWidget::create(gameUi);
    if (sideToolbar) {
        attachChild(sideToolbar.get(), this);
    }
    attachChild(root.get(), this);
    // A mode reported before this point found no bars to switch, so the current mode is applied by
    // hand once they exist; onControlModeChanged() then shows one and hides the other.
    onControlModeChanged(vhui::VHControllerManager::getInstance()->getControlMode());
}

// Takes all the space offered, whatever the children want. They are measured anyway because
// onLayout() reads the hint bar's measured height.
cocos2d::Size Overlay::computeSize(float maxWidth, float maxHeight)
{
    if (hintBar) {
        hintBar->measure(maxWidth, maxHeight);
    }
    if (sideToolbar) {
        sideToolbar->measure(maxWidth, maxHeight);
    }
    if (root) {
        root->measure(maxWidth, maxHeight);
    }
    return cocos2d::Size(maxWidth, maxHeight);
}

void Overlay::onLayout(const cocos2d::Rect& rect)
{
    if (hintBar) {
        // With y pointing up, this is a strip of full width along the bottom.
        hintBar->layout(
            cocos2d::Rect(rect.origin.x, rect.origin.y, rect.size.width, hintBar->getMeasuredSize().height));
    }
    if (sideToolbar) {
        sideToolbar->layout(rect);
    }
    if (root) {
        root->layout(rect);
    }
    if (fastForwardLabel) {
        fastForwardLabel->setPosition(rect.getMidX(), rect.getMidY());
    }
    // Has to come last: it reads the world bounds that the layout calls above have just set.
    updateMapOpenArea();
}

// An example in a window of 1000 by 600 at the origin: a box from (400, 540) to (600, 580) gives
// 600 from the left, 600 from the right, 580 from the bottom and 60 from the top, so top becomes
// 60. A second box from (940, 200) to (990, 400) is nearest to the right and makes right 60. The
// open area is then (0, 0) to (940, 540), before conversion into the map's space.
void Overlay::updateMapOpenArea()
{
    MapLayerView* map = mapScene ? mapScene->getMapLayer() : nullptr;
    cocos2d::Node* space = map && map->getLayerNode() ? map->getLayerNode()->getParent() : nullptr;
    if (!space) {
        return;
    }
    // Every box of the bars keeps the open part away from the window's edge nearest to it: the
    // band along that edge grows until it holds the box.
    const cocos2d::Rect window = getWorldBounds();
    std::vector<cocos2d::Rect> boxes;
    for (glimmerix::ui::Widget* bar : {static_cast<glimmerix::ui::Widget*>(topBar.get()),
                                       static_cast<glimmerix::ui::Widget*>(sideToolbar.get()),
                                       static_cast<glimmerix::ui::Widget*>(hintBar.get())}) {
        collectDrawnBoxes(bar, boxes);
    }
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    for (const cocos2d::Rect& box : boxes) {
        if (!box.intersectsRect(window)) {
            continue;
        }
        const float fromLeft = box.getMaxX() - window.getMinX();
        const float fromRight = window.getMaxX() - box.getMinX();
        const float fromTop = window.getMaxY() - box.getMinY();
        const float fromBottom = box.getMaxY() - window.getMinY();
        const float least = std::min({fromLeft, fromRight, fromTop, fromBottom});
        // Exact comparison works because std::min returns one of the four values unchanged. On a
        // tie the order of the tests decides: a box equally close to the top and the right widens
        // the top band only.
        if (least == fromTop) {
            top = std::max(top, fromTop);
        } else if (least == fromRight) {
            right = std::max(right, fromRight);
        } else if (least == fromBottom) {
            bottom = std::max(bottom, fromBottom);
        } else {
            left = std::max(left, fromLeft);
        }
    }
    // Two opposite corners are enough; the min and fabs below rebuild a rectangle even if the
    // conversion swaps their order.
    const cocos2d::Vec2 a =
        space->convertToNodeSpace(cocos2d::Vec2(window.getMinX() + left, window.getMinY() + bottom));
    const cocos2d::Vec2 b =
        space->convertToNodeSpace(cocos2d::Vec2(window.getMaxX() - right, window.getMaxY() - top));
    map->setOpenArea(cocos2d::Rect(std::min(a.x, b.x), std::min(a.y, b.y),
                                   std::max(0.0f, std::fabs(b.x - a.x)),
                                   std::max(0.0f, std::fabs(b.y - a.y))));
}

void Overlay::setActions(const std::map<std::string, glimmerix::ui::Action>& actions)
{
    if (hintBar) {
        hintBar->setActions(actions);
    }
}

void Overlay::onMapCovered()
{
    if (notificationArea && notificationArea->getArea()) {
        notificationArea->getArea()->collapseAll();
        notificationArea->getArea()->setHeld(true);
    }
    if (fastForwardLabel) {
        // The label's sequence ends with a call that hides it. A stopped sequence never gets
        // there, so the label is hidden here directly.
        fastForwardLabel->stopAllActions();
        fastForwardLabel->setVisible(false);
    }
    // Over a window, a conversation or the level end the popup would cover their lower part: it
    // leaves the screen and plays again from its start once the map shows.
    if (popupFrame && popupFrame->getContent()) {
        // Only the frame lets go of the popup. It stays at the front of popupQueue, where
        // onMapUncovered() finds it again.
        RefPtr<glimmerix::ui::Widget> hold(popupFrame->getContent());
        popupFrame->setContent(nullptr);
    }
}

void Overlay::onMapUncovered()
{
    if (notificationArea && notificationArea->getArea()) {
        notificationArea->getArea()->setHeld(false);
    }
    // A state queued behind the one just closed is pushed in this same frame; the popup waits for
    // it rather than show and go again at once.
    stopActionByTag(ShowWaitingPopupTag);
    // Stopping the older action by its tag keeps at most one pending. The conditions are tested
    // when the action runs, not now: by then a new state may cover the map, or enqueuePopup() may
    // already have filled the frame.
    cocos2d::Action* next = cocos2d::Sequence::createWithTwoActions(
        cocos2d::DelayTime::create(0.0f), cocos2d::CallFunc::create([this]() {
            if (!popupQueue.empty() && popupFrame && !popupFrame->getContent() && !isMapCovered()) {
                showFrontPopup();
            }
        }));
    next->setTag(ShowWaitingPopupTag);
    runAction(next);
}

// Looks at every state, not just the top one, so a window still counts when a state that does not
// cover lies above it. Without a stack the map counts as uncovered.
bool Overlay::isMapCovered() const
{
    const glimmerix::ui::UiStack* stack = getStack();
    if (!stack) {
        return false;
    }
    const auto& states = stack->getStates();
    return std::any_of(states.begin(), states.end(),
                       [](const RefPtr<glimmerix::ui::UiState>& state) { return state->isCovering(); });
}

bool Overlay::isFastForwardShown() const
{
    return fastForwardLabel && fastForwardLabel->isVisible();
}

void Overlay::playSavingAnimation()
{
    if (savingAnimation) {
        savingAnimation->play();
    }
}

void Overlay::setSavingResult(int result)
{
    if (savingAnimation) {
        savingAnimation->setState(result);
    }
}

// The queue takes a reference, so a new popup stays alive while it waits. With A on screen and B
// added the size is 2 and B waits until onPopupFinished() has removed A.
void Overlay::enqueuePopup(vhui::QueuedPopupWidget* popup)
{
    if (!popup) {
        return;
    }
    popupQueue.emplace_back(popup);
    if (popupQueue.size() == 1 && !isMapCovered()) {
        showFrontPopup();
    }
}

// Needs a non-empty queue, which each caller checks, and a built popupFrame. The callback is set
// before show() so that the end cannot go unreported. It captures a plain pointer, because a
// counted reference stored inside the popup itself would keep it alive for good.
void Overlay::showFrontPopup()
{
    RefPtr<vhui::QueuedPopupWidget> popup = popupQueue.front();
    popupFrame->setContent(popup.get());
    vhui::QueuedPopupWidget* raw = popup.get();
    popup->setFinishedCallback([this, raw]() { onPopupFinished(raw); });
    popup->show();
}

void Overlay::onPopupFinished(vhui::QueuedPopupWidget* popup)
{
    // A report from anything but the front popup is ignored, so that it cannot remove one that has
    // yet to play.
    if (popupQueue.empty() || popupQueue.front().get() != popup) {
        return;
    }
    // Held until the next popup finishes, so this one survives losing the frame's and the queue's
    // references while its own callback is still running.
    finishedPopup = popup;
    popupFrame->setContent(nullptr);
    popupQueue.pop_front();
    if (!popupQueue.empty() && !isMapCovered()) {
        showFrontPopup();
    }
}

void Overlay::achievementCompleted(const std::string& achievementId)
{
    if (varnholt::Achievement* achievement = varnholt::achievements::findAchievement(achievementId)) {
        enqueuePopup(vhui::AchievementUnlockedPopupWidget::create(achievement));
    }
}

void Overlay::onTownLevelChanged(int previousLevel, int newLevel)
{
    // The levels are narrowed to 16 bits for the popup. If create() returns null, enqueuePopup()
    // drops it.
    enqueuePopup(vhui::LevelUpPopupWidget::create(mapScene ? mapScene->getGameInstance() : nullptr,
                                                  static_cast<std::uint16_t>(previousLevel),
                                                  static_cast<std::uint16_t>(newLevel)));
}

// Reacts to a change of mode only: a new speed within the same mode leaves the label alone, and as
// lastSpeedMode starts at 0, a first report of mode 0 does nothing.
void Overlay::onGameSpeedChanged(int mode, float speed)
{
    if (mode == lastSpeedMode) {
        return;
    }
    lastSpeedMode = mode;
    if (!fastForwardLabel) {
        return;
    }
    // Otherwise the closing call of an earlier run could hide the label in the middle of the new
    // one.
    fastForwardLabel->stopAllActions();
    if (mode != 2) {
        fastForwardLabel->setVisible(false);
        return;
    }
    fastForwardLabel->setString("\u00d7" +
                                glimmerix::NumberFormatter::getInstance()->formatDecimal(speed, 0));
    fastForwardLabel->setVisible(true);
    fastForwardLabel->setScale(0.2f);
    fastForwardLabel->setOpacity(0);
    cocos2d::BitmapLabel* label = fastForwardLabel;
    // Takes 2.8 seconds in all: 0.8 to bounce from scale 0.2 to 1 while fading in, 1.2 at rest,
    // 0.8 to grow to 2 while fading out. The last step hides the label so that
    // isFastForwardShown() turns false.
    fastForwardLabel->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::createWithTwoActions(
            cocos2d::EaseBounceOut::create(cocos2d::ScaleTo::create(0.8f, 1.0f)),
            cocos2d::FadeIn::create(0.8f)),
        cocos2d::DelayTime::create(1.2f),
        cocos2d::Spawn::createWithTwoActions(cocos2d::ScaleTo::create(0.8f, 2.0f),
                                             cocos2d::FadeOut::create(0.8f)),
        cocos2d::CallFunc::create([label]() { label->setVisible(false); }), nullptr));
}

void Overlay::onControlModeChanged(int mode)
{
    if (mode == vhui::VHControllerManager::ModeController) {
        if (hintBar) {
            // The bar's rule reads the flag, so it is set first.
            hintBar->setGamepadActive(true);
            hintBar->showIfEnabled();
        }
        if (sideToolbar && sideToolbar->getVisibility() != glimmerix::ui::Hidden) {
            sideToolbar->setVisibility(glimmerix::ui::Hidden);
        }
    } else if (mode == vhui::VHControllerManager::ModeTouch ||
               mode == vhui::VHControllerManager::ModeDesktop) {
        if (hintBar) {
            hintBar->hide();
            hintBar->setGamepadActive(false);
        }
        if (sideToolbar) {
            sideToolbar->show();
        }
    }
}

void Overlay::onNotificationAreaAction()
{
    glimmerix::ui::UiStack* stack = getStack();
    // Works on the bare map only; a missing stack counts as an empty one.
    if (gameUi && (!stack || stack->getStates().empty())) {
        gameUi->toggleEventsMenu();
    }
}

} // namespace game::scenes::mapscene
