#include "ui/hud/VarnholtGameUi.h"

#include "framework/format/NumberFormatter.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "game/buildmenu/BuildMenuConfig.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ViewShake.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingsPerClassCache.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "platform/profile/UserProfile.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/buildmenu/BuildMenuPages.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/Overlay.h"
#include "ui/hud/TileMapWidget.h"
#include "ui/hud/TooltipControllerMapObjectWidget.h"
#include "ui/menus/EventsMenu.h"
#include "ui/menus/IngameMenu.h"
#include "ui/menus/LevelendMenu.h"
#include "ui/menus/OptionsMenu.h"
#include "ui/toolkit/DialogPopupWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/MapMarkerWidget.h"
#include "ui/toolkit/SimpleTooltipWidget.h"
#include "ui/toolkit/TooltipUiStateWidget.h"
#include "ui/window/MapLayerView.h"
#include "ui/window/MapSceneView.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <algorithm>
#include <vector>

namespace game::scenes::mapscene {

using glimmerix::ui::RefPtr;
using glimmerix::ui::UiState;

namespace {

// The classes the coverage view looks for, in order.
constexpr const char* CoverageClasses[] = {"building_watchtower", "building_barracks", "building_firewatch"};

// How far a tip at a window keeps within the window's panel from its frame, in the window's points.
constexpr float FrameClearance = 4.0f;

// Whether the node or a shown node below it draws into the rectangle (world coordinates).
bool drawsInto(const cocos2d::Node* node, const cocos2d::Rect& rect)
{
    if (!node || !node->isVisible()) {
        return false;
    }
    const cocos2d::Size& size = node->getContentSize();
    if (size.width > 0.0f && size.height > 0.0f &&
        cocos2d::RectApplyAffineTransform(cocos2d::Rect(0.0f, 0.0f, size.width, size.height),
                                          node->getNodeToWorldAffineTransform())
            .intersectsRect(rect)) {
        return true;
    }
    for (const cocos2d::Node* child : node->getChildren()) {
        if (drawsInto(child, rect)) {
            return true;
        }
    }
    return false;
}

} // namespace

VarnholtGameUi::VarnholtGameUi()
{
    glimmerix::ui::UiManager::getInstance()->addListener(this);
}

VarnholtGameUi::VarnholtGameUi(MapSceneView* scene) : VarnholtGameUi()
{
    mapScene = scene;
}

VarnholtGameUi::~VarnholtGameUi()
{
    glimmerix::ui::UiManager::getInstance()->removeListener(this);
    streetBuildMode = nullptr;
    coverageView = nullptr;
    eraseMode = nullptr;
    eventsMenu = nullptr;
    buildMenu = nullptr;
    ingameMenu = nullptr;
    optionsMenu = nullptr;
}

game::GameInstance* VarnholtGameUi::getGameInstance()
{
    return mapScene ? mapScene->getGameInstance() : nullptr;
}

glimmerix::ui::UiStack* VarnholtGameUi::stack() const
{
    return mapScene && !mapScene->isLeaving() ? mapScene->getUiStack() : nullptr;
}

vhui::window::PageContext VarnholtGameUi::pageContext() const
{
    vhui::window::PageContext context;
    context.scene = mapScene;
    context.gameInstance = mapScene ? mapScene->getGameInstance() : nullptr;
    return context;
}

void VarnholtGameUi::onViewOpened(const std::string&, glimmerix::ui::UiView*)
{
    glimmerix::ui::UiStack* uiStack = stack();
    if (!stepTip || !uiStack || isStepTipAnchored() || !uiStack->findById(stepTip->target)) {
        return;
    }
    // The step still runs and its anchor is back (its window opened again).
    const StepTip tip = *stepTip;
    showTooltip(tip.target, tip.title, tip.text, tip.mode);
}

void VarnholtGameUi::onViewClosed(const std::string& id, glimmerix::ui::UiView*)
{
    for (RefPtr<UiState>* field :
         {&optionsMenu, &ingameMenu, &buildMenu, &eventsMenu, &eraseMode, &coverageView, &streetBuildMode}) {
        if (*field && (*field)->getId() == id) {
            *field = nullptr;
        }
    }
}

void VarnholtGameUi::toggle(RefPtr<UiState>& field, const Builder& build)
{
    glimmerix::ui::UiStack* uiStack = stack();
    if (field) {
        // Forgotten only when the UI manager reports it closed.
        RefPtr<UiState> open = field;
        if (glimmerix::ui::UiStack* holder = open->getStack()) {
            holder->remove(open.get());
            holder->pushQueued();
            holder->refresh();
        }
        return;
    }
    if (!uiStack || !build) {
        return;
    }
    UiState* state = build();
    if (!state) {
        return;
    }
    field = state;
    uiStack->setAsideAll();
    uiStack->push(state);
}

void VarnholtGameUi::pushState(UiState* state)
{
    glimmerix::ui::UiStack* uiStack = stack();
    if (!uiStack || !state) {
        return;
    }
    RefPtr<UiState> hold(state);
    uiStack->removeAll();
    uiStack->push(state);
}

void VarnholtGameUi::toggleOptionsMenu()
{
    // Opened without a path: where the last options window of this run was left.
    toggle(optionsMenu, [this]() { return vhui::window::createOptionsMenuAtLastPage(mapScene); });
}

void VarnholtGameUi::openOptionsMenu(vhui::window::PageReference path)
{
    toggle(optionsMenu, [this, &path]() { return vhui::window::createOptionsMenu(mapScene, path); });
}

void VarnholtGameUi::toggleIngameMenu()
{
    // Opened without a path: where the last in-game menu of this run was left.
    toggle(ingameMenu, [this]() { return vhui::window::createIngameMenuAtLastPage(mapScene); });
}

void VarnholtGameUi::openIngameMenu(vhui::window::PageReference path)
{
    toggle(ingameMenu, [this, &path]() { return vhui::window::createIngameMenu(mapScene, path); });
}

void VarnholtGameUi::openHappinessStatistics(int needIndex)
{
    openIngameMenu({"cat_happiness_finances", needIndex > 0 ? "happiness_needs" : "happiness_overview"});
}

void VarnholtGameUi::toggleBuildMenu()
{
    toggle(buildMenu, [this]() { return vhui::window::createBuildMenu(mapScene); });
}

void VarnholtGameUi::toggleEventsMenu()
{
    toggle(eventsMenu, [this]() { return vhui::window::createEventsMenu(mapScene); });
}

void VarnholtGameUi::toggleEraseMode()
{
    toggle(eraseMode, [this]() -> UiState* { return mapScene ? mapScene->createEraseMode() : nullptr; });
}

void VarnholtGameUi::toggleCoverageView()
{
    toggle(coverageView, [this]() -> glimmerix::ui::UiState* {
        MapLayerView* layer = mapScene ? mapScene->getMapLayer() : nullptr;
        if (!layer) {
            return nullptr;
        }
        return mapScene->createCoverageView(findCoverageClass(mapScene->getGameInstance()), nullptr);
    });
}

void VarnholtGameUi::toggleStreetBuildMode()
{
    // The build-menu configuration's last "group_streets" entry, placed as a group.
    toggle(streetBuildMode, [this]() -> UiState* {
        if (!mapScene) {
            return nullptr;
        }
        game::BuildMenuEntry streets;
        for (const game::BuildMenuCategory& category : game::BuildMenuConfig::getInstance().getCategories()) {
            for (const game::BuildMenuEntry& entry : category.entries) {
                if (entry.id == StreetsEntryId) {
                    streets = entry;
                }
            }
        }
        if (!streets.isFound()) {
            return nullptr;
        }
        return mapScene->createBuildMode(streets, vhui::PlaceGroup, vhui::window::BuildRequest());
    });
}

vhui::MainNotificationDisplayAreaWidget* VarnholtGameUi::getNotificationArea() const
{
    Overlay* overlay = mapScene ? mapScene->getOverlay() : nullptr;
    return overlay ? overlay->getNotificationArea() : nullptr;
}

void VarnholtGameUi::pushFollowMode(game::map::Building* building)
{
    MapLayerView* layer = mapScene ? mapScene->getMapLayer() : nullptr;
    if (building && layer && stack()) {
        pushState(mapScene->createFollowMode(building));
    }
}

void VarnholtGameUi::pushQuickMenuMode(game::map::Building* building, const cocos2d::Vec2& worldPosition)
{
    // A bare tile (no building) has its menu too, with every entry off.
    if (stack()) {
        pushState(mapScene->createQuickMenuMode(building, worldPosition));
    }
}

void VarnholtGameUi::pushBuildingView(const std::vector<game::map::Building*>& buildings)
{
    MapLayerView* layer = mapScene ? mapScene->getMapLayer() : nullptr;
    if (layer && stack()) {
        pushState(mapScene->createBuildingView(buildings));
    }
}

void VarnholtGameUi::showTicketObjects(const std::shared_ptr<game::TicketInfo>& ticket)
{
    MapLayerView* layer = mapScene ? mapScene->getMapLayer() : nullptr;
    if (!ticket || !layer || !stack()) {
        return;
    }
    pushState(mapScene->createTicketView(mapScene->ticketEntriesOf(ticket), ticket));
}

void VarnholtGameUi::showLevelEnd(game::LevelendInfo info)
{
    if (stack()) {
        pushState(vhui::LevelendMenu::create(mapScene, info, true));
    }
}

void VarnholtGameUi::showLevelLost()
{
    if (stack()) {
        pushState(vhui::LevelendMenu::create(mapScene, game::LevelendInfo(), false));
    }
}

void VarnholtGameUi::showQuestDialogue(const game::QuestConversation& conversation)
{
    glimmerix::ui::UiStack* uiStack = stack();
    if (!uiStack) {
        return;
    }
    if (vhui::DialogPopupWidget* popup = vhui::makeWidget<vhui::DialogPopupWidget>()) {
        popup->setStatements(conversation);
        uiStack->enqueue(popup);
    }
}

void VarnholtGameUi::shakeMap(float duration, float amplitude, float delay)
{
    if (MapLayerView* layer = mapScene ? mapScene->getMapLayer() : nullptr) {
        layer->shake(duration, amplitude, delay);
    }
}

void VarnholtGameUi::installMapShake()
{
    game::setViewShake([](game::IGameUi* ui, float duration, float amplitude, float delay) {
        // Only the product's HUD root has a map view to shake.
        if (auto* root = dynamic_cast<VarnholtGameUi*>(ui)) {
            root->shakeMap(duration, amplitude, delay);
        }
    });
}

const game::map::BuildingClass* VarnholtGameUi::findCoverageClass(game::GameInstance* game)
{
    game::TypesList* types = game ? game->getTypes() : nullptr;
    if (!types) {
        return nullptr;
    }
    game::map::TileMap* map = game->getMap();
    for (const char* id : CoverageClasses) {
        const game::map::BuildingClass* levelOne = types->findBuildingClass(id);
        if (!levelOne || !map) {
            continue;
        }
        const auto& buildings = map->getBuildingsPerClass().getBuildings(levelOne);
        if (!buildings.empty()) {
            return (*buildings.begin())->getBuildingClass();
        }
    }
    return types->findBuildingClass(CoverageClasses[0]);
}

void VarnholtGameUi::openContextMenu(game::map::MapObject* object)
{
    auto* building = dynamic_cast<game::map::Building*>(object);
    if (building && stack()) {
        pushState(vhui::window::createContextMenu(building, mapScene));
    }
}

void VarnholtGameUi::openBuildMenuFor(const game::Type* buildingClass, vhui::window::BuildRequest request)
{
    if (stack()) {
        pushState(vhui::window::createBuildMenuForBuilding(
            dynamic_cast<const game::map::BuildingClass*>(buildingClass), std::move(request), mapScene));
    }
}

glimmerix::ui::TooltipWidget* VarnholtGameUi::showTooltipIn(glimmerix::ui::Widget* contentWidget,
                                                            glimmerix::ui::Widget* controllerWidget,
                                                            const std::string& mode, bool atMapObject)
{
    auto* content = static_cast<vhui::SimpleTooltipWidget*>(contentWidget);
    auto* controller = static_cast<glimmerix::ui::TooltipControllerWidget*>(controllerWidget);
    auto* tooltip = vhui::makeWidget<glimmerix::ui::TooltipWidget>();
    if (!tooltip) {
        return nullptr;
    }
    tooltip->setContent(content);
    tooltip->setController(controller);
    if (mode == ModalMode) {
        content->showDismissHints();
        if (vhui::TooltipUiStateWidget* state = vhui::TooltipUiStateWidget::create(tooltip)) {
            stack()->push(state);
        }
        return tooltip;
    }
    hideTooltips();
    glimmerix::ui::TooltipContainerWidget* container = nullptr;
    if (atMapObject) {
        container =
            mapScene->getMapWidget() ? mapScene->getMapWidget()->getMapObjectTooltipContainer() : nullptr;
    } else {
        container = mapScene->getOverlay() ? mapScene->getOverlay()->getTooltipContainer() : nullptr;
    }
    if (!container) {
        return nullptr;
    }
    container->showTooltip(tooltip);
    return tooltip;
}

void VarnholtGameUi::showTooltip(const std::string& target, const std::string& title, const std::string& text,
                                 const std::string& mode)
{
    if (mode != ModalMode) {
        // Kept also when its anchor is not there yet: it shows once a view brings the anchor.
        stepTip = std::make_unique<StepTip>(StepTip{target, title, text, mode, nullptr});
    }
    glimmerix::ui::UiStack* uiStack = stack();
    glimmerix::ui::Widget* anchor = uiStack ? uiStack->findById(target) : nullptr;
    if (!anchor) {
        return;
    }
    auto* content = vhui::makeWidget<vhui::SimpleTooltipWidget>();
    auto* controller = vhui::makeWidget<glimmerix::ui::TooltipControllerUiWidget>();
    if (!content || !controller) {
        return;
    }
    content->setText(text);
    content->setTitle(title);
    controller->setTarget(anchor);
    // The overlay's tips are drawn over every state of the stack: a tip goes while a window or a
    // popup stands over its anchor's place (the options window or the quest page over the
    // hammer, the research popup over the research window's page list), and comes back after. A
    // modal tip is a state of its own, above what it points at.
    controller->setHiddenUnderModalStates(mode != ModalMode);
    // A tip at a widget outside the open window's page (a tutorial step at an entry of the page
    // list) leaves the page free: the step asks the player to use what it shows. A tip at an entry
    // of the page list leaves the list's heading and other entries free as well. It stands off the
    // window's frame: within the panel, or out beside it.
    glimmerix::ui::RefPtr<glimmerix::ui::UiStack> windows(uiStack);
    glimmerix::ui::TooltipControllerUiWidget* self = controller;
    controller->setKeepClear([windows, self](std::vector<cocos2d::Rect>& kept) {
        const auto& states = windows->getStates();
        auto* window =
            states.empty() ? nullptr : dynamic_cast<vhui::window::WindowBaseWidget*>(states.back().get());
        glimmerix::ui::Widget* page = window ? window->getCurrentPage() : nullptr;
        auto* listed = dynamic_cast<vhui::window::PageContentTabbedWidget*>(page);
        if (listed) {
            page = listed->getCurrentPage();
        }
        if (!page) {
            return;
        }
        kept.push_back(page->getWorldBounds());
        window->getFrameBands(kept, FrameClearance);
        glimmerix::ui::Widget* anchor = self->getTarget();
        glimmerix::ui::Widget* list = listed ? listed->getListPanel() : nullptr;
        if (anchor && list && anchor->isDescendantOf(list)) {
            const cocos2d::Rect panel = list->getWorldBounds();
            const cocos2d::Rect at = self->getAnchorRect();
            // The heading and the entries above the anchor.
            if (panel.getMaxY() > at.getMaxY()) {
                kept.emplace_back(panel.getMinX(), at.getMaxY(), panel.size.width,
                                  panel.getMaxY() - at.getMaxY());
            }
            // The entries below it.
            float lowest = at.getMinY();
            for (const auto& entry : listed->getEntries()) {
                glimmerix::ui::Widget* button = entry.second.get();
                if (button && button != anchor && button->isVisibleInTree()) {
                    const cocos2d::Rect bounds = button->getWorldBounds();
                    if (bounds.getMaxY() <= at.getMinY()) {
                        lowest = std::min(lowest, bounds.getMinY());
                    }
                }
            }
            lowest = std::max(lowest, panel.getMinY());
            if (lowest < at.getMinY()) {
                kept.emplace_back(panel.getMinX(), lowest, panel.size.width, at.getMinY() - lowest);
            }
        }
    });
    glimmerix::ui::TooltipWidget* shown = showTooltipIn(content, controller, mode, false);
    if (mode != ModalMode && stepTip) {
        stepTip->shown = shown;
    }
}

void VarnholtGameUi::showMapObjectTooltip(game::map::MapObject* object, const std::string& title,
                                          const std::string& text, const std::string& mode)
{
    if (!object || !stack()) {
        return;
    }
    auto* content = vhui::makeWidget<vhui::SimpleTooltipWidget>();
    auto* controller = vhui::makeWidget<game::widgets::TooltipControllerMapObjectWidget>();
    if (!content || !controller) {
        return;
    }
    content->setText(text);
    content->setTitle(title);
    controller->setTarget(object);
    if (mode != ModalMode) {
        // The step's tip is at the object now.
        stepTip.reset();
    }
    // Beside the object, on its right: below it the tooltip would hide the object's front and
    // what stands before it, which the player is to click.
    controller->setAllowedSides(1u << game::widgets::TooltipControllerMapObjectWidget::RightSide);
    giveWayToPlacement(controller);
    showTooltipIn(content, controller, mode, true);
}

void VarnholtGameUi::giveWayToPlacement(glimmerix::ui::TooltipControllerWidget* controller)
{
    // The tips and markers at map objects stay in view while the player places something (the
    // street step's words at the headquarters while the street is laid): each goes only while
    // the placement marker stands where it shows. The map scene outlives the tooltips in its
    // map widget, and they ask only while they run in its tree.
    MapSceneView* scene = mapScene;
    controller->setGiveWay(
        [scene](const cocos2d::Rect& shown) { return scene && drawsInto(scene->getBuildMarker(), shown); });
}

void VarnholtGameUi::closeTooltips()
{
    stepTip.reset();
    hideTooltips();
}

bool VarnholtGameUi::isStepTipAnchored() const
{
    Overlay* overlay = mapScene ? mapScene->getOverlay() : nullptr;
    if (!stepTip || !stepTip->shown || !overlay || !overlay->getTooltipContainer()) {
        return false;
    }
    const auto& shown = overlay->getTooltipContainer()->getTooltips();
    const glimmerix::ui::UiView* tip = stepTip->shown.get();
    if (std::none_of(shown.begin(), shown.end(), [tip](const auto& view) { return view.get() == tip; })) {
        return false;
    }
    auto* controller =
        dynamic_cast<glimmerix::ui::TooltipControllerUiWidget*>(stepTip->shown->getController());
    return controller && controller->getTarget() && controller->isActive();
}

void VarnholtGameUi::hideTooltips()
{
    if (!mapScene) {
        return;
    }
    if (TileMapWidget* widget = mapScene->getMapWidget()) {
        if (widget->getMapObjectTooltipContainer()) {
            widget->getMapObjectTooltipContainer()->hideAllTooltips();
        }
    }
    if (Overlay* overlay = mapScene->getOverlay()) {
        if (overlay->getTooltipContainer()) {
            overlay->getTooltipContainer()->hideAllTooltips();
        }
    }
}

void VarnholtGameUi::addMapMarker(game::map::MapObject* object)
{
    TileMapWidget* widget = mapScene ? mapScene->getMapWidget() : nullptr;
    if (!object || !widget || !widget->getMarkerContainer()) {
        return;
    }
    auto* controller = vhui::makeWidget<game::widgets::TooltipControllerMapObjectWidget>();
    auto* marker = vhui::makeWidget<vhui::MapMarkerWidget>();
    auto* tooltip = vhui::makeWidget<glimmerix::ui::TooltipWidget>();
    if (!controller || !marker || !tooltip) {
        return;
    }
    controller->setTarget(object);
    controller->setAllowedSides(1u << game::widgets::TooltipControllerMapObjectWidget::MarkerSide);
    giveWayToPlacement(controller);
    tooltip->setContent(marker);
    tooltip->setController(controller);
    widget->getMarkerContainer()->showTooltip(tooltip);
}

void VarnholtGameUi::clearMapMarkers()
{
    TileMapWidget* widget = mapScene ? mapScene->getMapWidget() : nullptr;
    if (widget && widget->getMarkerContainer()) {
        widget->getMarkerContainer()->hideAllTooltips();
    }
}

void VarnholtGameUi::centerOn(game::map::MapObject* object, float duration)
{
    MapLayerView* layer = mapScene ? mapScene->getMapLayer() : nullptr;
    if (!object || !layer) {
        return;
    }
    layer->moveCameraToObject(object,
                              duration == DefaultMoveDuration ? layer->getDefaultMoveDuration() : duration);
}

} // namespace game::scenes::mapscene
