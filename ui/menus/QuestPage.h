// One running quest inside the quest list: title, the client's portrait, the quest's texts, its
// objectives and fail conditions with their state, progress and remaining time, the rewards, and
// the claim button that finishes a succeeded quest and pays its rewards. The page knows its quest
// by id and reads the handler's active tracker of that quest each time, never a tracker it kept:
// while the quest is not among the handler's active ones, the page shows nothing new and claiming
// does nothing.
#pragma once

#include "ui/framework/LinearLayoutWidget.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/window/PageContentWidget.h"

#include <string>

namespace game {
class Quest;
class QuestTracker;
} // namespace game

namespace vhui {

class QuestPage : public window::PageContentWidget {
public:
    enum Section { Objectives = 0, FailConditions = 1 };

    static constexpr const char* ClaimSound = "sfx_ui_reward_collect";
    static constexpr const char* PortraitFolder = "images/avatars/quest_";
    static constexpr float TimerRowMinimum = 10.0f;
    // Between the portrait and objectives column and the reward box below them: a long column
    // scrolls and ends in sight above the box, not against its edge as if it ran under it.
    static constexpr float RewardGap = 10.0f;

    // The page of the quest with that id for the tab and context, named after the tab.
    // Autoreleased; null when it cannot be built.
    static QuestPage* create(const window::Tab& tab, const window::PageContext& context,
                             const std::string& questId);

    void build() override;
    void onPageShown() override;
    void onPageHidden() override;

    // Finishes the quest through the handler when it is claimable (pays its rewards once).
    void onClaim();
    // The quest is still one of the handler's active quests and its objectives are reached.
    bool isClaimable() const;
    // The quest is still one of the handler's active quests.
    bool isTrackerActive() const;

    // Seconds as "h:mm:ss" or "m:ss", rounded up; negative counts as 0.
    static std::string formatTime(float seconds);
    // The portrait file of a speaker: the database's name without an "avatar_" prefix or a ".png"
    // suffix, "client" when empty.
    static std::string portraitFile(const std::string& avatar);
    // Whether a condition row counts as done under the section's operator.
    static bool isConditionDone(int operatorValue, int trackerState);

    // The handler's active tracker of the page's quest; null once the quest has left it.
    game::QuestTracker* getTracker() const;
    const std::string& getQuestId() const { return questId; }
    UiButtonWidget* getClaimButton() const { return claimButton.get(); }
    UiScrollLayerWidget* getObjectivesScrollLayer() const { return objectivesScroll.get(); }
    glimmerix::ui::LinearLayoutWidget* getRewardLabels() const { return rewardLabels.get(); }
    bool isDirty() const { return dirty; }

protected:
    friend class glimmerix::ui::Widget;
    QuestPage() = default;
    ~QuestPage() override = default;

    glimmerix::ui::Widget* createPortrait();
    glimmerix::ui::Widget* createObjectiveColumn();
    glimmerix::ui::Widget* createSummary();
    glimmerix::ui::Widget* createDescription();
    glimmerix::ui::Widget* createConditionSection(Section kind);
    glimmerix::ui::Widget* createRewardArea();

private:
    glimmerix::ui::Widget* createTextBlock(const std::string& textKey);
    void setClaimEnabled(bool enabled);
    game::Quest* getQuest() const;

    std::string questId;
    glimmerix::ui::RefPtr<UiButtonWidget> claimButton;
    glimmerix::ui::RefPtr<UiScrollLayerWidget> objectivesScroll;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> rewardLabels;
    bool dirty = false;
};

} // namespace vhui
