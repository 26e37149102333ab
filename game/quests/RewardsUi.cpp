/*
 * Passes quest-driven tooltips, map markers and scenario endings on to the game instance. The
 * parse methods check only that the texts they depend on are not empty; whether a target or filter
 * matches anything is left to the game instance when the reward is applied. Showing a tooltip or
 * markers returns the instance's own answer, while hiding them or ending the scenario always
 * counts as done.
 */
#include "game/quests/RewardsUi.h"

#include "game/instance/GameInstance.h"
#include "game/quests/RewardText.h"

namespace game {

bool RewardDebugMessage::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    readAttribute(attributes, m_message, "message");
    return !m_message.empty();
}

std::string RewardDebugMessage::describe() const
{
    return getTypeName() + ": " + m_message;
}

bool RewardShowTooltip::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    readAttribute(attributes, m_target, "target", true);
    readAttribute(attributes, m_title, "title");
    readAttribute(attributes, m_text, "text", true);
    readAttribute(attributes, m_type, "type", false, "persistent");
    // The default passed above serves an absent attribute; this check also covers one that is
    // present but empty.
    if (m_type.empty()) {
        m_type = "persistent";
    }
    return !m_target.empty() && !m_text.empty();
}

std::string RewardShowTooltip::describe() const
{
    return getTypeName() + ": @" + m_target + " => " + m_text;
}

bool RewardShowTooltip::apply(GameInstance* game)
{
    return game->showTooltip(m_target, m_title, m_text, m_type);
}

bool RewardCloseTooltips::apply(GameInstance* game)
{
    game->hideTooltip();
    return true;
}

bool RewardAddMapMarker::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    readAttribute(attributes, m_filter, "building", true);
    return !m_filter.empty();
}

std::string RewardAddMapMarker::describe() const
{
    return getTypeName() + ": " + m_filter;
}

bool RewardAddMapMarker::apply(GameInstance* game)
{
    return game->showMapMarkers(m_filter);
}

bool RewardRemoveMapMarkers::apply(GameInstance* game)
{
    game->hideMapMarkers();
    return true;
}

bool RewardScenarioFinished::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    readAttribute(attributes, m_info.message, "message");
    readAttribute(attributes, m_info.nextScenario, "next-scenario");
    readAttribute(attributes, m_info.nextText, "button-next-text");
    // Both buttons are shown unless the data turns them off. None of the attributes is required,
    // so a bare element is a valid ending.
    readAttribute(attributes, m_info.continueButton, "button-continue", false, true);
    readAttribute(attributes, m_info.continueText, "button-continue-text");
    readAttribute(attributes, m_info.exitButton, "button-exit", false, true);
    readAttribute(attributes, m_info.exitText, "button-exit-text");
    return true;
}

bool RewardScenarioFinished::apply(GameInstance* game)
{
    // The notification works on a local copy, which stays valid for the whole call even if
    // handling the end of the scenario were to discard this reward.
    const LevelendInfo info = m_info;
    game->notifyScenarioFinished(info);
    return true;
}

bool RewardScenarioFailed::apply(GameInstance* game)
{
    game->notifyScenarioFailed();
    return true;
}

} // namespace game
