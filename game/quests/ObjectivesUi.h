// Objectives that wait for the player to use the interface, as the tutorial does: a view opens,
// a view closes, a button is pressed (and, when asked, the press is refused so the button does
// nothing). The trackers listen to the UI manager's UI-wide events; once reached they stay so.
//
// The game model links no widget code, so the trackers reach the UI manager through two hooks
// that the presentation installs at start-up (installUiObjectiveHooks in game/quests/ui); without
// them the trackers hear nothing.
#pragma once

#include "game/quests/Objective.h"
#include "ui/framework/UiManager.h"

#include <string>

namespace game {

using UiListenerHook = void (*)(glimmerix::ui::UiListener* listener);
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
class ObjectiveUiTrackerBase : public ObjectiveTracker, public glimmerix::ui::UiListener {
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
    void onViewOpened(const std::string& id, glimmerix::ui::UiView*) override { match(id); }
};

class ObjectiveUiViewClosedTracker : public ObjectiveUiTrackerBase {
public:
    using ObjectiveUiTrackerBase::ObjectiveUiTrackerBase;
    void onViewClosed(const std::string& id, glimmerix::ui::UiView*) override { match(id); }
};

// With reject set every matching press is refused while the tracker listens.
class ObjectiveUiButtonPressedTracker : public ObjectiveUiTrackerBase {
public:
    using ObjectiveUiTrackerBase::ObjectiveUiTrackerBase;
    void onButtonPressed(const std::string& id, glimmerix::ui::Widget* button, bool& rejected) override;
};

} // namespace game
