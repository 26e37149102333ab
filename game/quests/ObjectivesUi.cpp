/*
 * Turns UI events into reached quest objectives. Parsing stores the id to wait for, createTracker
 * builds the matching tracker, and start() passes it to the add hook, after which each event runs
 * through match(). The hooks are shared by all trackers and must be set before the first start(),
 * since a tracker started earlier is not added later.
 */
#include "game/quests/ObjectivesUi.h"

#include "platform/chunks/DataChunk.h"

#include <atomic>

namespace game {

namespace {

std::atomic<UiListenerHook> addHook{nullptr};
std::atomic<UiListenerHook> removeHook{nullptr};

} // namespace

void setUiListenerHooks(UiListenerHook add, UiListenerHook remove)
{
    addHook = add;
    removeHook = remove;
}

bool ObjectiveUiBase::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    readAttribute(attributes, m_id, "id");
    return !m_id.empty();
}

std::unique_ptr<ObjectiveTracker> ObjectiveUiViewOpened::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveUiViewOpenedTracker>(owner, this);
}

std::unique_ptr<ObjectiveTracker> ObjectiveUiViewClosed::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveUiViewClosedTracker>(owner, this);
}

bool ObjectiveUiButtonPressed::parse(QuestDB_XmlParser& parser, AttributeMap& attributes)
{
    if (!ObjectiveUiBase::parse(parser, attributes)) {
        return false;
    }
    readAttribute(attributes, m_reject, "reject");
    return true;
}

std::unique_ptr<ObjectiveTracker> ObjectiveUiButtonPressed::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveUiButtonPressedTracker>(owner, this);
}

void ObjectiveUiTrackerBase::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    // Copying the hook to a local makes the null test and the call use the same pointer, even if
    // the hooks are replaced in between.
    if (UiListenerHook add = addHook) {
        add(this);
    }
}

void ObjectiveUiTrackerBase::unregister()
{
    if (UiListenerHook remove = removeHook) {
        remove(this);
    }
}

bool ObjectiveUiTrackerBase::save(DataChunk& chunk)
{
    chunk.write8(m_reached);
    return true;
}

bool ObjectiveUiTrackerBase::load(DataChunk& chunk)
{
    chunk.read8(m_reached);
    if (m_reached != 0) {
        setState(Reached);
    }
    return true;
}

bool ObjectiveUiTrackerBase::match(const std::string& id)
{
    // An event with an empty id never matches.
    if (id.empty() || id != static_cast<const ObjectiveUiBase*>(m_objective)->getId()) {
        return false;
    }
    m_reached = 1;
    setState(Reached);
    return true;
}

void ObjectiveUiButtonPressedTracker::onButtonPressed(const std::string& id, bool& rejected)
{
    // match() ignores whether the objective is already reached, so a second press is refused too.
    // The flag is only raised here, so a refusal by another listener stands.
    if (match(id) && static_cast<const ObjectiveUiButtonPressed*>(m_objective)->isReject()) {
        rejected = true;
    }
}

} // namespace game
