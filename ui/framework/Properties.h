// The interfaces through which widgets receive their settings, one per setting. Each holds its
// value and calls its changed hook after the value changed; the declarative builder finds the
// interface on a widget and calls its setter. One template per kind of setter serves every
// interface of a value type: comparable values are compared first and an equal value changes
// nothing, handler functions (which cannot be compared) are always stored.
#pragma once

#include "engine-ext/text/FontStyle.h"
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "platform/files/FilePath.h"
#include "ui/framework/Command.h"

#include <functional>
#include <string>
#include <utility>

namespace glimmerix::ui {

// A setting compared before it is stored. `Interface` is the interface class itself, so that a
// widget with several settings of one type overrides a hook for each.
template <typename T, typename Interface> class ComparedProperty {
public:
    virtual ~ComparedProperty() = default;

protected:
    ComparedProperty() = default;
    explicit ComparedProperty(T initial) : m_value(std::move(initial)) {}

    const T& value() const { return m_value; }
    void assign(T value)
    {
        if (m_value == value) {
            return;
        }
        m_value = std::move(value);
        onPropertyChanged(static_cast<Interface*>(this), &m_value);
    }
    // Called after the stored value changed, with the stored value's address.
    virtual void onPropertyChanged(Interface*, const T* value) {}

private:
    T m_value{};
};

// A handler setting: stored and announced on every call.
template <typename T, typename Interface> class HandlerProperty {
public:
    virtual ~HandlerProperty() = default;

protected:
    const T& value() const { return m_value; }
    void assign(T value)
    {
        m_value = std::move(value);
        onPropertyChanged(static_cast<Interface*>(this), &m_value);
    }
    virtual void onPropertyChanged(Interface*, const T* value) {}

private:
    T m_value{};
};

// Four floats of a border: left, right, top, bottom.
struct Borders {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    bool operator==(const Borders& o) const
    {
        return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
    }
};

#define GLIMMERIX_PROPERTY(Interface, Base, Type, Setter, Getter)                                            \
    class Interface : public Base<Type, Interface> {                                                         \
    public:                                                                                                  \
        void Setter(Type value) { this->assign(std::move(value)); }                                          \
        const Type& Getter() const { return this->value(); }                                                 \
    };

// Two floats: width and height.
class ISizeProperty : public ComparedProperty<cocos2d::Size, ISizeProperty> {
public:
    void setSize(float width, float height) { assign(cocos2d::Size(width, height)); }
    const cocos2d::Size& getSize() const { return value(); }
};
class IMinSizeProperty : public ComparedProperty<cocos2d::Size, IMinSizeProperty> {
public:
    void setMinSize(float width, float height) { assign(cocos2d::Size(width, height)); }
    const cocos2d::Size& getMinSize() const { return value(); }
};

class IInnerBorderProperty : public ComparedProperty<Borders, IInnerBorderProperty> {
public:
    void setInnerBorder(float left, float right, float top, float bottom)
    {
        assign(Borders{left, right, top, bottom});
    }
    const Borders& getInnerBorder() const { return value(); }
};

// Colours start as opaque black.
class IBackgroundColorProperty : public ComparedProperty<cocos2d::Color4B, IBackgroundColorProperty> {
public:
    IBackgroundColorProperty() : ComparedProperty(cocos2d::Color4B(0, 0, 0, 255)) {}
    void setBackgroundColor(cocos2d::Color4B color) { assign(color); }
    const cocos2d::Color4B& getBackgroundColor() const { return value(); }
};
class IForegroundColorProperty : public ComparedProperty<cocos2d::Color4B, IForegroundColorProperty> {
public:
    IForegroundColorProperty() : ComparedProperty(cocos2d::Color4B(0, 0, 0, 255)) {}
    void setForegroundColor(cocos2d::Color4B color) { assign(color); }
    const cocos2d::Color4B& getForegroundColor() const { return value(); }
};

GLIMMERIX_PROPERTY(IGapProperty, ComparedProperty, float, setGap, getGap)
GLIMMERIX_PROPERTY(IHGapProperty, ComparedProperty, float, setHGap, getHGap)
GLIMMERIX_PROPERTY(IVGapProperty, ComparedProperty, float, setVGap, getVGap)
GLIMMERIX_PROPERTY(IProgressProperty, ComparedProperty, float, setProgress, getProgress)

GLIMMERIX_PROPERTY(ITextProperty, ComparedProperty, std::string, setText, getText)
GLIMMERIX_PROPERTY(ITitleProperty, ComparedProperty, std::string, setTitle, getTitle)
GLIMMERIX_PROPERTY(IIconProperty, ComparedProperty, std::string, setIcon, getIcon)
GLIMMERIX_PROPERTY(IImageProperty, ComparedProperty, std::string, setImage, getImage)
GLIMMERIX_PROPERTY(ISpineAnimationProperty, ComparedProperty, std::string, setSpineAnimation,
                   getSpineAnimation)
GLIMMERIX_PROPERTY(ISpineSkinProperty, ComparedProperty, std::string, setSpineSkin, getSpineSkin)

GLIMMERIX_PROPERTY(IOrientationProperty, ComparedProperty, int, setOrientation, getOrientation)
GLIMMERIX_PROPERTY(IChildHorizontalAlignmentProperty, ComparedProperty, int, setChildHorizontalAlignment,
                   getChildHorizontalAlignment)
GLIMMERIX_PROPERTY(IChildVerticalAlignmentProperty, ComparedProperty, int, setChildVerticalAlignment,
                   getChildVerticalAlignment)
GLIMMERIX_PROPERTY(ITextAlignmentProperty, ComparedProperty, int, setTextAlignment, getTextAlignment)
GLIMMERIX_PROPERTY(ITextOverflowProperty, ComparedProperty, int, setTextOverflow, getTextOverflow)
GLIMMERIX_PROPERTY(IVisibleGlyphsProperty, ComparedProperty, int, setVisibleGlyphs, getVisibleGlyphs)
GLIMMERIX_PROPERTY(IMaxInputCharactersProperty, ComparedProperty, int, setMaxInputCharacters,
                   getMaxInputCharacters)
GLIMMERIX_PROPERTY(IImageTransformProperty, ComparedProperty, int, setImageTransform, getImageTransform)
GLIMMERIX_PROPERTY(ITableSelectionHighlightProperty, ComparedProperty, int, setTableSelectionHighlight,
                   getTableSelectionHighlight)

GLIMMERIX_PROPERTY(IRepeatableProperty, ComparedProperty, bool, setRepeatable, getRepeatable)

// Paths are equal when location and full path are.
GLIMMERIX_PROPERTY(IFileProperty, ComparedProperty, qvutil::FilePath, setFile, getFile)
// Font styles compare field by field.
GLIMMERIX_PROPERTY(IFontStyleProperty, ComparedProperty, cocos2d::FontStyle, setFontStyle, getFontStyle)

using ActionHandler = std::function<void()>;
using TextChangedHandler = std::function<void(const std::string&)>;
GLIMMERIX_PROPERTY(IOnActionProperty, HandlerProperty, ActionHandler, setOnAction, getOnAction)
GLIMMERIX_PROPERTY(IOnTextChangedProperty, HandlerProperty, TextChangedHandler, setOnTextChanged,
                   getOnTextChanged)

#undef GLIMMERIX_PROPERTY

} // namespace glimmerix::ui
