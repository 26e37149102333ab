/*
 * Connects quest objectives that listen for UI events to the UI manager. Installing the hooks
 * stores two functions, one to add and one to remove a listener; both go through an adapter that
 * forwards opened, closed and pressed events without the view or widget pointer.
 */
#include "ui/quests/UiObjectiveHooks.h"

#include "game/quests/ObjectivesUi.h"
#include "ui/framework/UiManager.h"

#include <memory>

namespace game {

namespace {

// Hands the UI manager's events to one UI objective's listener.
class UiObjectiveAdapter : public glimmerix::ui::UiListener {
public:
    explicit UiObjectiveAdapter(UiEventListener* target) : m_target(target) {}

    void onViewOpened(const std::string& id, glimmerix::ui::UiView*) override { m_target->onViewOpened(id); }
    void onViewClosed(const std::string& id, glimmerix::ui::UiView*) override { m_target->onViewClosed(id); }
    void onButtonPressed(const std::string& id, glimmerix::ui::Widget*, bool& rejected) override
    {
        m_target->onButtonPressed(id, rejected);
    }

private:
    // A plain pointer, because the listener owns this adapter through hookBinding; a shared one
    // back would form a cycle.
    UiEventListener* m_target;
};

// The listener's adapter; made on the first add and kept with the listener.
UiObjectiveAdapter* adapterOf(UiEventListener* listener)
{
    if (!listener->hookBinding) {
        listener->hookBinding = std::make_shared<UiObjectiveAdapter>(listener);
    }
    // The cast is unchecked, so hookBinding must hold nothing but a UiObjectiveAdapter.
    return static_cast<UiObjectiveAdapter*>(listener->hookBinding.get());
}

} // namespace

void installUiObjectiveHooks()
{
    setUiListenerHooks(
        [](UiEventListener* listener) {
            glimmerix::ui::UiManager::getInstance()->addListener(adapterOf(listener));
        },
        [](UiEventListener* listener) {
            // A listener that was never added has no adapter, and removing it must not create one.
            if (listener->hookBinding) {
                glimmerix::ui::UiManager::getInstance()->removeListener(adapterOf(listener));
            }
        });
}

} // namespace game
