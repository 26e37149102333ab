/*
 * Presents one scenario with its banner, description and property table, and starts it from a
 * button. A press goes through onStartPressed, which either starts at once or first asks about
 * bandits; both ways end in startScenario, which hands the scenario and its properties to the
 * starter or to the loading scene. The bandit answer does not travel with the call but through the
 * user profile, where startScenario reads it. The start button's enabled state also serves as the
 * mark that a game is already on its way in.
 */
#include "ui/menus/scenarios/ScenarioPage.h"

#include "framework/l10n/Localization.h"
#include "game/instance/Scenario.h"
#include "platform/profile/UserProfile.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/UiState.h"
#include "ui/menus/GameStart.h"
#include "ui/menus/saves/SaveGameSpaceWarningWidget.h"
#include "ui/menus/scenarios/ScenarioSelectionMenuTab.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/toolkit/controls/ToggleWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/WindowBaseWidget.h"

namespace vhui {

using namespace glimmerix::ui;

namespace {

constexpr int ScenarioTitleStyle = 1;
constexpr int ScenarioBodyStyle = 9;

TextWidget* scenarioText(const std::string& text, int style)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(TextStyles::getInstance()->getStyle(style));
    widget->setText(text);
    return widget;
}

Widget* softDivider()
{
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    divider->setMargins(80.0f, 80.0f, 2.0f, 2.0f);
    return divider;
}

Widget* smallDivider()
{
    auto* divider = makeWidget<DividerHorizontalSmallWidget>();
    divider->setHorizontalAlignment(AlignFill);
    divider->setMargins(0.0f, 0.0f, 2.0f, 2.0f);
    return divider;
}

} // namespace

// The toggle gives up focus so that the row is what gets focused; commands reach the toggle
// through dispatchCommand.
void ScenarioPage::PropertyEntryWidget::build()
{
    Widget::build();
    if (toggle) {
        toggle->setFocusable(false);
    }
}

void ScenarioPage::PropertyEntryWidget::onStateChanged(int state)
{
    Widget::onStateChanged(state);
}

// A row without a toggle reports the command as not handled.
Command::Result ScenarioPage::PropertyEntryWidget::dispatchCommand(const std::string& command, Event& event)
{
    return toggle ? toggle->handleCommand(command, event) : Command::NotHandled;
}

// Has to run before build, which adds no content while the scenario is null.
void ScenarioPage::init(const window::PageContext& context, std::shared_ptr<game::Scenario> shown)
{
    setPageContext(window::Tab(), context);
    scenario = std::move(shown);
}

// Any value other than the two named keys, an empty one included, gets the 00 icon.
std::string ScenarioPage::difficultyIcon(const std::string& difficulty)
{
    if (difficulty == "T_GAME_MAP_DIFFICULTY_2") {
        return "satisfaction_icon_happiness_overview_02.png";
    }
    if (difficulty == "T_GAME_MAP_DIFFICULTY_3") {
        return "satisfaction_icon_happiness_overview_04.png";
    }
    return "satisfaction_icon_happiness_overview_00.png";
}

// The military entry is set whatever the scenario's mode is; a scenario without military yields
// empty properties. The bandits mode is added later, in startScenario.
glimmerix::Properties ScenarioPage::startProperties(const game::Scenario& shown)
{
    glimmerix::Properties properties;
    if (shown.isMilitary()) {
        properties.set<std::string>("military", "military.enabled");
    }
    return properties;
}

void ScenarioPage::build()
{
    PageContentWidget::build();
    if (!scenario) {
        return;
    }
    auto* table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    table->addColumn(TableLayoutWidget::Column("icon", 0, AlignLeft));
    table->addColumn(TableLayoutWidget::Column("name", 0, AlignLeft));
    table->addColumn(TableLayoutWidget::Column("value", 1, AlignRight));
    addPropertyRow(table, "info_icon_mapsize.png", "{T_LEVELSELECTION_PROPERTIES_MAPSIZE}",
                   qvutil::Localization::getTextRef(scenario->getMapSize()));
    addPropertyRow(table, difficultyIcon(scenario->getDifficulty()),
                   "{T_LEVELSELECTION_PROPERTIES_DIFFICULTY}",
                   qvutil::Localization::getTextRef(scenario->getDifficulty()));
    // A military sandbox gets no soldiers row, as there the player is asked about bandits when
    // starting. A military scenario of any other mode shows the row with an empty value.
    if (scenario->isMilitary() && scenario->getMode() != "sandbox") {
        addPropertyRow(table, "info_icon_soldiers.png", "{T_LEVELSELECTION_PROPERTIES_MILITARY_ENABLED}", "");
    }

    startButton = makeWidget<UiButtonWidget>();
    startButton->setId(StartButtonId);
    startButton->setHorizontalAlignment(AlignCentre);
    startButton->setInnerBorder(6.0f, 6.0f, 0.0f, 0.0f);
    startButton->setIcon(StartIcon);
    startButton->setText(qvutil::Localization::getTextRef(StartText));
    startButton->setOnAction([this]() { onStartPressed(); });

    auto* top = makeWidget<LinearLayoutWidget>();
    top->setOrientation(LinearLayoutWidget::Vertical);
    top->setHorizontalAlignment(AlignFill);
    TextWidget* title =
        scenarioText(qvutil::Localization::getTextRef(scenario->getTextId1()), ScenarioTitleStyle);
    title->setHorizontalAlignment(AlignCentre);
    top->addChild(title);
    top->addChild(smallDivider());

    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(LinearLayoutWidget::Vertical);
    column->setHorizontalAlignment(AlignFill);
    if (SaveGameSpaceWarningWidget* warning = SaveGameSpaceWarningWidget::create()) {
        warning->setHorizontalAlignment(AlignFill);
        column->addChild(warning);
    }
    column->addChild(softDivider());
    auto* banner = makeWidget<ImageWidget>();
    banner->setId("scenario_banner");
    banner->setHorizontalAlignment(AlignCentre);
    // The tab's path is cut by the length of the tab's own prefix, and what remains is put behind
    // this page's prefix, so both show the same picture name from different places. This relies on
    // bannerPath returning a path that begins with that prefix; substr throws if the path is
    // shorter than it.
    const std::string bannerName = ScenarioSelectionMenuTab::bannerPath(scenario->getBanner())
                                       .substr(std::string(ScenarioSelectionMenuTab::BannerPrefix).size());
    banner->setFile(qvutil::FilePath(BannerPrefix + bannerName, 0));
    column->addChild(banner);
    column->addChild(softDivider());
    auto* description = makeWidget<TextAreaWidget>();
    description->setFontStyle(TextStyles::getInstance()->getStyle(ScenarioBodyStyle));
    description->setMargins(2.0f, 2.0f, 6.0f, 6.0f);
    description->setHorizontalAlignment(AlignFill);
    description->setText(qvutil::Localization::getTextRef(scenario->getTextId2()));
    column->addChild(description);
    column->addChild(smallDivider());
    auto* rows = makeWidget<TableRowsBackgroundInterleavedWidget>();
    rows->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 16));
    // The background widget needs the table to know which rows to stripe. It goes into the stack
    // before the table so that the stripes lie behind the cells.
    rows->setTable(table);
    auto* tableStack = makeWidget<StackLayoutWidget>();
    tableStack->setMargins(0.0f, 0.0f, 4.0f, 4.0f);
    tableStack->setHorizontalAlignment(AlignFill);
    tableStack->addChild(rows);
    tableStack->addChild(table);
    column->addChild(tableStack);
    auto* scroller = makeWidget<UiScrollLayerWidget>();
    scroller->setHorizontalAlignment(AlignFill);
    scroller->setVerticalAlignment(AlignFill);
    // Just this column scrolls; the title and the start button sit in the border's top and bottom
    // and stay in view however long the description is.
    scroller->setContent(column);

    auto* bottom = makeWidget<StackLayoutWidget>();
    bottom->setHorizontalAlignment(AlignFill);
    Widget* line = smallDivider();
    line->setVerticalAlignment(AlignCentre);
    // The line is added before the button and centred vertically, so it runs behind the button at
    // half its height.
    bottom->addChild(line);
    bottom->addChild(startButton);

    auto* border = makeWidget<BorderLayoutWidget>();
    border->setHorizontalAlignment(AlignFill);
    border->setVerticalAlignment(AlignFill);
    border->setTop(top);
    border->setCenter(scroller);
    border->setBottom(bottom);
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setHorizontalAlignment(AlignFill);
    selector->setVerticalAlignment(AlignFill);
    selector->setContent(border);
    getContentBody()->setContent(selector);
}

// The cell keys must match the column ids given to the table in build: icon, name and value. The
// entry is also kept in entries, which onPageShown walks.
void ScenarioPage::addPropertyRow(TableLayoutWidget* table, const std::string& icon, const std::string& name,
                                  const std::string& value)
{
    auto* image = makeWidget<ImageWidget>();
    image->setImage(icon);
    TextWidget* nameText = scenarioText(name, ScenarioBodyStyle);
    TextWidget* valueText = scenarioText(value, ScenarioBodyStyle);
    valueText->setHorizontalAlignment(AlignRight);
    auto* entry = makeWidget<PropertyEntryWidget>();
    entries.push_back(entry);
    TableLayoutWidget::Row row;
    row.cells["icon"] = image;
    row.cells["name"] = nameText;
    row.cells["value"] = valueText;
    row.rowWidget = entry;
    table->addRow(row);
}

// Toggles take their values anew each time the page is shown, so a value changed elsewhere in the
// meantime appears. Rows lacking a toggle or a getter are passed over.
void ScenarioPage::onPageShown()
{
    PageContentWidget::onPageShown();
    for (PropertyEntryWidget* entry : entries) {
        if (entry->toggle && entry->valueGetter) {
            entry->toggle->setValue(entry->valueGetter());
        }
    }
}

// Returns the popup when a question was opened. Null has several meanings: the scenario was handed
// to startScenario at once, there is no scenario, or the question could not be shown, in which
// case nothing starts.
QuestionPopupWidget* ScenarioPage::onStartPressed()
{
    if (!scenario) {
        return nullptr;
    }
    const glimmerix::Properties properties = startProperties(*scenario);
    // Just a military sandbox is asked about. For example, a sandbox without military, or a
    // military scenario of another mode, goes straight to startScenario.
    if (scenario->getMode() != "sandbox" || !scenario->isMilitary()) {
        startScenario(properties);
        return nullptr;
    }
    window::WindowBaseWidget* window = getPageContext().window;
    UiStack* stack = window ? window->getStack() : nullptr;
    if (!stack) {
        return nullptr;
    }
    // Both answers are given here: a popup made without a yes answer is a one-button message.
    QuestionPopupWidget* popup = QuestionPopupWidget::create(
        BanditQuestion,
        []() { game::UserProfile::getInstance()->getProperties().set<bool>(BanditsProfileKey, true); },
        []() { game::UserProfile::getInstance()->getProperties().set<bool>(BanditsProfileKey, false); });
    if (!popup) {
        return nullptr;
    }
    if (LinearLayoutWidget* column = popup->getCostsColumn()) {
        // The hint picture under the question, above the answers.
        auto* hint = makeWidget<ImageWidget>();
        hint->setImage(BanditHint);
        auto* frame = makeWidget<FrameWidget>();
        frame->setMargins(50.0f, 50.0f, 0.0f, 0.0f);
        frame->setContent(hint);
        column->addChild(frame);
    }
    // The callback holds a reference to the page, so the page outlives the question and can still
    // start the scenario.
    RefPtr<ScenarioPage> page(this);
    // Yes and no both start the scenario, as the answers differ just in the profile value they
    // store. An empty result, which is no answer, starts nothing. The answer must be in the
    // profile before this runs, because startScenario reads it from there.
    popup->setOnResult([page, properties](const std::string& result) {
        if (!result.empty()) {
            page->startScenario(properties);
        }
    });
    stack->push(popup);
    return popup;
}

// The properties are taken by value, so adding the mode here leaves the caller's set unchanged.
void ScenarioPage::startScenario(glimmerix::Properties properties)
{
    // Before build there is no button, and then a start is not held back.
    if (!scenario || (startButton && !startButton->isEnabled())) {
        // A game is starting already.
        return;
    }
    // The scenario is checked again because the profile keeps the last answer: a yes given for one
    // military sandbox must not turn a later scenario of another kind into bandits mode. With no
    // answer stored the value is false and the mode stays unset.
    if (scenario->isMilitary() && scenario->getMode() == "sandbox" &&
        game::UserProfile::getInstance()->getProperties().get<bool>(BanditsProfileKey, false)) {
        properties.set<std::string>("mode", "bandits");
    }
    bool started = false;
    // A starter that has been set replaces the loading scene entirely, and its return value
    // decides whether the button is locked.
    if (starter) {
        started = starter(scenario, properties);
    } else {
        const window::GameLoading loading = window::loadScenario(scenario, &properties);
        window::WindowBaseWidget* window = getPageContext().window;
        started = window::startLoadingScene(loading, window ? window->getStack() : nullptr);
    }
    // The button is locked after a successful start to keep a second press from starting another
    // game. After a failed one it stays enabled, so the player can try again.
    if (started && startButton && startButton->isEnabled()) {
        startButton->setEnabled(false);
    }
}

} // namespace vhui
