// Objectives that wait for the player to use the interface, as the tutorial does: a view opens,
// a view closes, a button is pressed (and, when asked, the press is refused so the button does
// nothing). The trackers listen to the UI manager's UI-wide events; once reached they stay so.
//
// The game model links no widget code, so the trackers are UiEventListeners, the model's own view
// of those events, and reach the UI manager through two hooks that the presentation installs at
// start-up (installUiObjectiveHooks in ui/quests); without them the trackers hear nothing.
#pragma once

#include "game/quests/Objective.h"

#include <memory>
#include <string>

namespace game {

// The UI-wide events the UI objectives wait for, as the model sees them: a view's widget id, a
// button's id.
class UiEventListener {
public:
    virtual ~UiEventListener() = default;
    // A view finished its open transition.
    virtual void onViewOpened(const std::string& id) {}
    // A view started to close.
    virtual void onViewClosed(const std::string& id) {}
    // A button with an id is about to run its action; setting `rejected` stops it.
    virtual void onButtonPressed(const std::string& id, bool& rejected) {}

    // Whatever the add hook ties to this listener (the presentation's adapter to the UI manager);
    // it lives as long as the listener, so an event already on its way still finds it.
    std::shared_ptr<void> hookBinding;
};

using UiListenerHook = void (*)(UiEventListener* listener);
void setUiListenerHooks(UiListenerHook add, UiListenerHook remove);

// "id" must not be empty.
class ObjectiveUiBase : public Objective {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    float getTargetValue() const override { return 1.0f; }
    void getDefaultIcon(std::string& out) const override { out.clear(); }
    const std::string& getId() const { return m_id; }

protected:
    std::string m_id;
};

class ObjectiveUiViewOpened : public ObjectiveUiBase {
public:
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
};

class ObjectiveUiViewClosed : public ObjectiveUiBase {
public:
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
};

class ObjectiveUiButtonPressed : public ObjectiveUiBase {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::unique_ptr<ObjectiveTracker> createTracker(QuestTracker* owner) override;
    bool isReject() const { return m_reject; }

private:
    bool m_reject = false;
};

// Keeps one reached byte through saves.
class ObjectiveUiTrackerBase : public ObjectiveTracker, public UiEventListener {
public:
    ObjectiveUiTrackerBase(QuestTracker* owner, ObjectiveUiBase* objective)
        : ObjectiveTracker(owner, objective)
    {
    }
    void start(GameInstance* game) override;
    void unregister() override;
    bool save(DataChunk& chunk) override;
    bool load(DataChunk& chunk) override;
    bool isReachedByte() const { return m_reached != 0; }

protected:
    // Reaches the objective when the id is not empty and equals the objective's.
    bool match(const std::string& id);

    std::uint8_t m_reached = 0;
};

class ObjectiveUiViewOpenedTracker : public ObjectiveUiTrackerBase {
public:
    using ObjectiveUiTrackerBase::ObjectiveUiTrackerBase;
    void onViewOpened(const std::string& id) override { match(id); }
};

class ObjectiveUiViewClosedTracker : public ObjectiveUiTrackerBase {
public:
    using ObjectiveUiTrackerBase::ObjectiveUiTrackerBase;
    void onViewClosed(const std::string& id) override { match(id); }
};

// With reject set every matching press is refused while the tracker listens.
class ObjectiveUiButtonPressedTracker : public ObjectiveUiTrackerBase {
public:
    using ObjectiveUiTrackerBase::ObjectiveUiTrackerBase;
    void onButtonPressed(const std::string& id, bool& rejected) override;
};

} // namespace game
