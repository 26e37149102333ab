/*
 * Lists the modifiers in force in the game, grouped by tag, each group as a headed table of icon,
 * name and value. build() takes the influences from the catalogue once and has createGroupTable()
 * make one block for each group; valueText() and valueStyle() turn an entry's multiplier into a
 * signed percentage and its text style. The finished list is put into a selector, and that into a
 * scroll layer that becomes the page's content.
 */
#include "ui/pages/InfluencesPage.h"

#include "framework/format/NumberFormatter.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/window/MoreInfoWidget.h"

#include <cmath>

namespace vhui {

using namespace glimmerix::ui;

namespace {

TextWidget* influenceText(const std::string& text, int style)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(TextStyles::getInstance()->getStyle(style));
    widget->setText(text);
    return widget;
}

// The picture sits centred in a square frame of fixed size, so icons of different sizes take up
// the same room and the texts beside them line up.
FrameWidget* influenceImage(const std::string& image, float size)
{
    auto* picture = makeWidget<ImageWidget>();
    picture->setImage(image);
    picture->setHorizontalAlignment(AlignCentre);
    picture->setVerticalAlignment(AlignCentre);
    auto* frame = makeWidget<FrameWidget>();
    frame->setSize(size, size);
    frame->setHorizontalAlignment(AlignCentre);
    frame->setVerticalAlignment(AlignCentre);
    frame->setContent(picture);
    return frame;
}

MoreInfoWidget* influenceInfo(const std::string& title, const std::string& text, Widget* content)
{
    auto* info = makeWidget<MoreInfoWidget>();
    info->setTitle(title);
    info->setText(text);
    info->setContent(content);
    return info;
}

} // namespace

// Shows a multiplier as its distance from 1: 1.25 gives "+25%", and 0.875 gives -12.5, rounded to
// -13. The plus is added by hand for positive numbers only, so a change that rounds to 0 has no
// sign. State flags and entries without a descriptor have no amount to show and give an empty
// text.
std::string InfluencesPage::valueText(const game::eco::InfluenceEntry& influence)
{
    if (!influence.descriptor || influence.descriptor->kind == game::eco::StateFlag) {
        return std::string();
    }
    // Halves away from zero, as std::lround does.
    const long percent = std::lround((influence.value - 1.0f) * 100.0f);
    return (percent > 0 ? "+" : "") + glimmerix::NumberFormatter::getInstance()->formatInteger(percent) + "%";
}

// Whether a change is good depends on the kind: 0.8 gets style 12 where lower is better, but 15
// where higher is better. A state flag also ends at 15, which doesn't show because its text is
// empty. Without a descriptor the direction is unknown, so the style is 9, as for the labels.
int InfluencesPage::valueStyle(const game::eco::InfluenceEntry& influence)
{
    if (!influence.descriptor) {
        return 9;
    }
    const int kind = influence.descriptor->kind;
    const bool favourable = (kind == game::eco::HigherIsBetter && influence.value >= 1.0f) ||
                            (kind == game::eco::LowerIsBetter && influence.value < 1.0f);
    return favourable ? 12 : 15;
}

void InfluencesPage::build()
{
    PageContentWidget::build();
    setHorizontalAlignment(AlignFill);
    invalidateLayout();
    list = makeWidget<LinearLayoutWidget>();
    list->setOrientation(0);
    list->setHorizontalAlignment(AlignFill);
    list->setFocusable(true);
    list->setFocusContainer(true);
    // Kept in a member, but filled only here, so influences that change later don't appear until
    // the page is built again.
    influences = game::eco::ModifierCatalogue::buildInfluences(getPageContext().gameInstance);
    // With no influences the list holds just this message, as the loop below then has nothing to
    // run over.
    if (influences.empty()) {
        TextWidget* none = influenceText(NoInfluencesText, 9);
        none->setHorizontalAlignment(AlignCentre);
        list->addChild(none);
    }
    std::size_t position = 0;
    for (const auto& [tag, entries] : influences) {
        list->addChild(createGroupTable(game::eco::ModifierCatalogue::findGroup(tag), entries));
        // Counts the groups so that a spacer goes between them but not after the last: three
        // groups get two spacers.
        if (++position < influences.size()) {
            auto* spacer = makeWidget<FrameWidget>();
            spacer->setSize(0.0f, 20.0f);
            list->addChild(spacer);
        }
    }
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setHorizontalAlignment(AlignFill);
    selector->setContent(list.get());
    auto* scroll = makeWidget<UiScrollLayerWidget>();
    scroll->setHorizontalAlignment(AlignFill);
    scroll->setContent(selector);
    getContentBody()->setContent(scroll);
}

// Puts together one group's block from top to bottom: the header with icon and title, a divider,
// then the table of entries. An empty entry list would leave the header over a table without rows.
Widget* InfluencesPage::createGroupTable(const game::eco::ModifierGroup& group,
                                         const std::vector<game::eco::InfluenceEntry>& entries)
{
    auto* table = makeWidget<TableLayoutWidget>();
    table->setFocusable(true);
    table->setFocusContainer(true);
    table->addColumn(TableLayoutWidget::Column("icon", 1, AlignCentre, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("name", 1, AlignLeft, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("value", 1, AlignRight, AlignCentre));
    table->setHorizontalAlignment(AlignFill);
    table->setTableSelectionHighlight(2);
    for (const game::eco::InfluenceEntry& influence : entries) {
        auto* label = makeWidget<TextAreaWidget>();
        label->setFontStyle(TextStyles::getInstance()->getStyle(9));
        label->setText(influence.label);
        label->setVerticalAlignment(AlignCentre);
        // The label serves as both visible text and info title. An entry without a descriptor gets
        // an empty info text.
        MoreInfoWidget* info = influenceInfo(
            influence.label, influence.descriptor ? influence.descriptor->tooltip : std::string(), label);
        info->setVerticalAlignment(AlignCentre);
        auto* nameFrame = makeWidget<FrameWidget>();
        // The minimum width keeps the name column equally wide across the separate group tables,
        // as long as no label needs more.
        nameFrame->setMinSize(450.0f, 0.0f);
        nameFrame->setVerticalAlignment(AlignCentre);
        nameFrame->setContent(info);

        TableLayoutWidget::Row row;
        row.cells["icon"] = influenceImage(influence.icon, 48.0f);
        row.cells["name"] = nameFrame;
        // The cell is added even when its text is empty, so every row fills all three columns.
        row.cells["value"] = influenceText(valueText(influence), valueStyle(influence));
        table->addRow(row);
    }
    // Takes the table itself in order to follow its rows. It goes into the stack before the table,
    // so the faint stripes lie behind the entries.
    auto* background = makeWidget<TableRowsBackgroundInterleavedWidget>();
    background->setTable(table);
    background->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 16));
    auto* body = makeWidget<StackLayoutWidget>();
    body->setHorizontalAlignment(AlignFill);
    body->addChild(background);
    body->addChild(table);

    auto* headerRow = makeWidget<LinearLayoutWidget>();
    headerRow->setOrientation(1);
    headerRow->addChild(influenceImage(group.icon, 40.0f));
    TextWidget* title = influenceText(group.title, 9);
    title->setVerticalAlignment(AlignCentre);
    headerRow->addChild(title);
    MoreInfoWidget* header = influenceInfo(group.title, group.tooltip, headerRow);
    header->setHorizontalAlignment(AlignFill);

    auto* result = makeWidget<LinearLayoutWidget>();
    result->setOrientation(0);
    result->setHorizontalAlignment(AlignFill);
    result->addChild(header);
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    result->addChild(divider);
    result->addChild(body);
    return result;
}

} // namespace vhui
