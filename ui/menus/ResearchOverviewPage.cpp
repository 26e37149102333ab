/*
 * Builds a page from a level block with an experience bar and four category tables, and keeps the
 * level block current through game events. build() lets the base class make the scrolling column,
 * registers the page as a listener and then appends the blocks to that column. Table content is
 * first collected as plain row values and then turned into cells, so the rules for what appears
 * stay apart from the widgets. Events replace the two texts, while the width of the bar's fill is
 * worked out in onLayout() from the rectangle its background has just received.
 */
#include "ui/menus/ResearchOverviewPage.h"

#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Research.h"
#include "game/instance/ResearchHandler.h"
#include "game/instance/TownLevel.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

#include <algorithm>
#include <cmath>

namespace vhui {

using namespace glimmerix::ui;

namespace {

const cocos2d::FontStyle& overviewStyle(int index)
{
    return TextStyles::getInstance()->getStyle(index);
}

TextWidget* overviewText(const std::string& text, int style)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(overviewStyle(style));
    widget->setText(text);
    return widget;
}

FrameWidget* overviewFrame(Widget* content)
{
    auto* frame = makeWidget<FrameWidget>();
    frame->setContent(content);
    return frame;
}

ImageWidget* overviewImage(const std::string& name)
{
    auto* image = makeWidget<ImageWidget>();
    image->setImage(name);
    return image;
}

// Thresholds are totals counted from the start of the game, not amounts per level, as the
// subtractions in getExperienceText() show. A level without a record counts as 0, so the first
// span then starts from zero.
std::uint64_t levelThreshold(const game::GameInstance* game, int level)
{
    const game::TownLevel* record = game ? game->getTownLevelInfo(level) : nullptr;
    return record ? record->experience : 0;
}

std::string upperName(std::string name)
{
    for (char& c : name) {
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which a plain char can hold for bytes above 127.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

} // namespace

ResearchOverviewPage::~ResearchOverviewPage()
{
    // The page must leave the listener list before it dies, or the game would call a destroyed
    // object. The qualified call names the GameListener list explicitly, the same one that build()
    // joins.
    game::GameInstance* game = getPageContext().gameInstance;
    if (listening && game) {
        game->glimmerix::ListenerSupport<game::GameListener>::removeListener(this);
    }
}

void ResearchOverviewPage::build()
{
    // The base build comes first because it creates the root column to which the blocks below are
    // added.
    ResearchBasePage::build();
    game::GameInstance* game = getPageContext().gameInstance;
    if (game) {
        auto& listeners = static_cast<glimmerix::ListenerSupport<game::GameListener>&>(*game);
        // The check keeps a repeated build from registering the page twice, which would deliver
        // each event twice.
        if (!listeners.hasListener(this)) {
            listeners.addListener(this);
        }
        // Set even when the page was already registered, so that the destructor removes it in
        // either case.
        listening = true;
    }
    getRootColumn()->addChild(createLevelBlock());
    createCategoryBlock("buildings", "T_STATISTICS_MENU_SUBCATEGORY_BUILDINGS", "info_icon_house.png");
    createCategoryBlock("finances", "T_STATISTICS_MENU_SUBCATEGORY_FINANCES", "icon_happiness_taxes_4.png");
    createCategoryBlock("population", "T_STATISTICS_MENU_SUBCATEGORY_POPULATION", "info_icon_townie.png");
    createCategoryBlock("military", "T_STATISTIC_MENU_CATEGORY_MILITARY", "info_icon_soldiers.png");
}

std::string ResearchOverviewPage::levelLine(int level) const
{
    // The label is looked up here because it is joined with a number. No separator is added
    // between them, so any space has to come from the localized text.
    return qvutil::Localization::getTextRef(LevelTextKey) +
           glimmerix::NumberFormatter::getInstance()->formatInteger(level);
}

Widget* ResearchOverviewPage::createLevelBlock()
{
    game::GameInstance* game = getPageContext().gameInstance;
    auto* backgroundImage = makeWidget<ImageNinePatchWidget>();
    backgroundImage->setImage("hud_xp_bar_bg.png");
    // Background and fill are kept as members because onLayout() reads the rectangle of the one to
    // place the other.
    barBackground = overviewFrame(backgroundImage);
    barBackground->setMargins(20.0f, 0.0f, 8.0f, 8.0f);
    barBackground->setMinSize(300.0f, 10.0f);

    auto* fillImage = makeWidget<ImageNinePatchWidget>();
    fillImage->setImage("hud_xp_bar.png");
    auto* fillAnimated = makeWidget<AnimatedFrameWidget>();
    fillAnimated->setContent(fillImage);
    fillAnimated->setCascadeColorEnabled(true);
    fillAnimated->setColor(cocos2d::Color3B(145, 191, 255));
    barFill = overviewFrame(fillAnimated);

    auto* windowStack = makeWidget<StackLayoutWidget>();
    windowStack->setChildVerticalAlignment(AlignCentre);
    auto* windowImage = overviewFrame(overviewImage("hud_xp_window.png"));
    windowImage->setMargins(6.0f, 0.0f, 0.0f, 0.0f);
    windowStack->addChild(windowImage);
    windowStack->addChild(overviewImage("hud_xp_window_ornament.png"));
    auto* windowFont = overviewFrame(overviewImage("hud_xp_window_font.png"));
    windowFont->setMargins(3.0f, 0.0f, 0.0f, 0.0f);
    windowStack->addChild(windowFont);
    auto* levelWindow = overviewFrame(windowStack);

    // Background and fill are children of the same stack, so their layout rectangles share one
    // coordinate frame. onLayout() depends on this when it copies the background's origin to the
    // fill.
    auto* barStack = makeWidget<StackLayoutWidget>();
    barStack->addChild(barBackground.get());
    barStack->addChild(barFill.get());
    barStack->addChild(levelWindow);
    auto* bar = overviewFrame(barStack);
    bar->setHorizontalAlignment(AlignCentre);

    // Without a game the line shows level 0, and getExperienceText() has its own fallback for that
    // case.
    levelText = overviewText(levelLine(game ? game->getTownLevel() : 0), 9);
    levelText->setHorizontalAlignment(AlignCentre);
    experienceText = overviewText(getExperienceText(), 9);
    experienceText->setHorizontalAlignment(AlignCentre);

    auto* inner = makeWidget<LinearLayoutWidget>();
    inner->setOrientation(0);
    inner->setHorizontalAlignment(AlignFill);
    inner->addChild(levelText.get());
    inner->addChild(bar);
    inner->addChild(experienceText.get());
    auto* outer = makeWidget<LinearLayoutWidget>();
    outer->setOrientation(0);
    outer->setHorizontalAlignment(AlignFill);
    outer->setGap(5.0f);
    outer->addChild(inner);
    auto* divider = makeWidget<DividerHorizontalLargeWidget>();
    divider->setHorizontalAlignment(AlignFill);
    outer->addChild(divider);
    auto* block = overviewFrame(outer);
    block->setHorizontalAlignment(AlignFill);
    block->setMargins(0.0f, 0.0f, 0.0f, 15.0f);
    return block;
}

// Shows progress within the current level instead of the running total. With thresholds of 1000
// for level 4 and 1500 for level 5, a total of 1200 at level 4 gives 200 of 500.
std::string ResearchOverviewPage::getExperienceText() const
{
    game::GameInstance* game = getPageContext().gameInstance;
    if (!game) {
        return "0 / 0";
    }
    const int level = game->getTownLevel();
    glimmerix::NumberFormatter* format = glimmerix::NumberFormatter::getInstance();
    if (level < game->getMaxTownLevel()) {
        const std::uint64_t base = levelThreshold(game, level);
        // The subtraction is unsigned and wraps when the total lies below the threshold; the cast
        // to a signed type turns that back into a small negative number. A total of 950 against a
        // threshold of 1000 gives -50 instead of a huge value.
        const std::int64_t gained = static_cast<std::int64_t>(game->getExperience() - base);
        const std::int64_t span = static_cast<std::int64_t>(levelThreshold(game, level + 1) - base);
        return format->formatInteger(gained) + " / " + format->formatInteger(span);
    }
    // At the highest level there is no next threshold, so the span of the last step stands on both
    // sides. Thresholds of 900 and 1500 give 600 of 600, whatever experience has been gained
    // beyond that.
    const std::int64_t span =
        static_cast<std::int64_t>(levelThreshold(game, level) - levelThreshold(game, level - 1));
    const std::string text = format->formatInteger(span);
    return text + " / " + text;
}

void ResearchOverviewPage::onLayout(const cocos2d::Rect& rect)
{
    // The base layout has to run first: it gives the background the rectangle read below, and it
    // also lays out the fill, whose result is then replaced.
    ResearchBasePage::onLayout(rect);
    // Both frames are null until build() has made the level block, and a layout pass before that
    // has nothing to adjust.
    if (!barBackground || !barFill) {
        return;
    }
    game::GameInstance* game = getPageContext().gameInstance;
    const bool collapsed = barBackground->getVisibility() == Collapsed;
    const cocos2d::Rect background = barBackground->getLayoutRect();
    // A collapsed background may still hold an old rectangle, so its size is taken as zero and the
    // fill vanishes with it.
    const float width = collapsed ? 0.0f : background.size.width;
    const float height = collapsed ? 0.0f : background.size.height;
    const float progress = game ? game->getTownLevelProgress() : 0.0f;
    // The width is rounded down to whole units: a background 300 wide at a progress of 0.255 gives
    // 76.5 and thus a fill of 76. Progress is a fraction where 1 fills the bar; it is not clamped
    // here.
    barFill->layout(
        cocos2d::Rect(background.origin.x, background.origin.y, std::floor(progress * width), height));
}

// The arguments are ignored and the text is computed anew from the game, so it is right only if
// the game has updated its total before it notifies. The null test matters because the page
// registers before the label is made.
void ResearchOverviewPage::onExperienceAdded(std::uint64_t, std::uint64_t, float, int, const void*,
                                             const std::string&)
{
    if (experienceText) {
        experienceText->setText(getExperienceText());
    }
}

void ResearchOverviewPage::onTownLevelChanged(int, int newLevel)
{
    if (levelText) {
        // The new level comes from the event, so this line does not depend on whether the game
        // already reports it.
        levelText->setText(levelLine(newLevel));
    }
}

// Turns the category's items into rows, one per modifier of each item that stands for its chain.
// Take a chain of three levels with the first two researched: the first is skipped because its
// successor is done, the second gives the rows, and the third is skipped as unresearched with
// requirements. Without a handler nothing counts as researched, so only items without requirements
// remain, at zero percent.
std::vector<ResearchOverviewPage::ModifierRow>
ResearchOverviewPage::collectModifierRows(std::vector<game::Research*> research) const
{
    game::GameInstance* game = getPageContext().gameInstance;
    const game::ResearchHandler* handler = game ? game->getResearchHandler() : nullptr;
    auto researched = [handler](const game::Research* r) { return handler && handler->isResearched(r); };
    std::vector<ModifierRow> rows;
    for (const game::Research* item : research) {
        // Each chain gives its highest researched level, or its first while none is researched.
        if (item->nextLevel && researched(item->nextLevel)) {
            continue;
        }
        // An unresearched item stands for its chain only if it requires nothing, which is how the
        // start of a chain is recognized.
        if (!researched(item) && !item->requirements.empty()) {
            continue;
        }
        for (const auto& [name, factor] : item->modifiers) {
            ModifierRow row;
            row.textKey = "T_" + upperName(name);
            row.tooltipKey = "T_RESEARCH_TOOLTIP_" + upperName(name);
            // Modifiers are factors around 1: 1.25 becomes 25 and 0.75 becomes -25. An
            // unresearched item shows 0 because its factor is not yet in force.
            row.percent = researched(item) ? (factor - 1.0f) * 100.0f : 0.0f;
            // A lookup that returns the key itself means there is no text for it, and such a
            // modifier is left out. The test has to come before the move, which empties the row.
            if (qvutil::Localization::getTextRef(row.textKey) != row.textKey) {
                rows.push_back(std::move(row));
            }
        }
    }
    return rows;
}

// Unlike the modifiers, unlock keys are neither reduced to one item per chain nor checked for a
// text. A key granted by two items therefore gives two rows, each with the state of its own item.
std::vector<ResearchOverviewPage::UnlockRow>
ResearchOverviewPage::collectUnlockRows(std::vector<game::Research*> research) const
{
    game::GameInstance* game = getPageContext().gameInstance;
    const game::ResearchHandler* handler = game ? game->getResearchHandler() : nullptr;
    std::vector<UnlockRow> rows;
    for (const game::Research* item : research) {
        for (const std::string& key : item->unlockKeys) {
            std::string name = key;
            // Dots in unlock keys become underscores to form the text key, so "a.b" is looked up
            // as "T_A_B".
            std::replace(name.begin(), name.end(), '.', '_');
            UnlockRow row;
            row.textKey = "T_" + upperName(name);
            row.tooltipKey = "T_RESEARCH_TOOLTIP_" + upperName(name);
            row.granted = handler && handler->isResearched(item);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

Widget* ResearchOverviewPage::createCategoryHeader(const std::string& titleKey, const std::string& icon)
{
    auto* row = makeWidget<LinearLayoutWidget>();
    row->setOrientation(1);
    row->setGap(5.0f);
    row->addChild(overviewImage(icon));
    row->addChild(overviewText(titleKey, 9));
    auto* header = makeWidget<LinearLayoutWidget>();
    header->setOrientation(0);
    header->setHorizontalAlignment(AlignFill);
    header->addChild(row);
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    header->addChild(divider);
    return header;
}

TableLayoutWidget* ResearchOverviewPage::createSummaryTable()
{
    auto* table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    table->setTableSelectionHighlight(0);
    // The column names are the keys under which addModifierRow() and addUnlockRow() store their
    // cells, so the three places have to change together.
    table->addColumn(TableLayoutWidget::Column("name", 1, AlignLeft, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("value", 1, AlignRight, AlignCentre));
    return table;
}

std::string ResearchOverviewPage::percentText(float percent, int* style)
{
    // Truncation toward zero comes before the choice of sign and style, so both match the number
    // shown. 12.7 gives "+12 %", and -0.5 becomes 0 and gives "+0 %" in the neutral style, never
    // "-0 %".
    const long long v = static_cast<long long>(std::trunc(percent));
    if (style) {
        *style = v == 0 ? 9 : 12;
    }
    // Only the plus sign is added by hand, since std::to_string already writes the minus of a
    // negative number.
    return (v >= 0 ? "+" : "") + std::to_string(v) + " %";
}

void ResearchOverviewPage::addModifierRow(TableLayoutWidget* table, const ModifierRow& row)
{
    int style = 9;
    const std::string value = percentText(row.percent, &style);
    TableLayoutWidget::Row entry;
    entry.cells["name"] = overviewText(row.textKey, 9);
    entry.cells["value"] = overviewText(value, style);
    table->addRow(entry);
}

void ResearchOverviewPage::addUnlockRow(TableLayoutWidget* table, const UnlockRow& row)
{
    auto* frame = overviewFrame(
        overviewImage(row.granted ? "quest_checkmarker_done.png" : "quest_checkmarker_failed.png"));
    frame->setMargins(0.0f, 5.0f, 0.0f, 0.0f);
    TableLayoutWidget::Row entry;
    entry.cells["name"] = overviewText(row.textKey, 9);
    entry.cells["value"] = frame;
    table->addRow(entry);
}

void ResearchOverviewPage::createCategoryBlock(const std::string& category, const std::string& titleKey,
                                               const std::string& icon)
{
    const std::vector<game::Research*>* list = findCategory(category);
    // A missing category becomes an empty list, so its header still appears above a table without
    // rows.
    const std::vector<game::Research*> research = list ? *list : std::vector<game::Research*>();
    getRootColumn()->addChild(createCategoryHeader(titleKey, icon));
    TableLayoutWidget* table = createSummaryTable();
    // Modifier rows go in before unlock rows, and both keep the order of the catalogue, as nothing
    // is sorted here.
    for (const ModifierRow& row : collectModifierRows(research)) {
        addModifierRow(table, row);
    }
    for (const UnlockRow& row : collectUnlockRows(research)) {
        addUnlockRow(table, row);
    }
    auto* background = makeWidget<TableRowsBackgroundInterleavedWidget>();
    // The background draws its stripes from the table's rows, so it is given the same table that
    // is stacked with it.
    background->setTable(table);
    background->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 16));
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignFill);
    stack->addChild(background);
    stack->addChild(table);
    getRootColumn()->addChild(stack);
}

} // namespace vhui
