// One running quest inside the quest list: title, the client's portrait, the quest's texts, its
// objectives and fail conditions with their state, progress and remaining time, the rewards, and
// the claim button that finishes a succeeded quest and pays its rewards. The page refers to its
// tracker only while the quest handler still runs it: a tracker that has left the handler's
// active list is never read again, and claiming it does nothing.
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

    // The page of the tracker for the tab and context, named after the tab. Autoreleased; null
    // when it cannot be built.
    static QuestPage* create(const window::Tab& tab, const window::PageContext& context,
                             game::QuestTracker* tracker);

    void build() override;
    void onPageShown() override;
    void onPageHidden() override;

    // Finishes the quest through the handler when it is claimable (pays its rewards once).
    void onClaim();
    // The tracker is still one of the handler's active trackers and its objectives are reached.
    bool isClaimable() const;
    // The tracker is still one of the handler's active trackers.
    bool isTrackerActive() const;

    // Seconds as "h:mm:ss" or "m:ss", rounded up; negative counts as 0.
    static std::string formatTime(float seconds);
    // The portrait file of a speaker: the database's name without an "avatar_" prefix or a ".png"
    // suffix, "client" when empty.
    static std::string portraitFile(const std::string& avatar);
    // Whether a condition row counts as done under the section's operator.
    static bool isConditionDone(int operatorValue, int trackerState);

    game::QuestTracker* getTracker() const { return tracker; }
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

    game::QuestTracker* tracker = nullptr;
    glimmerix::ui::RefPtr<UiButtonWidget> claimButton;
    glimmerix::ui::RefPtr<UiScrollLayerWidget> objectivesScroll;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> rewardLabels;
    bool dirty = false;
};

} // namespace vhui
