/*
 * Widgets that follow the input device in use. One holds three stacked frames, for controller,
 * touch, and mouse with keyboard, and shows the one that matches the control mode; the other two
 * show an image or a Spine animation that matches the gamepad's glyph style. All of them register
 * with the controller manager when constructed, read its current value themselves, and update when
 * it reports a change. Their children are created in build, so values that arrive earlier are kept
 * where the class stores them and applied once the child exists.
 */
#include "ui/toolkit/ControlModeWidgets.h"

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::AlignCentre;
using glimmerix::ui::AlignFill;
using glimmerix::ui::FrameWidget;
using glimmerix::ui::Widget;

// --- ControlModeDependendWidget ---

ControlModeDependendWidget::ControlModeDependendWidget()
{
    VHControllerManager::getInstance()->addListener(this);
}

ControlModeDependendWidget::~ControlModeDependendWidget()
{
    // The manager was given a bare pointer to this widget, so it must be taken off the list before
    // the object goes.
    VHControllerManager::getInstance()->removeListener(this);
}

void ControlModeDependendWidget::build()
{
    const auto makeFrame = [] {
        dk::WidgetBuilder<FrameWidget> frame;
        if (FrameWidget* widget = frame.widgetPtr()) {
            widget->setHorizontalAlignment(AlignFill);
            widget->setVerticalAlignment(AlignFill);
            // Every frame starts hidden; the call at the end of build reveals the one for the
            // current mode.
            widget->setVisibility(glimmerix::ui::Hidden);
        }
        return frame.get();
    };
    controllerFrame = makeFrame();
    touchFrame = makeFrame();
    mouseKeyboardFrame = makeFrame();
    dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget> layout;
    stack = layout.get();
    if (!stack) {
        return;
    }
    stack->setHorizontalAlignment(AlignFill);
    stack->setVerticalAlignment(AlignFill);
    for (FrameWidget* frame : {controllerFrame.get(), touchFrame.get(), mouseKeyboardFrame.get()}) {
        if (frame) {
            stack->addChild(frame);
        }
    }
    attachChild(stack.get(), this);
    // This comes last because it picks among the frames created above. Without it nothing would
    // show until the mode next changed.
    onControlModeChanged(VHControllerManager::getInstance()->getControlMode());
}

cocos2d::Size ControlModeDependendWidget::computeSize(float maxWidth, float maxHeight)
{
    return stack ? stack->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void ControlModeDependendWidget::onLayout(const cocos2d::Rect& rect)
{
    if (stack) {
        stack->layout(rect);
    }
}

// A null widget is ignored, so passing one does not clear the frame; its earlier content stays.
// Frames that are not shown are filled as well, ready for a later change of mode.
void ControlModeDependendWidget::setFrameContent(FrameWidget* frame, Widget* widget)
{
    if (!frame || !widget) {
        return;
    }
    frame->setContent(widget);
    invalidateLayout();
}

void ControlModeDependendWidget::onPropertyChanged(IControllerWidgetProperty*, Widget*, Widget* widget)
{
    setFrameContent(controllerFrame.get(), widget);
}

void ControlModeDependendWidget::onPropertyChanged(ITouchWidgetProperty*, Widget*, Widget* widget)
{
    setFrameContent(touchFrame.get(), widget);
}

void ControlModeDependendWidget::onPropertyChanged(IMouseKeyboardWidgetProperty*, Widget*, Widget* widget)
{
    setFrameContent(mouseKeyboardFrame.get(), widget);
}

// Returns null for a mode outside the three known ones, and also for a known one before build has
// made its frame. Callers have to handle both.
FrameWidget* ControlModeDependendWidget::frameForMode(int value) const
{
    switch (value) {
    case VHControllerManager::ModeController:
        return controllerFrame.get();
    case VHControllerManager::ModeTouch:
        return touchFrame.get();
    case VHControllerManager::ModeDesktop:
        return mouseKeyboardFrame.get();
    default:
        return nullptr;
    }
}

// Only the frame of the current mode is offered, so the focus cannot enter a hidden one.
Widget* ControlModeDependendWidget::findEntryFocus(int direction)
{
    FrameWidget* shown = frameForMode(mode);
    return shown && shown->canTakeFocus(direction) ? shown : nullptr;
}

void ControlModeDependendWidget::onControlModeChanged(int newMode)
{
    // The mode is stored before the frame is looked up, so it is remembered even when there is no
    // frame for it. In that case the visibility of the frames stays as it was, and the focus
    // methods find no frame to enter.
    mode = newMode;
    FrameWidget* shown = frameForMode(newMode);
    if (!shown) {
        return;
    }
    for (FrameWidget* frame : {controllerFrame.get(), touchFrame.get(), mouseKeyboardFrame.get()}) {
        if (!frame) {
            continue;
        }
        const int wanted = frame == shown ? glimmerix::ui::Visible : glimmerix::ui::Hidden;
        if (frame->getVisibility() != wanted) {
            // The framework's setter also sets the node's visible flag and invalidates the layout.
            frame->setVisibility(wanted);
            frame->invalidateLayout();
        }
    }
    invalidateLayout();
}

// Passes the focus on from this wrapper to the visible frame. The test relies on the order of the
// state constants: anything below StateFocused, such as the normal state, is ignored. The frame is
// only focused if it can take the focus itself, already has a focused child, or has something
// inside that can take it.
void ControlModeDependendWidget::onStateChanged(int state)
{
    if (state < glimmerix::ui::StateFocused) {
        return;
    }
    FrameWidget* frame = frameForMode(mode);
    if (!frame) {
        return;
    }
    if (frame->isFocusable() || frame->getFocusedChild() || frame->canTakeFocus(glimmerix::ui::FocusNone)) {
        frame->focusAncestors();
        frame->focus(glimmerix::ui::FocusNone);
    }
}

// --- ControllerDependendImageWidget ---

const char* ControllerDependendImageWidget::folderForStyle(int style)
{
    // The folders end in a slash because the image name is appended directly. Styles not listed
    // fall back to the Xbox glyphs.
    switch (style) {
    case VHControllerManager::GlyphPlayStation:
        return "controller_ps/";
    case VHControllerManager::GlyphSwitch:
        return "controller_switch/";
    default:
        return "controller_xbox/";
    }
}

ControllerDependendImageWidget::ControllerDependendImageWidget()
{
    VHControllerManager* manager = VHControllerManager::getInstance();
    manager->addListener(this);
    // The current style is read here, so the folder is known before any change of style is
    // reported.
    folder = folderForStyle(manager->getGlyphStyle());
    refreshImage();
}

ControllerDependendImageWidget::~ControllerDependendImageWidget()
{
    VHControllerManager::getInstance()->removeListener(this);
}

void ControllerDependendImageWidget::build()
{
    setHorizontalAlignment(AlignCentre);
    setVerticalAlignment(AlignCentre);
    dk::WidgetBuilder<glimmerix::ui::ImageWidget> image;
    child = image.get();
    if (child) {
        attachChild(child.get(), this);
    }
    // An image name may have been set before there was a child to show it; this applies it now.
    refreshImage();
}

cocos2d::Size ControllerDependendImageWidget::computeSize(float maxWidth, float maxHeight)
{
    return child ? child->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void ControllerDependendImageWidget::onLayout(const cocos2d::Rect& rect)
{
    if (child) {
        child->layout(rect);
    }
}

void ControllerDependendImageWidget::onPropertyChanged(glimmerix::ui::IImageProperty*,
                                                       const std::string* value)
{
    imageName = *value;
    refreshImage();
}

void ControllerDependendImageWidget::onGlyphStyleChanged(int style)
{
    folder = folderForStyle(style);
    refreshImage();
}

// Needs the child, the folder and the image name, and does nothing until all three are there. Each
// method that supplies one of them calls it, so they may come in any order. With the PlayStation
// style, the name "a.png" is loaded as "controller_ps/a.png".
void ControllerDependendImageWidget::refreshImage()
{
    if (child && !folder.empty() && !imageName.empty()) {
        child->setImage(folder + imageName);
    }
}

// --- ControllerDependendSpineAnimationWidget ---

const char* ControllerDependendSpineAnimationWidget::familyForStyle(int style)
{
    // Only PlayStation has a family of its own. The Switch style, which has a separate folder for
    // images, shares "xbox" here.
    return style == VHControllerManager::GlyphPlayStation ? "ps4" : "xbox";
}

ControllerDependendSpineAnimationWidget::ControllerDependendSpineAnimationWidget()
{
    VHControllerManager* manager = VHControllerManager::getInstance();
    manager->addListener(this);
    family = familyForStyle(manager->getGlyphStyle());
    refresh();
}

ControllerDependendSpineAnimationWidget::~ControllerDependendSpineAnimationWidget()
{
    VHControllerManager::getInstance()->removeListener(this);
}

void ControllerDependendSpineAnimationWidget::build()
{
    setHorizontalAlignment(AlignCentre);
    setVerticalAlignment(AlignCentre);
    dk::WidgetBuilder<glimmerix::ui::SpineAnimationWidget> animation;
    child = animation.get();
    if (child) {
        attachChild(child.get(), this);
    }
    // The family was already chosen in the constructor, when there was no child to receive it.
    refresh();
}

cocos2d::Size ControllerDependendSpineAnimationWidget::computeSize(float maxWidth, float maxHeight)
{
    return child ? child->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void ControllerDependendSpineAnimationWidget::onLayout(const cocos2d::Rect& rect)
{
    if (child) {
        child->layout(rect);
    }
}

void ControllerDependendSpineAnimationWidget::onPropertyChanged(glimmerix::ui::ISpineDataProperty*,
                                                                spine::CCSpineSkeletonData*,
                                                                spine::CCSpineSkeletonData* value)
{
    if (child) {
        child->setSpineData(value);
    }
    // Selects the family's animation and skin again, now on the new skeleton data.
    refresh();
}

void ControllerDependendSpineAnimationWidget::onPropertyChanged(glimmerix::ui::ISpineSkinProperty*,
                                                                const std::string* value)
{
    if (child) {
        child->setSpineSkin(*value);
    }
    refresh();
}

void ControllerDependendSpineAnimationWidget::onPropertyChanged(glimmerix::ui::ISpineAnimationProperty*,
                                                                const std::string* value)
{
    if (child) {
        child->setSpineAnimation(*value);
    }
    refresh();
}

void ControllerDependendSpineAnimationWidget::onGlyphStyleChanged(int style)
{
    // The existing child is kept when the gamepad changes; only its animation and skin are
    // switched.
    family = familyForStyle(style);
    refresh();
}

// One name serves for both settings, so the skeleton data needs an animation and a skin called
// "ps4" and a pair called "xbox". Before build there is no child and the call does nothing.
void ControllerDependendSpineAnimationWidget::refresh()
{
    if (child && !family.empty()) {
        child->setSpineAnimation(family);
        child->setSpineSkin(family);
    }
}

} // namespace vhui
