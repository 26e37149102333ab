/*
 * Builds the page of one quest and keeps it current as the page is hidden and shown. The creating
 * function stores the quest's id before the page is initialised, and the build then looks up the
 * active tracker and stacks title, portrait beside scrolling objectives, and reward box. Hiding
 * marks the page dirty; showing it again sets the claim button anew and replaces only the content
 * of the scroll layer. A claim goes to the quest handler, whose notice makes the quest list drop
 * this page's tab, so the page holds itself alive until the claim is done.
 */
#include "ui/menus/QuestPage.h"

#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/quests/RewardsGoods.h"
#include "platform/profile/UserProfile.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/IconWithTextWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/hud/values/ResourceDisplayWidgets.h"
#include "ui/toolkit/BackgroundWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiSoundPlayer.h"
#include "ui/window/MenuWindowPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vhui {

using namespace glimmerix::ui;

namespace {

const cocos2d::FontStyle& questStyle(int index)
{
    return TextStyles::getInstance()->getStyle(index);
}

TextWidget* questText(const std::string& text, int style)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(questStyle(style));
    widget->setText(text);
    return widget;
}

TextAreaWidget* questTextArea(const std::string& text, int style)
{
    auto* widget = makeWidget<TextAreaWidget>();
    widget->setFontStyle(questStyle(style));
    widget->setText(text);
    return widget;
}

ImageWidget* questImage(const std::string& name)
{
    auto* image = makeWidget<ImageWidget>();
    image->setImage(name);
    return image;
}

// Wraps a widget so that callers can put size, margins and alignment on the frame and leave the
// content's own layout values alone.
FrameWidget* questFrame(Widget* content)
{
    auto* frame = makeWidget<FrameWidget>();
    frame->setContent(content);
    return frame;
}

// A new divider on each call, because every place in the column needs a widget of its own.
Widget* questSeparator()
{
    auto* divider = makeWidget<DividerHorizontalSmallWidget>();
    divider->setHorizontalAlignment(AlignFill);
    divider->setMargins(20.0f, 20.0f, 8.0f, 8.0f);
    return divider;
}

} // namespace

QuestPage* QuestPage::create(const window::Tab& tab, const window::PageContext& context,
                             const std::string& questId)
{
    // The quest must be known before init builds the page.
    class Made : public QuestPage {};
    // The constructor and destructor of QuestPage are protected. The local subclass has public
    // implicit ones, so new and delete work here.
    Made* page = new (std::nothrow) Made();
    if (!page) {
        return nullptr;
    }
    // Context and id both have to be in place before init: the build finds the quest through the
    // context's game instance and the id, and without either it would leave the page empty.
    page->setPageContext(tab, context);
    page->questId = questId;
    // Until autorelease is called below, this function is the sole owner, so a failed init is
    // cleaned up with a plain delete.
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    window::nameAfterTab(page, tab);
    return page;
}

// Null for an empty id, a context without a game, a game without a handler, or a quest that is no
// longer active. Callers check for null and fetch the tracker anew instead of keeping it in a
// member.
game::QuestTracker* QuestPage::getTracker() const
{
    game::GameInstance* game = getPageContext().gameInstance;
    if (questId.empty() || !game || !game->getQuestHandler()) {
        return nullptr;
    }
    // Looked up by the quest's id each time: a tracker that has left the list may be gone, and
    // another quest's tracker may since have been made where it lay.
    return game->getQuestHandler()->findActive(questId);
}

game::Quest* QuestPage::getQuest() const
{
    game::QuestTracker* tracker = getTracker();
    return tracker ? tracker->getQuest() : nullptr;
}

bool QuestPage::isTrackerActive() const
{
    return getTracker() != nullptr;
}

// Asked when the button is made, when the page returns to view and once more at the click, so the
// answer always comes from the tracker's present state.
bool QuestPage::isClaimable() const
{
    game::QuestTracker* tracker = getTracker();
    return tracker && tracker->getState() == game::QuestTracker::Successful;
}

// Judges one row by itself; the operator does not combine rows here. The two negated operators
// turn the result round: under AndNot an objective that is not Reached counts as done, and it
// stops being done once it is Reached.
bool QuestPage::isConditionDone(int operatorValue, int trackerState)
{
    const auto op = static_cast<game::QuestConditionOperator>(operatorValue);
    const bool reached = trackerState == game::ObjectiveTracker::Reached;
    return (op == game::QuestConditionOperator::AndNot || op == game::QuestConditionOperator::OrNot)
               ? !reached
               : reached;
}

// Rounding up means 0:00 appears only when no time is left: 0.3 gives "0:01", 59.2 becomes 60 and
// gives "1:00", 3661 gives "1:01:01".
std::string QuestPage::formatTime(float seconds)
{
    const double rounded = std::ceil(std::max(0.0, double(seconds)));
    // A double too large for the integer type must not be cast, so huge or infinite values are
    // capped first. The cap still fits the buffer.
    const long long s = rounded > 1e15 ? 1000000000000000LL : static_cast<long long>(rounded);
    const long long h = s / 3600;
    const long long m = (s / 60) % 60;
    const long long r = s % 60;
    char buffer[64];
    if (h != 0) {
        std::snprintf(buffer, sizeof(buffer), "%lld:%02lld:%02lld", h, m, r);
    } else {
        std::snprintf(buffer, sizeof(buffer), "%lld:%02lld", m, r);
    }
    return buffer;
}

// The suffix goes first, then the prefix: "avatar_miner.png" becomes "miner" and gives
// "images/avatars/quest_miner_new.png". Both comparisons are case-sensitive.
std::string QuestPage::portraitFile(const std::string& avatar)
{
    std::string name = avatar;
    const std::string suffix = ".png";
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        name.erase(name.size() - suffix.size());
    }
    const std::string prefix = "avatar_";
    if (name.compare(0, prefix.size(), prefix) == 0) {
        name.erase(0, prefix.size());
    }
    // Tested after the stripping, so a name made only of the two parts, "avatar_.png", also falls
    // back to "client".
    if (name.empty()) {
        name = "client";
    }
    return std::string(PortraitFolder) + name + "_new.png";
}

// Without an active quest only the base class's part is built, and the member widgets stay null.
// That is why the later methods check them before use.
void QuestPage::build()
{
    PageContentWidget::build();
    game::Quest* quest = getQuest();
    if (!quest) {
        return;
    }
    Widget* claimArea = createRewardArea();
    auto* forward = makeWidget<ForwardCommandsWidget>();
    forward->setHorizontalAlignment(AlignFill);
    forward->setContent(claimArea);

    Widget* portrait = createPortrait();
    // Kept as a member so that a later show can swap the column inside it without building the
    // whole page again.
    objectivesScroll = makeWidget<UiScrollLayerWidget>();
    objectivesScroll->setHorizontalAlignment(AlignFill);
    objectivesScroll->setVerticalAlignment(AlignFill);
    objectivesScroll->setContent(createObjectiveColumn());
    // The target can only be set once the scroll layer exists, which is why this is apart from the
    // wrapper's other settings above.
    forward->setTarget(objectivesScroll.get());

    auto* portraitFrame = questFrame(portrait);
    portraitFrame->setVerticalAlignment(AlignFill);
    auto* middle = makeWidget<BorderLayoutWidget>();
    middle->setMargins(0.0f, 0.0f, 0.0f, RewardGap);
    middle->setLeft(portraitFrame);
    middle->setCenter(objectivesScroll.get());

    auto* header = makeWidget<LinearLayoutWidget>();
    header->setOrientation(0);
    header->setHorizontalAlignment(AlignFill);
    header->setChildHorizontalAlignment(AlignCentre);
    header->addChild(questTextArea(qvutil::Localization::getTextRef(quest->title), 1));
    auto* divider = makeWidget<DividerHorizontalLargeWidget>();
    divider->setHorizontalAlignment(AlignFill);
    divider->setMargins(20.0f, 20.0f, 10.0f, 10.0f);
    header->addChild(divider);

    auto* bottom = questFrame(forward);
    bottom->setHorizontalAlignment(AlignFill);
    auto* root = makeWidget<BorderLayoutWidget>();
    root->setTop(header);
    root->setCenter(middle);
    root->setBottom(bottom);
    getContentBody()->setContent(root);
}

// The quest's own avatar wins, then that of its group. With neither, the empty name leads to the
// "client" picture.
Widget* QuestPage::createPortrait()
{
    game::Quest* quest = getQuest();
    std::string avatar = quest ? quest->avatar : std::string();
    if (avatar.empty() && quest && quest->group) {
        avatar = quest->group->avatar;
    }
    auto* image = makeWidget<ImageWidget>();
    image->setHorizontalAlignment(AlignCentre);
    image->setVerticalAlignment(AlignTop);
    const qvutil::FilePath file(portraitFile(avatar), qvutil::Resources);
    // A missing picture leaves the image empty. The frame's minimum width of 180 below still holds
    // the column open, so the objectives do not shift to the left.
    if (file.exists()) {
        image->setFile(file);
    }
    auto* frame = questFrame(image);
    frame->setHorizontalAlignment(AlignFill);
    frame->setVerticalAlignment(AlignFill);
    frame->setMinSize(180.0f, 0.0f);
    return frame;
}

// Null for an empty key. The objective column skips null parts, so a quest without this text gets
// neither a blank block nor a stray divider.
Widget* QuestPage::createTextBlock(const std::string& textKey)
{
    if (textKey.empty()) {
        return nullptr;
    }
    auto* frame = questFrame(questTextArea(qvutil::Localization::getTextRef(textKey), 9));
    frame->setSize(480.0f, 0.0f);
    frame->setHorizontalAlignment(AlignCentre);
    return frame;
}

Widget* QuestPage::createSummary()
{
    game::Quest* quest = getQuest();
    return quest ? createTextBlock(quest->summary) : nullptr;
}

Widget* QuestPage::createDescription()
{
    game::Quest* quest = getQuest();
    return quest ? createTextBlock(quest->description) : nullptr;
}

// Makes a fresh column from the tracker's present state on each call, for the build and again when
// a dirty page is shown. The parts run from summary through objectives and fail conditions to
// description.
Widget* QuestPage::createObjectiveColumn()
{
    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(0);
    column->setHorizontalAlignment(AlignFill);
    // Each part with the kind of separator that goes in front of it.
    Widget* previous = nullptr;
    bool previousIsObjectives = false;
    // A separator is added only when a part already stands above, so the column never starts with
    // one, and a skipped part leaves the memory of the previous part as it was. Fail conditions
    // directly below objectives get a plain gap of 20; if the objectives are absent and the
    // summary is above, they get the divider instead.
    auto append = [&](Widget* part, bool isFail, bool isObjectives) {
        if (!part) {
            return;
        }
        if (previous) {
            if (isFail && previousIsObjectives) {
                auto* gap = makeWidget<FrameWidget>();
                gap->setMinSize(0.0f, 20.0f);
                column->addChild(gap);
            } else {
                column->addChild(questSeparator());
            }
        }
        column->addChild(part);
        previous = part;
        previousIsObjectives = isObjectives;
    };
    append(createSummary(), false, false);
    append(createConditionSection(Objectives), false, true);
    append(createConditionSection(FailConditions), true, false);
    append(createDescription(), false, false);
    return column;
}

// Serves both kinds of section from the same code; the kind picks the trackers, timeout, operator,
// marks and heading. Null means there is nothing to list, and the column then leaves the section
// out.
Widget* QuestPage::createConditionSection(Section kind)
{
    game::QuestTracker* tracker = getTracker();
    game::Quest* quest = tracker ? tracker->getQuest() : nullptr;
    if (!quest) {
        return nullptr;
    }
    const int state = tracker->getState();
    // A range test on the enum: it relies on the states from InProgress to Failed staying next to
    // each other in that order.
    if (state < game::QuestTracker::InProgress || state > game::QuestTracker::Failed) {
        return nullptr;
    }
    const bool objectives = kind == Objectives;
    // Only objectives with an icon or a count get a row. The pointers are borrowed from the
    // tracker and are used only during this call.
    std::vector<game::ObjectiveTracker*> visible;
    for (const auto& entry : objectives ? tracker->getObjectiveTrackers() : tracker->getFailTrackers()) {
        if (entry->getObjective() && entry->getObjective()->hasIconOrCount()) {
            visible.push_back(entry.get());
        }
    }
    const float timeout = objectives ? quest->objectivesTimeout : quest->failTimeout;
    // The timer shows only while the quest is in progress and its timeout is at least 10: a
    // timeout of 9 gives no row, and a succeeded quest loses it.
    const bool timerRow = state == game::QuestTracker::InProgress && timeout >= TimerRowMinimum;
    if (!timerRow && visible.empty()) {
        return nullptr;
    }
    auto* table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    // The rows below fill their cells by these names, so a column renamed here must be renamed
    // there too.
    table->addColumn(TableLayoutWidget::Column("bullet", 0, AlignCentre, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("description", 1, AlignLeft, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("progress", 0, AlignRight, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("icon", 0, AlignCentre, AlignCentre));
    // Done is good news for an objective but bad news for a fail condition, so the same test leads
    // to a different text style and mark in each section.
    const int doneStyle = objectives ? 16 : 15;
    const char* doneImage = objectives ? "quest_checkmarker_done.png" : "quest_checkmarker_failed.png";

    if (timerRow) {
        const float remaining = objectives ? tracker->getRemainingTime() : tracker->getRemainingFailTime();
        const bool expired = remaining <= 0.0f;
        const int style = expired ? doneStyle : 9;
        auto* description = makeWidget<LinearLayoutWidget>();
        description->setOrientation(1);
        auto* marker = questImage(expired ? doneImage : "quest_checkmarker_empty.png");
        marker->setVerticalAlignment(AlignCentre);
        description->addChild(marker);
        auto* textFrame =
            questFrame(questTextArea(objectives ? "T_STATISTICS_MENU_QUESTS_OBJECTIVE_DURATION"
                                                : "T_STATISTICS_MENU_QUESTS_OBJECTIVE_TIMELIMIT",
                                     style));
        textFrame->setSize(330.0f, 0.0f);
        textFrame->setMargins(10.0f, 0.0f, 0.0f, 0.0f);
        description->addChild(textFrame);
        TableLayoutWidget::Row row;
        row.cells["description"] = description;
        row.cells["icon"] = questImage("quest_icon_categories_timer.png");
        row.cells["progress"] = questText(formatTime(remaining), style);
        table->addRow(row);
    }
    const int op = static_cast<int>(objectives ? quest->objectivesOperator : quest->failOperator);
    for (size_t i = 0; i < visible.size(); ++i) {
        game::ObjectiveTracker* entry = visible[i];
        const bool done = isConditionDone(op, entry->getState());
        const int style = done ? doneStyle : 9;
        auto* description = makeWidget<LinearLayoutWidget>();
        description->setOrientation(1);
        // Under a timer row the conditions are indented, which shows them as belonging to the time
        // above.
        if (timerRow) {
            description->setMargins(25.0f, 0.0f, 0.0f, 0.0f);
        }
        auto* marker = questImage(done ? doneImage : "quest_checkmarker_empty.png");
        marker->setVerticalAlignment(AlignCentre);
        description->addChild(marker);
        std::string text;
        entry->getObjective()->getDescription(text);
        auto* textFrame = questFrame(questTextArea(text, style));
        textFrame->setSize(330.0f, 0.0f);
        textFrame->setMargins(5.0f, 0.0f, 0.0f, 0.0f);
        description->addChild(textFrame);
        std::string icon;
        entry->getObjective()->getIcon(icon);
        std::string progress;
        entry->getProgressText(progress);
        TableLayoutWidget::Row row;
        row.cells["description"] = description;
        row.cells["icon"] = questImage(icon);
        row.cells["progress"] = questText(progress, style);
        table->addRow(row);
        // Only the plain Or operator gets these lines, not OrNot. Counting the visible rows keeps
        // one from trailing after the last: three rows get two lines between them.
        if (op == static_cast<int>(game::QuestConditionOperator::Or) && i + 1 < visible.size()) {
            auto* orText = questText("T_STATISTICS_MENU_QUESTS_OBJECTIVE_OR", 9);
            orText->setHorizontalAlignment(AlignCentre);
            TableLayoutWidget::Row orRow;
            orRow.cells["description"] = orText;
            table->addRow(orRow);
        }
    }
    auto* section = makeWidget<LinearLayoutWidget>();
    section->setOrientation(0);
    section->setHorizontalAlignment(AlignFill);
    auto* heading = questText(objectives ? "T_STATISTICS_MENU_QUESTS_OBJECTIVE_OBJECTIVES"
                                         : "T_STATISTICS_MENU_QUESTS_OBJECTIVE_FAIL_CONDITION",
                              9);
    heading->setHorizontalAlignment(AlignCentre);
    section->addChild(heading);
    auto* soft = makeWidget<DividerHorizontalSoftWidget>();
    soft->setHorizontalAlignment(AlignFill);
    section->addChild(soft);
    section->addChild(table);
    return section;
}

// Expects an active quest and reads it without a check; the build returns early when there is
// none.
Widget* QuestPage::createRewardArea()
{
    game::Quest* quest = getQuest();
    game::GameInstance* game = getPageContext().gameInstance;
    rewardLabels = makeWidget<LinearLayoutWidget>();
    rewardLabels->setOrientation(1);
    rewardLabels->setGap(5.0f);
    // Experience from all rewards and from the quest itself is added up into one label: rewards of
    // 50 and 30 with 100 from the quest show 180. A sum of zero shows no label.
    std::int64_t experience = 0;
    for (const auto& reward : quest->rewards) {
        if (auto* resource = dynamic_cast<game::RewardResource*>(reward.get())) {
            const int units =
                game ? resource->getUnits(game) : static_cast<int>(resource->getAmount() + 0.5f);
            auto* display = makeWidget<game::widgets::ResourceDisplayWidget>();
            display->setFontStyle(questStyle(9));
            display->setResource(resource->getResource());
            display->setAmount(static_cast<float>(units));
            auto* background = makeWidget<ShortLabelBackgroundWidget>();
            background->setContent(display);
            rewardLabels->addChild(background);
        } else if (auto* xp = dynamic_cast<game::RewardXp*>(reward.get())) {
            experience += xp->getPoints();
        }
    }
    experience += static_cast<std::int64_t>(quest->getExperience(game));
    if (experience != 0) {
        auto* label = makeWidget<IconWithTextWidget>();
        label->setHorizontalAlignment(AlignRight);
        label->setIcon("res_xp.png");
        label->setFontStyle(questStyle(9));
        label->setText(glimmerix::NumberFormatter::getInstance()->formatInteger(experience));
        auto* background = makeWidget<ShortLabelBackgroundWidget>();
        background->setContent(label);
        rewardLabels->addChild(background);
    }
    auto* border = makeWidget<BorderLayoutWidget>();
    border->setMargins(10.0f, 10.0f, 10.0f, 10.0f);
    border->setLeft(questText(qvutil::Localization::getTextRef("T_GAME_QUEST_REWARD"), 9));
    border->setRight(rewardLabels.get());
    auto* frame = questFrame(border);
    frame->setMinSize(0.0f, 60.0f);

    auto* container = makeWidget<ContainerButtonWidget>();
    container->setHorizontalAlignment(AlignFill);
    container->setMargins(40.0f, 40.0f, 0.0f, 0.0f);
    container->setIcon("subcat_icon_questdone_s.png");
    container->setText(qvutil::Localization::getTextRef("T_MENU_ACTIONS_CLAIM"));
    // The action holds a bare pointer to the page, so the button must not be triggered after the
    // page is gone.
    container->setOnAction([this]() { onClaim(); });
    container->setContent(frame);
    // Kept so that the claim can be switched on and off later without making the reward box again.
    claimButton = container->getButton();
    if (claimButton) {
        claimButton->setEnabled(isClaimable());
    }
    return container;
}

// Does nothing when no button was built, and touches the button only when its state really
// changes.
void QuestPage::setClaimEnabled(bool enabled)
{
    if (claimButton && claimButton->isEnabled() != enabled) {
        claimButton->setEnabled(enabled);
    }
}

void QuestPage::onClaim()
{
    // The button's state dates from the build or the last refresh, so the quest is checked again
    // here. Passing this check also proves that the game, its handler and the tracker exist, which
    // the lines below rely on.
    if (!isClaimable()) {
        setClaimEnabled(false);
        return;
    }
    // Finishing the quest makes the list remove this page's tab, which could release the page in
    // the middle of this method. The reference keeps it alive to the end.
    RefPtr<Widget> hold(this);
    game::GameInstance* game = getPageContext().gameInstance;
    // Quests solved in a tutorial do not count in the player's profile.
    if (!game->isTutorial()) {
        game::UserProfile::getInstance()->incrementQuestsSolved();
    }
    // The handler tells the quest list, which drops this page's tab.
    game->getQuestHandler()->finishQuest(getTracker());
    // The tracker may be gone by now, so nothing from here on reads it.
    UiSoundPlayer::play(ClaimSound);
    setClaimEnabled(false);
}

// The first show after the build finds the page not dirty and makes nothing twice. If the quest is
// no longer active, the claim is switched off and the old column stays as it was.
void QuestPage::onPageShown()
{
    game::QuestTracker* tracker = getTracker();
    if (!tracker) {
        setClaimEnabled(false);
        return;
    }
    tracker->setViewed();
    if (dirty) {
        dirty = false;
        setClaimEnabled(isClaimable());
        if (objectivesScroll) {
            // The layer itself stays the same object, so the reward area's wrapper keeps a valid
            // target.
            objectivesScroll->setContent(createObjectiveColumn());
        }
    }
}

// Progress and remaining time can move on while the page is out of sight, so each hiding asks for
// a refresh at the next show.
void QuestPage::onPageHidden()
{
    dirty = true;
}

} // namespace vhui
