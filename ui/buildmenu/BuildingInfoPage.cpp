/*
 * Fills the page about one building with its description, storage, properties and notifications,
 * from top to bottom. build() lets the base page build first, then stores constructionSite and
 * displayClass; the section builders read these fields, so they must run after that point. Storage
 * and property rows come from the buildinginfo functions and go into two-column tables made here,
 * while notifications are filtered from the ticket centre, sorted and laid out in three columns. A
 * storage or notification section with nothing to show becomes an empty frame, so build() can add
 * its parts without null checks.
 */
#include "ui/buildmenu/BuildingInfoPage.h"

#include "content/buildings/ResidenceBase.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TicketCenter.h"
#include "game/world/BuildingClass.h"
#include "ui/buildmenu/BuildingInfo.h"
#include "ui/buildmenu/BuildingKinds.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TextWidget.h"
#include "ui/hud/notifications/UiNames.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

#include <algorithm>
#include <map>

namespace vhui {

using namespace glimmerix::ui;

namespace {

FrameWidget* sectionFrame(Widget* content)
{
    auto* frame = makeWidget<FrameWidget>();
    frame->setContent(content);
    return frame;
}

Widget* softDivider()
{
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    return divider;
}

LinearLayoutWidget* column(int horizontalAlignment, int verticalAlignment, float gap)
{
    auto* list = makeWidget<LinearLayoutWidget>();
    list->setHorizontalAlignment(horizontalAlignment);
    list->setVerticalAlignment(verticalAlignment);
    list->setGap(gap);
    return list;
}

// The order of the columns matters more than their ids: the buildinginfo functions read the ids of
// the first two columns from the table and put the label in the first and the value in the second.
TableLayoutWidget* twoColumnTable()
{
    auto* table = makeWidget<TableLayoutWidget>();
    table->addColumn(TableLayoutWidget::Column("columnFirst", 1, AlignLeft));
    table->addColumn(TableLayoutWidget::Column("columnSecond", 1, AlignRight));
    table->setHorizontalAlignment(AlignFill);
    table->setHGap(10.0f);
    return table;
}

} // namespace

// For a residence the text is a template whose FAMILIES parameter is half the resident capacity,
// so 8 residents give "4". Other classes use their text as it is, and a null class gives an empty
// string.
std::string BuildingInfoPage::describe(const game::map::BuildingClass* displayClass, game::GameInstance* game)
{
    if (!displayClass) {
        return {};
    }
    const std::string& id = displayClass->getInfoTextId();
    if (const auto* residence = dynamic_cast<const varnholt::ResidenceBase*>(displayClass)) {
        const int families = residence->getResidentCapacity(game) / 2;
        return qvutil::Localization::getTextWithParameters({{"FAMILIES", std::to_string(families)}}, id);
    }
    return qvutil::Localization::getTextRef(id);
}

// Switches to minutes at 60 seconds: 45 gives "45s", 120 gives ">2m". The ">" marks the minutes as
// a rough lower figure.
std::string BuildingInfoPage::formatAge(float seconds)
{
    const glimmerix::NumberFormatter* numbers = glimmerix::NumberFormatter::getInstance();
    if (seconds >= 60.0f) {
        return ">" + numbers->formatDecimal(double(seconds) / 60.0, 0) + "m";
    }
    return numbers->formatDecimal(double(seconds), 0) + "s";
}

// Returns copies of the entries whose affected objects include this building. Entries without a
// ticket are dropped, and both the sort below and addNotificationRows depend on that, as they read
// the ticket without checking it.
std::vector<game::TicketEntry> BuildingInfoPage::collectNotifications(game::GameInstance* game,
                                                                      const game::map::Building* building)
{
    std::vector<game::TicketEntry> list;
    game::TicketCenter* centre = game ? game->getTicketCenter() : nullptr;
    if (!centre || !building) {
        return list;
    }
    // The lookup needs a non-const sender pointer. Going through ITicketSender first matters too,
    // since a base class pointer may hold a different address from the building's own. The pointer
    // serves for comparison and changes nothing.
    auto* sender = const_cast<game::ITicketSender*>(static_cast<const game::ITicketSender*>(building));
    for (const game::TicketEntry& entry : centre->getEntries()) {
        if (entry.ticket && entry.getAffectedObjects(game).count(sender) > 0) {
            list.push_back(entry);
        }
    }
    // Higher categories come first and, within a category, the youngest entry. Category 3 aged 10
    // stands before category 3 aged 50, and both before category 1 aged 5. Entries equal in both
    // have no fixed order, because std::sort is not stable.
    std::sort(list.begin(), list.end(), [](const game::TicketEntry& a, const game::TicketEntry& b) {
        if (a.ticket->category != b.ticket->category) {
            return a.ticket->category > b.ticket->category;
        }
        return a.age < b.age;
    });
    return list;
}

void BuildingInfoPage::build()
{
    BuildingContextMenuBasePage::build();
    game::map::Building* building = getBuilding();
    // Set before the sections are built, since buildStorageList chooses its source by this flag.
    // Without a building it is false.
    constructionSite = building && buildingkinds::isConstructionSite(building->getBuildingClass());
    displayClass = buildingkinds::displayClassOf(building);

    Widget* description = buildDescription();
    Widget* storage = buildStorageList();
    Widget* properties = buildPropertiesList();
    Widget* notifications = buildNotificationsList();

    // The three table sections share a tighter list with a gap of 2, set off from the description
    // by the outer gap of 10.
    auto* tables = column(AlignFill, AlignFill, 2.0f);
    tables->addChild(storage);
    tables->addChild(properties);
    tables->addChild(notifications);
    auto* all = column(AlignFill, AlignFill, 10.0f);
    all->addChild(description);
    all->addChild(tables);
    auto* frame = sectionFrame(all);
    frame->setInnerBorder(5.0f, 5.0f, 5.0f, 5.0f);
    frame->setHorizontalAlignment(AlignFill);
    frame->setVerticalAlignment(AlignFill);
    getContentList()->addChild(frame);
}

Widget* BuildingInfoPage::buildDescription()
{
    auto* text = makeWidget<TextAreaWidget>();
    text->setFontStyle(TextStyles::getInstance()->getStyle(SectionTextStyle));
    text->setText(describe(displayClass, getPageContext().gameInstance));
    auto* textFrame = sectionFrame(text);
    textFrame->setVerticalAlignment(AlignTop);
    textFrame->setInnerBorder(10.0f, 10.0f, 5.0f, 5.0f);
    auto* fade = makeWidget<ImageNinePatchWidget>();
    fade->setImage("selected_fade.png");
    auto* stack = makeWidget<StackLayoutWidget>();
    // The fade image goes into the stack before the text, as the backdrop of the description.
    stack->addChild(fade);
    stack->addChild(textFrame);
    auto* body = sectionFrame(stack);
    body->setHorizontalAlignment(AlignFill);

    auto* list = column(AlignFill, AlignDefault, 0.0f);
    list->addChild(softDivider());
    list->addChild(body);
    list->addChild(softDivider());
    auto* frame = sectionFrame(list);
    frame->setId(DescriptionId);
    frame->setMargins(10.0f, 10.0f, 0.0f, 0.0f);
    frame->setHorizontalAlignment(AlignFill);
    return frame;
}

// Puts the title and a divider above the table. The row background and the table share one stack,
// and the background is given that same table, so the two must be passed on together.
Widget* BuildingInfoPage::tableSection(const std::string& title, TableLayoutWidget* table, const char* id)
{
    auto* titleText = makeWidget<TextWidget>();
    titleText->setFontStyle(TextStyles::getInstance()->getStyle(SectionTextStyle));
    titleText->setText(title);
    auto* background = makeWidget<TableRowsBackgroundInterleavedWidget>();
    background->setTable(table);
    // White with an alpha of 16 out of 255, about 6 percent, so the interleaved rows are tinted
    // just slightly.
    background->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 16));
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignFill);
    stack->addChild(background);
    stack->addChild(table);
    auto* list = column(AlignFill, AlignDefault, 0.0f);
    list->addChild(titleText);
    list->addChild(softDivider());
    list->addChild(stack);
    auto* frame = sectionFrame(list);
    frame->setHorizontalAlignment(AlignFill);
    frame->setId(id);
    return frame;
}

Widget* BuildingInfoPage::buildStorageList()
{
    game::map::Building* building = getBuilding();
    game::GameInstance* game = getPageContext().gameInstance;
    // A construction site is described by displayClass instead of by the slots of the placed
    // building, so its rows show the amount 0 against the capacity in the definition. The test and
    // the row function below must use the same source, or a titled table without stock rows could
    // appear.
    const bool listed = constructionSite ? buildinginfo::hasListedSlots(displayClass)
                                         : buildinginfo::hasListedSlots(building);
    if (!listed) {
        // An empty frame instead of null, because build() adds the result as it is. It carries no
        // section id.
        return makeWidget<FrameWidget>();
    }
    TableLayoutWidget* table = twoColumnTable();
    if (constructionSite) {
        buildinginfo::addStorageRows(table, displayClass, game);
    } else {
        buildinginfo::addStorageRows(table, building, game);
    }
    return tableSection(StorageTitle, table, StorageSectionId);
}

// Does not test for rows, unlike the other two table sections, so the title is there even if the
// type yields none. Passing the game instance selects the overload that takes it directly.
Widget* BuildingInfoPage::buildPropertiesList()
{
    TableLayoutWidget* table = twoColumnTable();
    buildinginfo::addPropertyRows(table, displayClass, getBuilding(), getPageContext().gameInstance);
    return tableSection(PropertiesTitle, table, PropertiesSectionId);
}

Widget* BuildingInfoPage::buildNotificationsList()
{
    auto* table = makeWidget<TableLayoutWidget>();
    table->addColumn(TableLayoutWidget::Column("image"));
    table->addColumn(TableLayoutWidget::Column("text"));
    table->addColumn(TableLayoutWidget::Column("time", 1, AlignRight));
    table->setHorizontalAlignment(AlignFill);
    table->setVerticalAlignment(AlignFill);
    // The rows have to be added before the test below, which decides by the table's content
    // whether the section is shown.
    addNotificationRows(table);
    if (table->getRows().empty()) {
        return makeWidget<FrameWidget>();
    }
    return tableSection(NotificationsTitle, table, NotificationsSectionId);
}

// Works through the sorted list from collectNotifications, so the table keeps its order: higher
// category first, then younger.
void BuildingInfoPage::addNotificationRows(TableLayoutWidget* table)
{
    const TextStyles* styles = TextStyles::getInstance();
    for (const game::TicketEntry& entry :
         collectNotifications(getPageContext().gameInstance, getBuilding())) {
        auto* icon = makeWidget<ImageWidget>();
        icon->setImage(getTicketIconName(entry));
        icon->setHorizontalAlignment(AlignCentre);
        icon->setVerticalAlignment(AlignCentre);
        auto* iconFrame = sectionFrame(icon);
        // The minimum size gives the icon column an even width, even when an icon is smaller than
        // 48.
        iconFrame->setMinSize(48.0f, 48.0f);

        auto* title = makeWidget<TextAreaWidget>();
        title->setFontStyle(styles->getTicketTextStyle(entry.ticket->category));
        title->setText(entry.getTitle());
        auto* titleFrame = sectionFrame(title);
        titleFrame->setMargins(4.0f, 4.0f, 4.0f, 4.0f);
        titleFrame->setSize(400.0f, 0.0f);
        titleFrame->setHorizontalAlignment(AlignLeft);

        auto* age = makeWidget<TextWidget>();
        age->setFontStyle(styles->getStyle(SectionTextStyle));
        age->setMargins(4.0f, 4.0f, 4.0f, 4.0f);
        age->setHorizontalAlignment(AlignRight);
        age->setVerticalAlignment(AlignTop);
        age->setText(formatAge(entry.age));

        TableLayoutWidget::Row row;
        // The cell keys must equal the column ids set in buildNotificationsList; they are plain
        // strings, so a mismatch is not caught by the compiler.
        row.cells["image"] = iconFrame;
        row.cells["text"] = titleFrame;
        row.cells["time"] = age;
        table->addRow(row);
    }
}

} // namespace vhui
