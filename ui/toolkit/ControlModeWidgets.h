// Widgets that follow the input-mode manager: one that shows a different content for the
// gamepad, touch and mouse-and-keyboard, one that shows a gamepad button image of the glyph
// style in use ("controller_xbox/", "controller_ps/", "controller_switch/"), and one that plays a
// skeletal animation whose skin and animation are named after the gamepad family ("xbox" or
// "ps4"). Each registers with the manager in its constructor and leaves it in its destructor.
#pragma once

#include "framework/controller/VHControllerManager.h"
#include "ui/framework/AreaWidgets.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/WidgetBuilder.h"

#include <string>

namespace vhui {

// The content shown for each control mode, held retained.
class IControllerWidgetProperty
    : public glimmerix::ui::RetainedProperty<glimmerix::ui::Widget, IControllerWidgetProperty> {
public:
    void setControllerWidget(glimmerix::ui::Widget* widget) { assign(widget); }
    glimmerix::ui::Widget* getControllerWidget() const { return value(); }
};
class ITouchWidgetProperty
    : public glimmerix::ui::RetainedProperty<glimmerix::ui::Widget, ITouchWidgetProperty> {
public:
    void setTouchWidget(glimmerix::ui::Widget* widget) { assign(widget); }
    glimmerix::ui::Widget* getTouchWidget() const { return value(); }
};
class IMouseKeyboardWidgetProperty
    : public glimmerix::ui::RetainedProperty<glimmerix::ui::Widget, IMouseKeyboardWidgetProperty> {
public:
    void setMouseKeyboardWidget(glimmerix::ui::Widget* widget) { assign(widget); }
    glimmerix::ui::Widget* getMouseKeyboardWidget() const { return value(); }
};

class ControlModeDependendWidget : public glimmerix::ui::Widget,
                                   public IControllerWidgetProperty,
                                   public ITouchWidgetProperty,
                                   public IMouseKeyboardWidgetProperty,
                                   public VHControllerListener {
public:
    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onStateChanged(int state) override;
    void onControlModeChanged(int mode) override;
    // The focus enters the content of the mode shown.
    glimmerix::ui::Widget* findEntryFocus(int direction) override;

    int getShownMode() const { return mode; }
    glimmerix::ui::FrameWidget* getControllerFrame() const { return controllerFrame.get(); }
    glimmerix::ui::FrameWidget* getTouchFrame() const { return touchFrame.get(); }
    glimmerix::ui::FrameWidget* getMouseKeyboardFrame() const { return mouseKeyboardFrame.get(); }

protected:
    ControlModeDependendWidget();
    ~ControlModeDependendWidget() override;

    void onPropertyChanged(IControllerWidgetProperty*, glimmerix::ui::Widget*,
                           glimmerix::ui::Widget* w) override;
    void onPropertyChanged(ITouchWidgetProperty*, glimmerix::ui::Widget*, glimmerix::ui::Widget* w) override;
    void onPropertyChanged(IMouseKeyboardWidgetProperty*, glimmerix::ui::Widget*,
                           glimmerix::ui::Widget* w) override;

private:
    void setFrameContent(glimmerix::ui::FrameWidget* frame, glimmerix::ui::Widget* widget);
    glimmerix::ui::FrameWidget* frameForMode(int value) const;

    glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget> stack;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> controllerFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> touchFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> mouseKeyboardFrame;
    int mode = VHControllerManager::ModeNone;
};

class ControllerDependendImageWidget : public glimmerix::ui::Widget,
                                       public glimmerix::ui::IImageProperty,
                                       public VHControllerListener {
public:
    // The glyph folder of a style: 2 PlayStation, 3 Switch, anything else Xbox.
    static const char* folderForStyle(int style);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onGlyphStyleChanged(int style) override;

    glimmerix::ui::ImageWidget* getImageChild() const { return child.get(); }
    const std::string& getFolder() const { return folder; }
    // The folder and the name, as the child shows it.
    std::string getImagePath() const { return folder + imageName; }

protected:
    ControllerDependendImageWidget();
    ~ControllerDependendImageWidget() override;

    void onPropertyChanged(glimmerix::ui::IImageProperty*, const std::string* value) override;

private:
    void refreshImage();

    glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> child;
    std::string folder;
    std::string imageName;
};

class ControllerDependendSpineAnimationWidget : public glimmerix::ui::Widget,
                                                public glimmerix::ui::ISpineDataProperty,
                                                public glimmerix::ui::ISpineSkinProperty,
                                                public glimmerix::ui::ISpineAnimationProperty,
                                                public VHControllerListener {
public:
    // Skin and animation of a style: "ps4" for style 2, "xbox" for every other.
    static const char* familyForStyle(int style);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onGlyphStyleChanged(int style) override;

    glimmerix::ui::SpineAnimationWidget* getAnimationChild() const { return child.get(); }
    const std::string& getFamily() const { return family; }

protected:
    ControllerDependendSpineAnimationWidget();
    ~ControllerDependendSpineAnimationWidget() override;

    void onPropertyChanged(glimmerix::ui::ISpineDataProperty*, spine::CCSpineSkeletonData*,
                           spine::CCSpineSkeletonData* value) override;
    void onPropertyChanged(glimmerix::ui::ISpineSkinProperty*, const std::string* value) override;
    void onPropertyChanged(glimmerix::ui::ISpineAnimationProperty*, const std::string* value) override;

private:
    void refresh();

    glimmerix::ui::RefPtr<glimmerix::ui::SpineAnimationWidget> child;
    std::string family;
};

} // namespace vhui

namespace vhui::declarative {

namespace dk = glimmerix::ui::declarative;
inline constexpr dk::PropertyKey<IControllerWidgetProperty, glimmerix::ui::Widget*> controllerWidget{
    &IControllerWidgetProperty::setControllerWidget};
inline constexpr dk::PropertyKey<ITouchWidgetProperty, glimmerix::ui::Widget*> touchWidget{
    &ITouchWidgetProperty::setTouchWidget};
inline constexpr dk::PropertyKey<IMouseKeyboardWidgetProperty, glimmerix::ui::Widget*> mouseKeyboardWidget{
    &IMouseKeyboardWidgetProperty::setMouseKeyboardWidget};

} // namespace vhui::declarative
