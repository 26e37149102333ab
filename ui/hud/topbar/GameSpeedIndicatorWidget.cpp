/*
 * Shows the speed of the game as three images in a row, the current one bright and the others
 * dimmed, and lets a click switch between normal and fast. A click only asks the controller for
 * another speed; the row changes when the controller reports back through onGameSpeedChanged. The
 * frames are indexed by mode and made in build, which must therefore run before the first change
 * is reported.
 */
#include "ui/hud/topbar/GameSpeedIndicatorWidget.h"

#include "audio/AudioController.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/WidgetBuilder.h"

#include <algorithm>

namespace game::scenes::mapscene {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::AnimatedFrameWidget;

GameSpeedIndicatorWidget::~GameSpeedIndicatorWidget()
{
    // The controller is not owned and must still be alive here if one is set. Leaving its
    // listeners keeps it from calling a destroyed widget.
    if (controller) {
        controller->removeListener(this);
    }
    for (AnimatedFrameWidget*& frame : frames) {
        if (frame) {
            frame->release();
            frame = nullptr;
        }
    }
    if (pulse) {
        pulse->release();
    }
}

void GameSpeedIndicatorWidget::setGameController(GameSpeedControl* value)
{
    if (controller && controller != value) {
        controller->removeListener(this);
    }
    controller = value;
    if (controller) {
        const auto& listeners = controller->getListeners();
        // Setting the same controller again must not register twice, or each change would be
        // reported double.
        if (std::find(listeners.begin(), listeners.end(), this) == listeners.end()) {
            controller->addListener(this);
        }
    }
    shownMode = Normal;
}

void GameSpeedIndicatorWidget::build()
{
    ContentWidget::build();
    struct Image {
        const char* file;
        int mode;
    };
    const Image images[] = {{"gamespeed_fastforward.png", FastForward},
                            {"gamespeed_normal.png", Normal},
                            {"gamespeed_paused.png", Paused}};
    std::array<glimmerix::ui::FrameWidget*, 3> holders{};
    // Keeps the builders beyond the loop, since holders has only plain pointers until the row
    // takes the frames in.
    std::array<dk::WidgetBuilder<glimmerix::ui::FrameWidget>, 3> keep{};
    for (size_t i = 0; i < 3; ++i) {
        const Image& image = images[i];
        dk::WidgetBuilder<AnimatedFrameWidget> animated(
            dk::horizontalAlignment = 3, dk::verticalAlignment = 3,
            dk::WidgetBuilder<glimmerix::ui::ImageWidget>(
                dk::image = std::string(image.file), dk::horizontalAlignment = 3, dk::verticalAlignment = 3));
        frames[size_t(image.mode)] = animated.widgetPtr();
        // The array holds plain pointers, so each frame gets a reference here that the destructor
        // releases.
        frames[size_t(image.mode)]->retain();
        keep[i].apply(dk::minSize = cocos2d::Size(40.0f, 30.0f), dk::content = animated.widgetPtr());
        holders[size_t(image.mode)] = keep[i].widgetPtr();
    }
    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> row(dk::orientation = 1,
                                                             dk::childVerticalAlignment = 3);
    // The row follows the mode numbers, not the order of the image table.
    for (glimmerix::ui::FrameWidget* holder : holders) {
        row.widgetPtr()->addChild(holder);
    }
    setContent(row.widgetPtr());
    // This is the look of Normal, the mode setGameController records as shown, so a first report
    // of Normal can return early.
    frames[Paused]->getInnerNode()->setOpacity(127);
    frames[Normal]->getInnerNode()->setOpacity(255);
    frames[FastForward]->getInnerNode()->setOpacity(127);
}

void GameSpeedIndicatorWidget::onGameSpeedChanged(int mode, float)
{
    if (mode == shownMode) {
        return;
    }
    shownMode = mode;
    for (AnimatedFrameWidget* frame : frames) {
        frame->getInnerNode()->setOpacity(127);
    }
    AnimatedFrameWidget* fast = frames[FastForward];
    // A pulse still running would go on changing the opacity chosen below.
    fast->stopAnimation();
    fast->getInnerNode()->setScale(1.0f);
    switch (mode) {
    case Paused:
        frames[Paused]->getInnerNode()->setOpacity(255);
        break;
    case Normal:
        frames[Normal]->getInnerNode()->setOpacity(255);
        break;
    case FastForward:
        fast->getInnerNode()->setOpacity(255);
        if (!pulse) {
            // Fades from 255 to 159 and back, one second each way; it ends where it began, so the
            // repeat shows no jump. It is made once and retained, since cocos2d releases a new
            // action that nothing holds.
            pulse = cocos2d::Sequence::createWithTwoActions(
                cocos2d::EaseSineIn::create(cocos2d::FadeTo::create(1.0f, 159)),
                cocos2d::EaseSineOut::create(cocos2d::FadeTo::create(1.0f, 255)));
            pulse->retain();
        }
        fast->setRepeatingAnimation(pulse);
        break;
    default:
        break;
    }
}

GameSpeedIndicatorWidget::Result GameSpeedIndicatorWidget::onClick(glimmerix::ui::PointerEvent&)
{
    // While the game is not running the click is left untaken, so it neither resumes the game nor
    // changes its speed.
    if (!controller || !controller->isRunning()) {
        return NotTaken;
    }
    // Speeds above 1 go back to 1; a speed of 1 or less goes to FastSpeed.
    controller->setGameSpeed(controller->getSpeed() > 1.0f ? 1.0f : FastSpeed);
    audio::AudioController::getInstance().playSound(ClickSound);
    return Taken;
}

GameSpeedIndicatorWidget::Result GameSpeedIndicatorWidget::onPointerEnter(glimmerix::ui::PointerEvent&)
{
    return controller ? Taken : NotTaken;
}

} // namespace game::scenes::mapscene
