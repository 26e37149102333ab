/*
 * Builds a statistics page in one pass: build() makes the widgets, reads the facts through
 * countFacts() and turns each into a label and value row with addInfoRow(). The rows are not
 * refreshed afterwards. The name field is the live part: its text handler writes to the game
 * instance, while the rename action, the back command and the clicks decide whether an edit is
 * committed or cancelled. These input handlers test nameField first, because it stays empty until
 * build() has run.
 */
#include "ui/pages/TownInfoPage.h"

#include "content/buildings/Headquarters.h"
#include "content/buildings/MilitaryBuildings.h"
#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/FireAction.h"
#include "framework/format/NumberFormatter.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Scenario.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiScrollLayerWidget.h"

namespace vhui {

using namespace glimmerix::ui;

namespace {

// Pads to two digits but never cuts: 7 gives "07" and 125 gives "125". The value must not be
// negative, or the zero would land before the minus sign.
std::string clockDigits(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string factCount(int value)
{
    return glimmerix::NumberFormatter::getInstance()->formatDecimal(value, 0);
}

} // namespace

std::string TownInfoPage::playTimeText(int seconds)
{
    // Clamping first keeps negative parts away from clockDigits(). With 3725 seconds the parts are
    // 3725 / 3600 = 1, 125 / 60 = 2 and 3725 % 60 = 5, so the text is "01:02:05".
    seconds = std::max(0, seconds);
    return clockDigits(seconds / 3600) + ":" + clockDigits((seconds % 3600) / 60) + ":" +
           clockDigits(seconds % 60);
}

std::string TownInfoPage::mapTypeText(const std::string& mode)
{
    if (mode == "scenario") {
        return "T_STATISTICS_MENU_TOWNINFO_SCENARIO";
    }
    if (mode == "sandbox") {
        return "T_STATISTICS_MENU_TOWNINFO_SANDBOX";
    }
    if (mode == "tutorial") {
        return "T_STATISTICS_MENU_TOWNINFO_TUTORIAL";
    }
    if (mode == "test") {
        return "<<!_Test/Debug_!>>";
    }
    // build() still adds the map-type row for such a mode, with a blank value beside the label.
    return std::string();
}

TownInfoPage::Facts TownInfoPage::countFacts(const game::GameInstance& game)
{
    Facts facts;
    // The cast allows getMap() to be called through the const reference; the map is only read
    // here. Without a map all facts stay at zero.
    const game::map::TileMap* map = const_cast<game::GameInstance&>(game).getMap();
    if (!map) {
        return facts;
    }
    int inhabitants = 0;
    for (game::map::Unit* unit : map->getUnits()) {
        game::map::UnitController* controller = unit ? unit->getController() : nullptr;
        if (!controller) {
            continue;
        }
        inhabitants += controller->isInhabitant() ? 1 : 0;
        const auto* townie = dynamic_cast<const varnholt::BasicTownieController*>(controller);
        // Illness is tested apart from isInhabitant(), so a sick townie counts here even when it
        // adds nothing to the families.
        facts.sick += townie && townie->isIll() ? 1 : 0;
    }
    // Two inhabitants make one family and the integer division drops an odd one: 7 inhabitants
    // give 3 families.
    facts.families = inhabitants / 2;
    for (const game::map::Building* building : map->getBuildings()) {
        const game::map::BuildingClass* type = building ? building->getBuildingClass() : nullptr;
        if (!type) {
            continue;
        }
        // These two classes are kept out of the building count only; they can still count as
        // decorations or as burning.
        const bool excluded = dynamic_cast<const varnholt::Banditcamp*>(type) ||
                              dynamic_cast<const varnholt::HeadquartersPlace*>(type);
        // The && binds tighter than the ?:, so the whole condition picks 1 or 0. The counts do not
        // exclude each other: one building can raise several of them.
        facts.buildings += type->hasFlag(0x100) && !excluded ? 1 : 0;
        facts.decorations += type->hasFlag(0x10) && type->getDecoration() > 0 ? 1 : 0;
        // An active fire action in a state other than these two leaves the count unchanged.
        if (const varnholt::FireAction* fire = varnholt::FireAction::findActive(building)) {
            facts.burning +=
                fire->state == varnholt::FireAction::Burning || fire->state == varnholt::FireAction::Spreading
                    ? 1
                    : 0;
        }
    }
    return facts;
}

void TownInfoPage::addInfoRow(TableLayoutWidget* target, const std::string& label, const std::string& value)
{
    const cocos2d::FontStyle& style = TextStyles::getInstance()->getStyle(9);
    auto* name = makeWidget<TextWidget>();
    name->setFontStyle(style);
    name->setText(label);
    auto* shown = makeWidget<TextWidget>();
    shown->setFontStyle(style);
    shown->setText(value);
    TableLayoutWidget::Row row;
    // The keys must match the column ids that build() gives the table, "name" and "value".
    row.cells["name"] = name;
    row.cells["value"] = shown;
    target->addRow(row);
}

void TownInfoPage::build()
{
    PageContentWidget::build();
    game::GameInstance* game = getPageContext().gameInstance;
    // The scenario stays null without a game or when none is found for it; the three rows that
    // describe the map are then left out.
    const std::shared_ptr<game::Scenario> scenario = game ? game::Scenario::findForGame(*game) : nullptr;

    table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    table->addColumn(TableLayoutWidget::Column("name", 1, AlignLeft, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("value", 1, AlignRight, AlignCentre));

    nameField = makeWidget<TextEditWidget>();
    nameField->setFontStyle(TextStyles::getInstance()->getStyle(1));
    nameField->setText(game ? game->getMapName() : std::string());
    nameField->setHorizontalAlignment(AlignCentre);
    nameField->setVerticalAlignment(AlignCentre);
    nameField->setChildHorizontalAlignment(AlignCentre);
    nameField->setMaxInputCharacters(MaxNameCharacters);
    // Attached after the initial setText(), so filling the field cannot write the name back to the
    // game. The lambda holds a plain pointer, so the game instance must outlive the field's edits.
    nameField->setOnTextChanged([game](const std::string& text) {
        if (game) {
            game->setMapName(text);
        }
    });
    auto* icon = makeWidget<ImageWidget>();
    icon->setImage(RenameIcon);
    icon->setHorizontalAlignment(AlignRight);
    icon->setVerticalAlignment(AlignCentre);
    auto* row = makeWidget<StackLayoutWidget>();
    row->setHorizontalAlignment(AlignFill);
    row->addChild(nameField.get());
    row->addChild(icon);
    nameRow = row;

    if (scenario) {
        addInfoRow(table.get(), "T_STATISTICS_MENU_TOWNINFO_MAPTYPE", mapTypeText(scenario->getMode()));
        addInfoRow(table.get(), "T_LEVELSELECTION_PROPERTIES_MAPSIZE", scenario->getMapSize());
        addInfoRow(table.get(), "T_LEVELSELECTION_PROPERTIES_DIFFICULTY", scenario->getDifficulty());
    }
    // Without a game the rows are still added, showing zeros from the default Facts.
    const Facts facts = game ? countFacts(*game) : Facts();
    addInfoRow(table.get(), "T_STATISTICS_MENU_TOWNINFO_FAMILYCOUNT", factCount(facts.families));
    addInfoRow(table.get(), "T_STATISTICS_MENU_SUBCATEGORY_TOWN_INFO_SICK_TOWNIES", factCount(facts.sick));
    addInfoRow(table.get(), "T_STATISTICS_MENU_TOWNINFO_BUILDINGCOUNT", factCount(facts.buildings));
    addInfoRow(table.get(), "T_STATISTICS_MENU_TOWNINFO_DECOCOUNT", factCount(facts.decorations));
    addInfoRow(table.get(), "T_STATISTICS_MENU_QUESTS_OBJECTIVE_BURNING_BUILDINGS", factCount(facts.burning));
    addInfoRow(table.get(), "T_STATISTICS_MENU_TOWNINFO_ELAPSEDTIME",
               playTimeText(game ? game->getProperties().get<int>("map.playtime", 0) : 0));

    auto* nameFrame = makeWidget<FrameWidget>();
    nameFrame->setHorizontalAlignment(AlignFill);
    nameFrame->setFocusable(true);
    nameFrame->setMargins(4.0f, 4.0f, 4.0f, 4.0f);
    nameFrame->setContent(row);
    // The background takes its rows from the table and goes into the stack before it, so that the
    // stripes lie behind the texts.
    auto* background = makeWidget<TableRowsBackgroundInterleavedWidget>();
    background->setTable(table.get());
    background->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 16));
    auto* body = makeWidget<StackLayoutWidget>();
    body->setHorizontalAlignment(AlignFill);
    body->addChild(background);
    body->addChild(table.get());
    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(0);
    column->setHorizontalAlignment(AlignFill);
    column->addChild(nameFrame);
    column->addChild(body);
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setHorizontalAlignment(AlignFill);
    selector->setContent(column);
    auto* scroll = makeWidget<UiScrollLayerWidget>();
    scroll->setHorizontalAlignment(AlignFill);
    scroll->setVerticalAlignment(AlignFill);
    scroll->setContent(selector);
    getContentBody()->setContent(scroll);

    renameAction = Action("command.action");
    renameAction.setText(RenameText);
    // The handler captures this without holding a reference, so it must not run once the page is
    // gone.
    renameAction.setHandler([this]() { toggleRename(); });
    addAction(renameAction);
}

void TownInfoPage::toggleRename()
{
    if (!nameField) {
        return;
    }
    if (nameField->isEditing()) {
        nameField->commit();
    } else {
        nameField->beginEdit();
    }
}

Command::Result TownInfoPage::onBackCommand(const std::string& command)
{
    // Back during an edit ends only the edit. Returning Handled keeps the command from the base
    // class, which sees it only when no edit is open.
    if (nameField && nameField->isEditing()) {
        nameField->cancel();
        return Command::Handled;
    }
    return PageContentWidget::onBackCommand(command);
}

PointerEventHandler::Result TownInfoPage::onClick(PointerEvent& event)
{
    // A click that reaches the page during an edit accepts the text and is used up by that; a
    // secondary click below discards the text instead.
    if (nameField && nameField->isEditing()) {
        nameField->commit();
        return Taken;
    }
    return PageContentWidget::onClick(event);
}

PointerEventHandler::Result TownInfoPage::onSecondaryClick(PointerEvent& event)
{
    if (nameField && nameField->isEditing()) {
        nameField->cancel();
        return Taken;
    }
    return PageContentWidget::onSecondaryClick(event);
}

} // namespace vhui
