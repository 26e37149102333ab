// A named command binding that a widget offers while it lies on the focus path, such as "select
// with the action button" or "close with the back button". When a command arrives whose text
// equals the action's id, the widget runs the action's handler. The action also carries what a
// button-hint display shows: a text key, an icon, and the enabled and visible flags.
//
// An Action is a handle: copies share one record, which lives as long as any handle.
#pragma once

#include "ui/framework/Command.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace glimmerix::ui {

class Widget;

class Action {
public:
    static constexpr uint32_t EnabledFlag = 1u << 0;
    static constexpr uint32_t VisibleFlag = 1u << 1;
    static constexpr uint32_t RepeatableFlag = 1u << 2;

    using Handler = std::function<Command::Result(Event&)>;

    struct shared_data {
        Widget* owner = nullptr;
        std::string id;
        uint32_t flags = EnabledFlag | VisibleFlag;
        std::string text;
        std::string icon;
        Handler handler;
    };

    // An empty handle.
    Action() = default;
    explicit Action(std::string id);

    bool isEmpty() const { return !data; }
    explicit operator bool() const { return bool(data); }

    void setHandler(Handler handler);
    // A handler without arguments. One without a result answers Handled when the action is
    // repeatable (so a held key repeats it), HandledNoRepeat otherwise.
    template <typename F, typename = std::enable_if_t<std::is_invocable_v<F&>>> void setHandler(F handler)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            setVoidHandler(std::function<void()>(std::move(handler)));
        } else {
            setResultHandler(std::function<Command::Result()>(std::move(handler)));
        }
    }

    void setText(std::string text);
    void setIcon(std::string icon);
    void setEnabled(bool enabled);
    void setRepeatable(bool repeatable);
    // Hides the action from hints; a hidden action still runs.
    void hide();

    const std::string& getId() const { return data->id; }
    const std::string& getText() const { return data->text; }
    const std::string& getIcon() const { return data->icon; }
    uint32_t getFlags() const { return data->flags; }
    bool isEnabled() const { return (data->flags & EnabledFlag) != 0; }
    bool isVisible() const { return (data->flags & VisibleFlag) != 0; }
    bool isRepeatable() const { return (data->flags & RepeatableFlag) != 0; }
    Widget* getOwner() const { return data->owner; }
    const Handler& getHandler() const { return data->handler; }

    // Same text, icon, visible and enabled bits; id and handler are not compared.
    bool hasSameAppearance(const Action& other) const;

    bool operator==(const Action& other) const { return data == other.data; }
    bool operator!=(const Action& other) const { return data != other.data; }

    shared_data* getData() const { return data.get(); }

private:
    void setResultHandler(std::function<Command::Result()> handler);
    void setVoidHandler(std::function<void()> handler);
    void setFlag(uint32_t flag, bool on);
    // Tells the owner's parent that the actions on this part of the focus path changed.
    void notify();

    std::shared_ptr<shared_data> data;
};

} // namespace glimmerix::ui
