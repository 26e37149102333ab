/*
 * Runs the main menu's button-hint bar and follows the active input device. The constructor
 * registers with the controller manager, and buildBar then creates the bar and applies the current
 * mode. Later mode changes arrive through onControlModeChanged, while setActions passes on the
 * hints to show.
 */
#include "scenes/mainmenu/OverlayMainMenu.h"

#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/ActionInfoBarControllerWidget.h"

#include <algorithm>

namespace varnholt {

OverlayMainMenu::OverlayMainMenu()
{
    setStateFlags(TransientFlag | PersistentFlag);
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    const auto& listeners = manager->getListeners();
    // Registers at most once; the destructor takes the listener out again, so the manager is not
    // left with a dead pointer.
    if (std::find(listeners.begin(), listeners.end(), this) == listeners.end()) {
        manager->addListener(this);
    }
}

OverlayMainMenu::~OverlayMainMenu()
{
    vhui::VHControllerManager::getInstance()->removeListener(this);
}

OverlayMainMenu* OverlayMainMenu::create()
{
    OverlayMainMenu* overlay = glimmerix::ui::Widget::create<OverlayMainMenu>();
    if (overlay) {
        overlay->buildBar();
    }
    return overlay;
}

void OverlayMainMenu::buildBar()
{
    glimmerix::ui::declarative::WidgetBuilder<vhui::ActionInfoBarControllerWidget> built;
    vhui::ActionInfoBarControllerWidget* hints = built.widgetPtr();
    if (!hints) {
        return;
    }
    // Shown only while it holds actions.
    hints->setShowWhenEmpty(false);
    bar = hints;
    attachChild(hints, this);
    // The manager reports changes only, so the mode already in force is applied by hand. A change
    // arriving before the bar exists is ignored.
    onControlModeChanged(vhui::VHControllerManager::getInstance()->getControlMode());
}

vhui::ActionInfoBarControllerWidget* OverlayMainMenu::getBar() const
{
    // The cast holds because buildBar is the only place that sets bar, and always to this type.
    return static_cast<vhui::ActionInfoBarControllerWidget*>(bar.get());
}

void OverlayMainMenu::setActions(const game::scenes::SceneBase::ActionSet& actions)
{
    if (vhui::ActionInfoBarControllerWidget* hints = getBar()) {
        hints->setActions(actions);
    }
}

void OverlayMainMenu::onControlModeChanged(int mode)
{
    vhui::ActionInfoBarControllerWidget* hints = getBar();
    if (!hints) {
        return;
    }
    if (mode == vhui::VHControllerManager::ModeController) {
        // Asked to show before the gamepad flag is set, the bar stays hidden until the next set of
        // actions arrives.
        hints->showIfEnabled();
        hints->setGamepadActive(true);
    } else if (mode == vhui::VHControllerManager::ModeTouch ||
               mode == vhui::VHControllerManager::ModeDesktop) {
        hints->hide();
        hints->setGamepadActive(false);
    }
}

cocos2d::Size OverlayMainMenu::computeSize(float maxWidth, float maxHeight)
{
    if (bar) {
        // Measured here because onLayout takes the bar's height from the measured size. The
        // overlay itself fills the space offered.
        bar->measure(maxWidth, maxHeight);
    }
    return cocos2d::Size(maxWidth, maxHeight);
}

void OverlayMainMenu::onLayout(const cocos2d::Rect& rect)
{
    if (bar) {
        // Full width, but only as tall as measured: in a 1280 by 720 area a bar 60 high gets 1280
        // by 60 at the area's origin.
        bar->layout(
            cocos2d::Rect(rect.origin.x, rect.origin.y, rect.size.width, bar->getMeasuredSize().height));
    }
}

} // namespace varnholt
