// The declarative builder through which pages compose their widgets in code. A
// WidgetBuilder<T> creates one T and applies the arguments written after it, in order: property
// values (a key assigned a value), child builders (T is a Layout), a content builder (T has the
// content interface), the builder of a table for a table extension, and table columns. Each kind
// is matched to T when the page is compiled; an argument that does not fit T does not compile.
//
//     WidgetBuilder<LinearLayoutWidget> column(orientation = 0, gap = 8.0f,
//         WidgetBuilder<FrameWidget>(innerBorder = Borders{4, 4, 4, 4},
//             WidgetBuilder<TextWidget>(text = "T_TITLE", fontStyle = style)),
//         WidgetBuilder<ImageWidget>(image = "icon.png"));
//     RefPtr<LinearLayoutWidget> root = column.get();
//
// The builder holds one counted reference; child, content and link arguments are only read, so
// an inner builder keeps its widget until it is destroyed at the end of the full expression. A
// widget that nobody took is left to the frame's autorelease pool.
//
// A builder whose only argument is a temporary builder of the same class is, by the language's
// rules, that builder itself: give such a child with apply, or add any key before it.
#pragma once

#include "ui/framework/ContentWidget.h"
#include "ui/framework/Layout.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TableLayoutWidget.h"

#include <new>
#include <type_traits>
#include <utility>

namespace glimmerix::ui::declarative {

template <typename C, typename V> class PropertyKey;

// A key with its value, made by assigning a value to a key; it touches no widget until applied.
template <typename C, typename V> class PropertyValue {
public:
    using Class = C;

    PropertyValue(const PropertyKey<C, V>* key, V value) : key(key), value(std::move(value)) {}

    // Calls the key's setter on `target` with a copy of the value; nothing for null.
    void applyTo(C* target) const
    {
        if (target) {
            key->set(*target, value);
        }
    }

    const PropertyKey<C, V>* getKey() const { return key; }
    const V& getValue() const { return value; }

private:
    const PropertyKey<C, V>* key;
    V value;
};

// A constant naming one settable property of class C (a property interface or a widget class):
// a setter member function taking the value by value, or, for setters of several parameters, a
// plain function that unpacks the value. Applying a value is one direct call.
template <typename C, typename V> class PropertyKey {
public:
    using Setter = void (C::*)(V);
    using Unpacker = void (*)(C&, V);

    constexpr PropertyKey(Setter setter) : setter(setter), unpacker(nullptr) {}
    constexpr PropertyKey(Unpacker unpacker) : setter(nullptr), unpacker(unpacker) {}
    PropertyKey(const PropertyKey&) = delete;

    PropertyValue<C, V> operator=(V value) const { return PropertyValue<C, V>(this, std::move(value)); }

    void set(C& target, V value) const
    {
        if (setter) {
            (target.*setter)(std::move(value));
        } else {
            unpacker(target, std::move(value));
        }
    }

private:
    Setter setter;
    Unpacker unpacker;
};

template <typename> inline constexpr bool AlwaysFalse = false;

template <typename T> class WidgetBuilder {
    static_assert(std::is_base_of_v<Widget, T>, "builders create widgets");

public:
    // The class a builder instantiates: T itself, with nothing added, so that it behaves exactly as
    // a T. Value-initialised: a T without a constructor of its own starts zero-filled.
    class ThisWidgetClass : public T {};

    WidgetBuilder() : widget(create()) {}

    template <typename First, typename... Rest,
              typename = std::enable_if_t<!std::is_same_v<std::decay_t<First>, WidgetBuilder>>>
    explicit WidgetBuilder(First&& first, Rest&&... rest) : widget(create())
    {
        apply(std::forward<First>(first), std::forward<Rest>(rest)...);
    }

    WidgetBuilder(const WidgetBuilder&) = delete;
    WidgetBuilder& operator=(const WidgetBuilder&) = delete;
    WidgetBuilder(WidgetBuilder&&) noexcept = default;

    // Applies arguments to the held widget, first to last.
    template <typename... Args> WidgetBuilder& apply(Args&&... args)
    {
        (applyOne(std::forward<Args>(args)), ...);
        return *this;
    }

    // A new counted reference to the widget; the builder keeps its own.
    RefPtr<T> get() const { return widget; }
    // The widget without a new reference; null when creation failed.
    T* widgetPtr() const { return widget.get(); }
    // So that a builder can be the value of a widget key (center = WidgetBuilder<...>(...)).
    operator T*() const { return widget.get(); }

private:
    // Allocation, construction, init (which builds), autorelease and the holder's retain; then the
    // created hook, before any argument is applied.
    static RefPtr<T> create()
    {
        RefPtr<T> holder = allocate();
        return yield(std::move(holder));
    }

    static RefPtr<T> allocate()
    {
        ThisWidgetClass* object = new (std::nothrow) ThisWidgetClass();
        if (!object) {
            return RefPtr<T>();
        }
        if (!object->init()) {
            delete object;
            return RefPtr<T>();
        }
        object->autorelease();
        return RefPtr<T>(object);
    }

    static RefPtr<T> yield(RefPtr<T> holder)
    {
        if (holder) {
            holder->onCreated();
        }
        return holder;
    }

    template <typename C, typename V> void applyOne(const PropertyValue<C, V>& value)
    {
        static_assert(std::is_base_of_v<C, T>, "this key's property is not one of the widget class");
        value.applyTo(static_cast<C*>(widget.get()));
    }

    template <typename U> void applyOne(const WidgetBuilder<U>& other)
    {
        U* built = other.widgetPtr();
        if (!widget || !built) {
            return;
        }
        if constexpr (std::is_base_of_v<TableLayoutExtensionBase, T> &&
                      std::is_base_of_v<TableLayoutWidget, U>) {
            widget->setTable(built);
        } else if constexpr (std::is_base_of_v<Layout, T>) {
            widget->Layout::addChild(static_cast<Widget*>(built));
        } else if constexpr (std::is_base_of_v<IContentProperty, T>) {
            widget->setContent(built);
        } else {
            static_assert(AlwaysFalse<U>, "the widget class takes no child, content or table link");
        }
    }

    void applyOne(const TableLayoutWidget::Column& column)
    {
        static_assert(std::is_base_of_v<TableLayoutWidget, T>, "only tables take columns");
        if (widget) {
            widget->addColumn(column);
        }
    }

    template <typename U> friend class WidgetBuilder;

    RefPtr<T> widget;
};

} // namespace glimmerix::ui::declarative
