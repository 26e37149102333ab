// The interfaces through which widgets receive their settings, one per setting. Each holds its
// value and calls its changed hook after the value changed; the declarative builder finds the
// interface on a widget and calls its setter. One template per kind of setter serves every
// interface of a value type: comparable values are compared first and an equal value changes
// nothing, handler functions (which cannot be compared) are always stored.
#pragma once

#include "engine-ext/text/FontStyle.h"
#include "engine/base/Types.h"
#include "engine/gl/GLProgramState.h"
#include "engine/math/Geometry.h"
#include "framework/skeleton/CCSpine.h"
#include "platform/files/FilePath.h"
#include "ui/framework/Command.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/Widget.h"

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

// The same with a starting value other than the type's zero.
#define GLIMMERIX_PROPERTY_FROM(Interface, Type, Initial, Setter, Getter)                                    \
    class Interface : public ComparedProperty<Type, Interface> {                                             \
    public:                                                                                                  \
        Interface() : ComparedProperty<Type, Interface>(Initial) {}                                          \
        void Setter(Type value) { this->assign(std::move(value)); }                                          \
        const Type& Getter() const { return this->value(); }                                                 \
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
// Child alignments start at 2, the start of the axis.
GLIMMERIX_PROPERTY_FROM(IChildHorizontalAlignmentProperty, int, 2, setChildHorizontalAlignment,
                        getChildHorizontalAlignment)
GLIMMERIX_PROPERTY_FROM(IChildVerticalAlignmentProperty, int, 2, setChildVerticalAlignment,
                        getChildVerticalAlignment)
GLIMMERIX_PROPERTY(ITextAlignmentProperty, ComparedProperty, int, setTextAlignment, getTextAlignment)
GLIMMERIX_PROPERTY(ITextOverflowProperty, ComparedProperty, int, setTextOverflow, getTextOverflow)
// -1 shows every glyph.
class IVisibleGlyphsProperty : public ComparedProperty<int, IVisibleGlyphsProperty> {
public:
    IVisibleGlyphsProperty() : ComparedProperty(-1) {}
    void setVisibleGlyphs(int count) { assign(count); }
    const int& getVisibleGlyphs() const { return value(); }
};
GLIMMERIX_PROPERTY(IMaxInputCharactersProperty, ComparedProperty, int, setMaxInputCharacters,
                   getMaxInputCharacters)
GLIMMERIX_PROPERTY(IImageTransformProperty, ComparedProperty, int, setImageTransform, getImageTransform)
// 1 widens the highlight of a focused cell to the cell.
GLIMMERIX_PROPERTY_FROM(ITableSelectionHighlightProperty, int, 1, setTableSelectionHighlight,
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

// 1 is a single line; any other value wraps.
class IMaxLinesProperty : public ComparedProperty<int, IMaxLinesProperty> {
public:
    IMaxLinesProperty() : ComparedProperty(1) {}
    void setMaxLines(int lines) { assign(lines); }
    const int& getMaxLines() const { return value(); }
};

#undef GLIMMERIX_PROPERTY
#undef GLIMMERIX_PROPERTY_FROM

// A counted engine object held by the property: the new one is retained before the hook runs,
// the old one released after it, so the hook sees both alive.
template <typename T, typename Interface> class RetainedProperty {
public:
    virtual ~RetainedProperty() = default;

protected:
    T* value() const { return m_value.get(); }
    void assign(T* value)
    {
        if (m_value.get() == value) {
            return;
        }
        RefPtr<T> old = std::move(m_value);
        m_value = value;
        onPropertyChanged(static_cast<Interface*>(this), old.get(), value);
    }
    // Called after the value changed with the old and the new object (either may be null).
    virtual void onPropertyChanged(Interface*, T* oldValue, T* newValue) {}

private:
    RefPtr<T> m_value;
};

// The one content widget of a content container.
class IContentProperty : public RetainedProperty<Widget, IContentProperty> {
public:
    void setContent(Widget* widget) { assign(widget); }
    Widget* getContent() const { return value(); }
};

// The shader program state an image draws with.
class IShaderProperty : public RetainedProperty<cocos2d::GLProgramState, IShaderProperty> {
public:
    void setShader(cocos2d::GLProgramState* state) { assign(state); }
    cocos2d::GLProgramState* getShader() const { return value(); }
};

// Parsed skeleton data of a skeletal animation.
class ISpineDataProperty : public RetainedProperty<spine::CCSpineSkeletonData, ISpineDataProperty> {
public:
    void setSpineData(spine::CCSpineSkeletonData* data) { assign(data); }
    spine::CCSpineSkeletonData* getSpineData() const { return value(); }
};

} // namespace glimmerix::ui
