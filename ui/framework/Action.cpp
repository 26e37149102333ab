/*
 * Changes the record that copies of a handle share, so a setter called on one copy shows through
 * the others. Setters of text, icon and flags write first and then notify the owner's parent;
 * handler setters stay silent. Handlers without arguments are wrapped into the one Handler form.
 * The setters need a handle made with an id, since a default one has no record.
 */
#include "ui/framework/Action.h"

#include "ui/framework/Widget.h"

namespace glimmerix::ui {

Action::Action(std::string id) : data(std::make_shared<shared_data>())
{
    data->id = std::move(id);
}

void Action::setHandler(Handler handler)
{
    data->handler = std::move(handler);
}

void Action::setResultHandler(std::function<Command::Result()> handler)
{
    // A wrapped empty function would look like a set handler and throw when run, so the handler is
    // cleared instead.
    if (!handler) {
        data->handler = nullptr;
        return;
    }
    data->handler = [handler = std::move(handler)](Event&) { return handler(); };
}

void Action::setVoidHandler(std::function<void()> handler)
{
    if (!handler) {
        data->handler = nullptr;
        return;
    }
    // The record, not the handle: a handle captured here would keep the record alive forever.
    shared_data* record = data.get();
    data->handler = [record, handler = std::move(handler)](Event&) {
        handler();
        // Read at each run, so a later setRepeatable takes effect without setting the handler
        // again.
        return (record->flags & RepeatableFlag) ? Command::Handled : Command::HandledNoRepeat;
    };
}

void Action::setText(std::string text)
{
    data->text = std::move(text);
    notify();
}

void Action::setIcon(std::string icon)
{
    data->icon = std::move(icon);
    notify();
}

void Action::setEnabled(bool enabled)
{
    setFlag(EnabledFlag, enabled);
}

void Action::setRepeatable(bool repeatable)
{
    setFlag(RepeatableFlag, repeatable);
}

void Action::hide()
{
    setFlag(VisibleFlag, false);
}

bool Action::hasSameAppearance(const Action& other) const
{
    constexpr uint32_t shown = EnabledFlag | VisibleFlag;
    return data->text == other.data->text && data->icon == other.data->icon &&
           (data->flags & shown) == (other.data->flags & shown);
}

void Action::setFlag(uint32_t flag, bool on)
{
    if (on) {
        data->flags |= flag;
    } else {
        // Clears only the given bit: a new action has flags 3, and hide() leaves 1, still enabled.
        data->flags &= ~flag;
    }
    notify();
}

void Action::notify()
{
    Widget* owner = data->owner;
    if (owner && owner->getParentWidget()) {
        owner->getParentWidget()->onChildActionsChanged(owner);
    }
}

} // namespace glimmerix::ui
