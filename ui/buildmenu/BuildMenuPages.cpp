/*
 * Builds the pages behind the menu's entries and starts the build mode when the player presses the
 * build button. Both page kinds have the same frame: title on top, scrolling description and
 * properties in the centre, button with an optional lock notice at the bottom. BuildMenuEntryPage
 * supplies the class lookup, the button area and the start of building, while the group and
 * building pages decide which class is shown and what the button looks like. In build() the centre
 * must come before the button is wired, because the button's wrapper forwards to the scroll layer
 * made there. A press runs startBuilding, which replaces the window stack's contents with the mode
 * from createBuildMode.
 */
#include "ui/buildmenu/BuildMenuPages.h"

#include "content/buildings/ResidenceBase.h"
#include "framework/l10n/Localization.h"
#include "game/eco/GlobalStock.h"
#include "game/instance/GameInstance.h"
#include "game/world/BuildingClass.h"
#include "game/world/TypesList.h"
#include "ui/buildmenu/BuildingInfo.h"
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
#include "ui/hud/values/ResourceCostRows.h"
#include "ui/toolkit/BackgroundWidgets.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/window/MapSceneView.h"
#include "ui/window/WindowBaseWidget.h"

#include <cstdio>

namespace vhui {

using namespace glimmerix::ui;

namespace {

// Holds the one replaceable factory for the whole process. It is empty until setBuildModeFactory
// fills it, and createBuildMode tests for that.
BuildModeFactory& factoryHolder()
{
    static BuildModeFactory factory;
    return factory;
}

// Returns the widget it was given so that making and styling fit in one expression. The result has
// the base type, so a text area passed in comes back as a plain TextWidget pointer.
TextWidget* styledText(TextWidget* widget, const std::string& value, int style)
{
    widget->setFontStyle(TextStyles::getInstance()->getStyle(style));
    widget->setText(value);
    return widget;
}

// Gives a reference to the stored text without copying; the callers here copy it or pass it on at
// once.
const std::string& localised(const std::string& key)
{
    return qvutil::Localization::getTextRef(key);
}

} // namespace

// Replaces the factory for all later build modes. Passing an empty function brings back the
// scene's own way of making them.
void setBuildModeFactory(BuildModeFactory factory)
{
    factoryHolder() = std::move(factory);
}

// A factory that is set takes precedence and is called even with a null scene. Without one the
// scene makes the mode, and with neither the result is null, which startBuilding treats as nothing
// to start.
UiState* createBuildMode(game::scenes::mapscene::MapSceneView* scene, const game::BuildMenuEntry& entry,
                         int kind, window::BuildRequest request)
{
    if (factoryHolder()) {
        return factoryHolder()(scene, entry, kind, std::move(request));
    }
    return scene ? scene->createBuildMode(entry, kind, std::move(request)) : nullptr;
}

// Puts "_preview" before the extension: "mill.png" and "mill" both become "mill_preview.png". The
// name is cut at its last ".png", so anything after that is dropped, and an empty name gives
// "_preview.png".
std::string previewImageName(const std::string& name)
{
    const size_t at = name.rfind(".png");
    return (at == std::string::npos ? name : name.substr(0, at)) + "_preview.png";
}

// The column and divider fill the width while the text is centred, so the line keeps its full
// length under a short title.
Widget* createBuildMenuTitleArea(const std::string& title)
{
    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(0);
    column->setHorizontalAlignment(AlignFill);
    auto* text = styledText(makeWidget<TextAreaWidget>(), title, 1);
    text->setHorizontalAlignment(AlignCentre);
    column->addChild(text);
    auto* divider = makeWidget<DividerHorizontalSmallWidget>();
    divider->setMargins(8.0f, 8.0f, 0.0f, 0.0f);
    divider->setHorizontalAlignment(AlignFill);
    column->addChild(divider);
    return column;
}

// Assembles the centre of the page from the inside out: property table, description beside the
// preview, then a scrolling column around both. A null class leaves the table without rows but
// still shows the description and picture. The scroll layer is handed back through the optional
// pointer because the caller has to connect the build button to it.
Widget* createBuildMenuDescriptionArea(const std::string& description,
                                       const game::map::BuildingClass* buildingClass,
                                       game::scenes::mapscene::MapSceneView* scene,
                                       const std::string& preview, UiScrollLayerWidget** scroll,
                                       game::GameInstance* game)
{
    auto* table = makeWidget<TableLayoutWidget>();
    table->setId("buildmenu_properties");
    table->setHorizontalAlignment(AlignFill);
    table->setVerticalAlignment(AlignFill);
    table->setHGap(10.0f);
    table->addColumn(TableLayoutWidget::Column("columnFirst", 1, AlignLeft, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("columnSecond", 1, AlignRight, AlignCentre));
    if (buildingClass) {
        // The rows can be filled from a scene or from a bare game; the second way lets the page be
        // built where no scene exists.
        if (scene) {
            buildinginfo::addPropertyRows(table, buildingClass, nullptr, scene);
        } else {
            buildinginfo::addPropertyRows(table, buildingClass, nullptr, game);
        }
    }
    // The striping takes its rows from the table, so it needs the table set and has to fill the
    // same stack. It is added before the table to lie behind the text.
    auto* background = makeWidget<TableRowsBackgroundInterleavedWidget>();
    background->setTable(table);
    // An alpha of 16 out of 255 is about 6 percent white, a faint stripe that leaves the text
    // readable.
    background->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 16));
    background->setHorizontalAlignment(AlignFill);
    background->setVerticalAlignment(AlignFill);
    auto* tableStack = makeWidget<StackLayoutWidget>();
    tableStack->setHorizontalAlignment(AlignFill);
    tableStack->setVerticalAlignment(AlignFill);
    tableStack->addChild(background);
    tableStack->addChild(table);
    auto* propertiesFrame = makeWidget<FrameWidget>();
    propertiesFrame->setHorizontalAlignment(AlignFill);
    propertiesFrame->setVerticalAlignment(AlignFill);
    propertiesFrame->setInnerBorder(20.0f, 20.0f, 5.0f, 5.0f);
    propertiesFrame->setContent(tableStack);

    // Fade, preview and text share one stack and overlap, so the order in which they are added to
    // the block matters: the text comes last, on top.
    auto* fade = makeWidget<ImageNinePatchWidget>();
    fade->setImage("selected_fade.png");
    fade->setHorizontalAlignment(AlignFill);
    fade->setVerticalAlignment(AlignFill);
    auto* previewImage = makeWidget<ImageWidget>();
    previewImage->setId("buildmenu_preview");
    previewImage->setImage(preview);
    auto* previewFrame = makeWidget<FrameWidget>();
    previewFrame->setInnerBorder(0.0f, 5.0f, 0.0f, 0.0f);
    previewFrame->setVerticalAlignment(AlignTop);
    previewFrame->setHorizontalAlignment(AlignRight);
    previewFrame->setContent(previewImage);
    auto* descriptionText = styledText(makeWidget<TextAreaWidget>(), description, 9);
    descriptionText->setId("buildmenu_description");
    auto* textFrame = makeWidget<FrameWidget>();
    textFrame->setVerticalAlignment(AlignTop);
    // The wide border of 200 keeps the description from running under the preview picture, which
    // is aligned to the right of the same stack.
    textFrame->setInnerBorder(20.0f, 200.0f, 5.0f, 5.0f);
    textFrame->setContent(descriptionText);
    auto* block = makeWidget<StackLayoutWidget>();
    block->setHorizontalAlignment(AlignFill);
    block->addChild(fade);
    block->addChild(previewFrame);
    block->addChild(textFrame);
    auto* blockFrame = makeWidget<FrameWidget>();
    blockFrame->setHorizontalAlignment(AlignFill);
    blockFrame->setContent(block);

    // Makes a new divider per call, as the column needs two separate widgets and one widget cannot
    // sit in two places.
    auto softDivider = []() {
        auto* divider = makeWidget<DividerHorizontalSoftWidget>();
        divider->setMargins(10.0f, 10.0f, 0.0f, 0.0f);
        divider->setHorizontalAlignment(AlignFill);
        return divider;
    };
    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(0);
    column->setHorizontalAlignment(AlignFill);
    column->setVerticalAlignment(AlignFill);
    column->addChild(softDivider());
    column->addChild(blockFrame);
    column->addChild(softDivider());
    column->addChild(propertiesFrame);

    // The description and the properties scroll together as one column; the title and the button
    // area lie outside this layer and stay in place.
    auto* scrollLayer = makeWidget<UiScrollLayerWidget>();
    scrollLayer->setHorizontalAlignment(AlignFill);
    scrollLayer->setContent(column);
    // The caller gets a plain pointer to a widget that lives in the returned tree, so it is good
    // only as long as that tree is.
    if (scroll) {
        *scroll = scrollLayer;
    }
    auto* result = makeWidget<FrameWidget>();
    result->setHorizontalAlignment(AlignFill);
    result->setVerticalAlignment(AlignFill);
    result->setInnerBorder(5.0f, 5.0f, 5.0f, 5.0f);
    result->setContent(scrollLayer);
    return result;
}

// --- BuildMenuEntryPage ---

const game::map::BuildingClass* BuildMenuEntryPage::findClass(const std::string& id) const
{
    // An empty id is turned away before the lookup and gives null, the same answer as a missing
    // game or type list.
    game::GameInstance* game = getPageContext().gameInstance;
    game::TypesList* types = game ? game->getTypes() : nullptr;
    return types && !id.empty() ? types->findBuildingClass(id) : nullptr;
}

// Sets up the button, wraps it for command forwarding and puts the lock notice above it. It also
// records the button in buildButton, which build() reads right afterwards, so this must run first.
// The forwarding widget has to remain the button's direct parent, because build() finds it through
// getParentWidget().
Widget* BuildMenuEntryPage::createButtonArea(LineButtonWidget* button, const game::map::BuildingClass* shown)
{
    buildButton = button;
    button->setId(BuildButtonId);
    button->setHorizontalAlignment(AlignFill);
    button->setIcon("subcat_icon_repair_s.png");
    button->setText(localised("T_MENU_ACTIONS_BUILD"));
    // The action holds a plain pointer to this page, so the button must not be pressed once the
    // page is gone.
    button->setOnAction([this]() { startBuilding(); });
    auto* forward = makeWidget<ForwardCommandsWidget>();
    forward->setHorizontalAlignment(AlignFill);
    forward->setContent(button);

    auto* notice = makeWidget<LinearLayoutWidget>();
    notice->setOrientation(0);
    notice->setMargins(13.0f, 13.0f, 0.0f, 0.0f);
    notice->setHorizontalAlignment(AlignFill);
    // An empty lock text means the class may be built. Without a class the text is empty too,
    // which is why the test below asks for the class separately.
    const std::string lock =
        shown ? buildinginfo::getLockText(getPageContext().gameInstance, shown) : std::string();
    if (!shown || !lock.empty()) {
        // A class the catalogue lacks cannot be built either; it says nothing.
        if (button->getButton()) {
            button->getButton()->setEnabled(false);
        }
    }
    // The notice layout is added to the area in either case and simply stays empty when nothing is
    // locked.
    if (!lock.empty()) {
        auto* divider = makeWidget<DividerHorizontalSmallWidget>();
        divider->setHorizontalAlignment(AlignFill);
        notice->addChild(divider);
        auto* line = makeWidget<LinearLayoutWidget>();
        line->setOrientation(1);
        line->setGap(8.0f);
        auto* mark = makeWidget<ImageWidget>();
        mark->setImage("icon_exclamation_mark.png");
        line->addChild(mark);
        auto* lockText = styledText(makeWidget<TextWidget>(), lock, 15);
        lockText->setId(LockNoticeId);
        line->addChild(lockText);
        auto* frame = makeWidget<FrameWidget>();
        frame->setInnerBorder(7.0f, 7.0f, 5.0f, 5.0f);
        frame->setContent(line);
        notice->addChild(frame);
    }
    auto* area = makeWidget<LinearLayoutWidget>();
    area->setOrientation(0);
    area->setHorizontalAlignment(AlignFill);
    area->addChild(notice);
    area->addChild(forward);
    return area;
}

// Leaves the menu for the build mode. The lock is asked for again here because the button was
// enabled or disabled once, when the page was built, and the game may have moved on since.
void BuildMenuEntryPage::startBuilding()
{
    const game::map::BuildingClass* shown = getShownClass();
    if (!shown || !buildinginfo::getLockText(getPageContext().gameInstance, shown).empty()) {
        return;
    }
    window::WindowBaseWidget* window = getPageContext().window;
    UiStack* stack = window ? window->getStack() : nullptr;
    // The page keeps its own request and gives away a copy, so a press that leads nowhere can be
    // repeated with the same request.
    window::BuildRequest copy = request;
    UiState* mode = createBuildMode(getPageContext().scene, entry, getPlacementKind(), std::move(copy));
    // Tested before the stack is touched: if no mode could be made, the menu stays open instead of
    // leaving the player with an empty stack.
    if (!stack || !mode) {
        return;
    }
    // Keep this page alive while the stack lets go of its window.
    RefPtr<Widget> keep(this);
    // The stack is emptied first and the mode pushed after; the other way round the new mode would
    // be removed along with the window.
    stack->removeAll();
    stack->push(mode);
}

// --- BuildMenuBuildingGroupPage ---

const game::map::BuildingClass* BuildMenuBuildingGroupPage::getShownClass() const
{
    // A group is represented by its first item: the properties, the lock and the disabled state of
    // the button all follow that class, not the others in the group. An empty group has no class
    // to show.
    return entry.items.empty() ? nullptr : findClass(entry.items.front());
}

// Lays out the group's page from the entry's own texts and the class of its first item.
void BuildMenuBuildingGroupPage::build()
{
    BuildMenuEntryPage::build();
    const game::map::BuildingClass* shown = getShownClass();
    // The message is the only special treatment: the page is still built, with an empty property
    // table and a disabled button.
    if (!shown) {
        std::fprintf(stderr,
                     "Build menu: the group \"%s\" starts with \"%s\", which the game does not know.\n",
                     entry.id.c_str(), entry.items.empty() ? "" : entry.items.front().c_str());
    }
    const std::string title = localised(entry.textId);
    // A text id containing "_DECORATIONS_", with both underscores, uses one shared description.
    // Otherwise the id gets "_DESC" added, so "T_GROUP" is described by "T_GROUP_DESC".
    const std::string description = entry.textId.find("_DECORATIONS_") != std::string::npos
                                        ? localised("T_STATISTIC_MENU_DECO_TOOLTIP")
                                        : localised(entry.textId + "_DESC");
    UiScrollLayerWidget* scroll = nullptr;
    auto* layout = makeWidget<BorderLayoutWidget>();
    layout->setTop(createBuildMenuTitleArea(title));
    layout->setCenter(createBuildMenuDescriptionArea(description, shown, getPageContext().scene,
                                                     previewImageName(entry.imagePreview), &scroll,
                                                     getPageContext().gameInstance));
    Widget* area = createButtonArea(makeWidget<LineButtonWidget>(), shown);
    layout->setBottom(area);
    // Commands that reach the button are passed on to the scroll layer, so the description can be
    // scrolled from the button area too. The target was filled in by
    // createBuildMenuDescriptionArea above.
    if (auto* forward = dynamic_cast<ForwardCommandsWidget*>(buildButton->getParentWidget())) {
        forward->setTarget(scroll);
    }
    getContentBody()->setContent(layout);
}

// --- BuildMenuBuildingPage ---

const game::map::BuildingClass* BuildMenuBuildingPage::getShownClass() const
{
    // Here the entry's id is itself the class id, unlike a group, where the id names the group and
    // the items name the classes.
    return findClass(entry.id);
}

// Picks the info text of the class and, for a residence, fills in how many families it holds. A
// null class gives an empty string, so build() can call this without a check.
std::string BuildMenuBuildingPage::describe(const game::map::BuildingClass* buildingClass,
                                            game::GameInstance* game)
{
    if (!buildingClass) {
        return std::string();
    }
    if (const auto* residence = dynamic_cast<const varnholt::ResidenceBase*>(buildingClass)) {
        // Two residents count as one family, in whole numbers: a capacity of 50 gives 25 and 15
        // gives 7. Without a game the capacity cannot be asked and the text shows 0.
        const int families = game ? residence->getResidentCapacity(game) / 2 : 0;
        return qvutil::Localization::getTextWithParameters({{"FAMILIES", std::to_string(families)}},
                                                           buildingClass->getInfoTextId());
    }
    return localised(buildingClass->getInfoTextId());
}

// Spreads the construction costs over two rows to go inside the build button. Without a class or a
// game both rows stay empty, but the block is still returned so the button keeps its content.
Widget* BuildMenuBuildingPage::createCostBlock(const game::map::BuildingClass* buildingClass)
{
    game::GameInstance* game = getPageContext().gameInstance;
    auto row = [](const char* id, int vertical) {
        auto* line = makeWidget<LinearLayoutWidget>();
        line->setId(id);
        line->setOrientation(1);
        // Three costs side by side fit the page beside the window's list: a wider row would
        // widen the window on the pages of the classes that cost three goods.
        line->setGap(5.0f);
        line->setHorizontalAlignment(AlignRight);
        line->setVerticalAlignment(vertical);
        return line;
    };
    LinearLayoutWidget* upper = row(CostUpperRowId, AlignTop);
    LinearLayoutWidget* lower = row(CostLowerRowId, AlignBottom);
    if (buildingClass && game) {
        const game::eco::ResourceList costs = buildingClass->getConstructionCosts(game);
        // The entries are copied into a vector, the form in which the amounts are handed to the
        // widget maker below.
        const std::vector<game::eco::ResourceAmount> amounts(costs.getEntries().begin(),
                                                             costs.getEntries().end());
        // Counts the costs placed so far. The first three, 0 to 2, go to the lower row and the
        // rest to the upper: five costs give three below and two above, and three or fewer leave
        // the upper row empty.
        int index = 0;
        for (Widget* display : game::widgets::makeResourceCostWidgets(amounts, game->getGlobalStock(),
                                                                      game::widgets::PageCostFailedStyle)) {
            auto* label = makeWidget<ShortLabelBackgroundWidget>();
            label->setContent(display);
            (index++ < 3 ? lower : upper)->addChild(label);
        }
    }
    auto* block = makeWidget<LinearLayoutWidget>();
    block->setOrientation(0);
    block->setHorizontalAlignment(AlignFill);
    // Aligned to the bottom, so that a class with few costs shows them at the button's lower edge.
    block->setVerticalAlignment(AlignBottom);
    block->setGap(5.0f);
    block->addChild(upper);
    block->addChild(lower);
    return block;
}

// Lays out a single building's page; it differs from the group page in its texts and in a button
// that carries the costs.
void BuildMenuBuildingPage::build()
{
    BuildMenuEntryPage::build();
    const game::map::BuildingClass* shown = getShownClass();
    game::GameInstance* game = getPageContext().gameInstance;
    // For a class the game does not know the raw entry id serves as title, so the page can still
    // be told apart.
    const std::string title = shown ? localised(shown->getNameTextId()) : entry.id;
    UiScrollLayerWidget* scroll = nullptr;
    auto* layout = makeWidget<BorderLayoutWidget>();
    layout->setTop(createBuildMenuTitleArea(title));
    layout->setCenter(createBuildMenuDescriptionArea(describe(shown, game), shown, getPageContext().scene,
                                                     previewImageName(entry.imagePreview), &scroll, game));
    auto* costFrame = makeWidget<FrameWidget>();
    costFrame->setHorizontalAlignment(AlignFill);
    // Keeps the button's content at least 50 high even when no cost is shown in it.
    costFrame->setMinSize(0.0f, 50.0f);
    costFrame->setMargins(0.0f, 0.0f, 10.0f, 10.0f);
    costFrame->setContent(createCostBlock(shown));
    // The costs are put into the button before createButtonArea adds the id, icon, text and action
    // that both page kinds have in common.
    auto* button = makeWidget<ContainerButtonWidget>();
    button->setMargins(13.0f, 13.0f, 0.0f, 0.0f);
    button->setContent(costFrame);
    Widget* area = createButtonArea(button, shown);
    layout->setBottom(area);
    // Needs both earlier steps: the button area sets buildButton and its parent, and the
    // description area sets the scroll layer.
    if (auto* forward = dynamic_cast<ForwardCommandsWidget*>(buildButton->getParentWidget())) {
        forward->setTarget(scroll);
    }
    getContentBody()->setContent(layout);
}

} // namespace vhui
