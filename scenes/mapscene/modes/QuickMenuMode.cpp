/*
 * Offers actions on one building and runs at most one of them before closing. create() ties the
 * mode to the building as its listener, and onShown() fills entryActions from the building's state
 * before placing the widget. Bound commands, clicks and the gamepad stick all go through that
 * array, and hasAction() decides whether an entry can be chosen. The building pointer is shared by
 * the entry actions and is dropped by leaveBuilding() on hide, removal or destruction, so each
 * action tests it again when it runs.
 */
#include "scenes/mapscene/modes/QuickMenuMode.h"

#include "game/drawables/BuildingEffects.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/modes/BuildingQuestions.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/RootLayer.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/VarnholtGameUi.h"
#include "ui/hud/selection/QuickMenuWidget.h"

#include <cmath>
#include <new>

namespace dk = glimmerix::ui::declarative;

namespace game::scenes::mapscene {

namespace {

// Indexed by the Entry enum, so the order must follow its values: Left 1, Right 2, Up 3, Down 4.
// Index 0 belongs to None, for which no setup method passes an icon.
constexpr const char* kIcons[5] = {"", "quickmenu_icon_workerslots_deassign.png",
                                   "quickmenu_icon_workerslots_assign.png", "quickmenu_icon_follow.png",
                                   "quickmenu_icon_repair.png"};

// The first job of the building's class that takes this workplace and has a jobless unit.
game::map::Unit* findFreeWorker(game::map::Building* building, game::map::UnitClass** job)
{
    game::map::TileMap* map = building->getMap();
    const game::map::BuildingClass* type = building->getBuildingClass();
    if (!map || !type) {
        return nullptr;
    }
    for (game::map::UnitClass* candidate : type->getJobs()) {
        if (!candidate || !candidate->acceptsWorkplace(building)) {
            continue;
        }
        // The out parameter is written only together with a returned unit; on a null result the
        // caller's job keeps the value it had.
        if (game::map::Unit* unit = map->findFreeWorker(candidate)) {
            *job = candidate;
            return unit;
        }
    }
    return nullptr;
}

} // namespace

QuickMenuMode::QuickMenuMode()
{
    // Independent: removing it leaves what was pushed above it.
    setStateFlags(glimmerix::ui::UiState::TransientFlag);
    // Registration starts before the mode is on a stack; both controller callbacks test getStack()
    // and act only once it is on one.
    vhui::VHControllerManager::getInstance()->addListener(this);
}

QuickMenuMode::~QuickMenuMode()
{
    vhui::VHControllerManager::getInstance()->removeListener(this);
    // Also covers a mode deleted in create() after init() failed, which is already registered with
    // the building but has never been hidden.
    leaveBuilding();
}

QuickMenuMode* QuickMenuMode::create(MapScene* scene, game::map::Building* building,
                                     const cocos2d::Vec2& worldPosition)
{
    auto* mode = new (std::nothrow) QuickMenuMode();
    if (!mode) {
        return nullptr;
    }
    mode->mapScene = scene;
    mode->building = building;
    mode->menuPosition = worldPosition;
    if (building) {
        building->addListener(mode);
    }
    if (!mode->init()) {
        delete mode;
        return nullptr;
    }
    mode->setId(WidgetId);
    // The caller gets an autoreleased object and must have something retain it, or it goes when
    // the pool drains.
    mode->autorelease();
    return mode;
}

// Clearing the pointer makes repeated calls harmless, and they do happen: removal from the map,
// hiding and destruction each come here.
void QuickMenuMode::leaveBuilding()
{
    if (building) {
        building->removeListener(this);
        building = nullptr;
    }
}

void QuickMenuMode::build()
{
    setHorizontalAlignment(glimmerix::ui::AlignFill);
    setVerticalAlignment(glimmerix::ui::AlignFill);
    menuWidget = dk::WidgetBuilder<QuickMenuWidget>().get();
    attachChild(menuWidget.get(), this);
}

cocos2d::Size QuickMenuMode::computeSize(float maxWidth, float maxHeight)
{
    if (menuWidget) {
        menuWidget->measure(maxWidth, maxHeight);
    }
    // The whole offered area is claimed; the widget is measured for its own layout, but its size
    // does not limit the mode.
    return cocos2d::Size(maxWidth, maxHeight);
}

void QuickMenuMode::onLayout(const cocos2d::Rect& rect)
{
    if (menuWidget) {
        menuWidget->layout(rect);
    }
}

void QuickMenuMode::onShown()
{
    // The entries must exist before the menu is shown. The conversion of the world position also
    // belongs here, since it depends on where this node sits now.
    setupEntries();
    if (menuWidget) {
        menuWidget->showAt(convertToNodeSpace(menuPosition));
    }
}

void QuickMenuMode::onHide()
{
    // The building may go before the hide transition ends.
    leaveBuilding();
    HudViewUiState::onHide();
}

void QuickMenuMode::setEntry(int entry, const char* icon, std::function<void()> action)
{
    // The stored function is what switches an entry on: hasAction() looks at nothing else.
    entryActions[entry] = std::move(action);
    if (menuWidget) {
        menuWidget->setEntry(entry, icon, true);
    }
}

void QuickMenuMode::setupEntries()
{
    for (auto& action : entryActions) {
        action = nullptr;
    }
    if (!building) {
        return;
    }
    // The four setup methods use the building without testing it, so they may run only after the
    // null check above.
    setupFollowEntry();
    setupAssignEntry();
    setupUnassignEntry();
    setupRepairEntry();
}

void QuickMenuMode::setupFollowEntry()
{
    if (building->getWorkers().empty()) {
        return;
    }
    // The building is tested again inside the action, as leaveBuilding() may have cleared it since
    // the entry was set up.
    setEntry(Up, kIcons[Up], [this] {
        VarnholtGameUi* ui = mapScene ? mapScene->getGameUi() : nullptr;
        if (ui && building) {
            ui->pushFollowMode(building);
        }
    });
}

// Needs a free slot as well as a free worker: with a maximum of 3 and 3 workers present, 3 >= 3
// leaves the entry off. The unit found here only proves that one exists and is not kept;
// assignWorker() searches again.
void QuickMenuMode::setupAssignEntry()
{
    const game::map::BuildingClass* type = building->getBuildingClass();
    game::map::UnitClass* job = nullptr;
    if (!type || static_cast<int>(building->getWorkers().size()) >= type->getMaxWorkers() ||
        !findFreeWorker(building, &job)) {
        return;
    }
    setEntry(Right, kIcons[Right], [this] { assignWorker(); });
}

void QuickMenuMode::setupUnassignEntry()
{
    const game::map::BuildingClass* type = building->getBuildingClass();
    if (building->getWorkers().empty() || !type || type->getMaxWorkers() < 1) {
        return;
    }
    setEntry(Left, kIcons[Left], [this] { unassignWorker(); });
}

void QuickMenuMode::setupRepairEntry()
{
    if (!questions::canBeRepaired(building) || building->getDurability() > questions::FullDurability) {
        return;
    }
    setEntry(Down, kIcons[Down], [this] { askRepair(); });
}

void QuickMenuMode::assignWorker()
{
    if (!building) {
        return;
    }
    game::map::UnitClass* job = nullptr;
    // The search is repeated because the unit seen during setup may have taken a job meanwhile. If
    // none is left, neither an assignment nor a bubble follows.
    if (game::map::Unit* unit = findFreeWorker(building, &job)) {
        unit->assignTo(job, building);
        util::showBubble(BubbleIcon, 1.0f, building, BubbleDuration);
    }
}

void QuickMenuMode::unassignWorker()
{
    if (!building || building->getWorkers().empty()) {
        return;
    }
    // The last worker in the list is released by giving it neither job nor workplace. back() needs
    // the empty check above.
    building->getWorkers().back()->assignTo(nullptr, nullptr);
    util::showBubble(BubbleIcon, -1.0f, building, BubbleDuration);
}

void QuickMenuMode::askRepair()
{
    if (!building) {
        return;
    }
    if (glimmerix::ui::RootLayer* root = mapScene ? mapScene->getRootLayer() : nullptr) {
        root->forgetHeldCommand();
    }
    questions::askRepair(mapScene, building, nullptr);
}

bool QuickMenuMode::hasAction(int entry) const
{
    // The range test comes first, so None, negative values and values above 4 never reach the
    // array.
    return entry >= Left && entry <= Down && static_cast<bool>(entryActions[entry]);
}

bool QuickMenuMode::runEntry(int entry)
{
    if (!hasAction(entry)) {
        return false;
    }
    // The action or close() may drop the last outside reference to the mode; this one keeps it
    // alive to the end of the method.
    glimmerix::ui::RefPtr<QuickMenuMode> hold(this);
    // A copy is run, so the callable survives even if the action leads to entryActions being
    // refilled.
    const std::function<void()> action = entryActions[entry];
    action();
    close();
    return true;
}

glimmerix::ui::Command::Result QuickMenuMode::handleCommand(const std::string& command,
                                                            glimmerix::ui::Event& event)
{
    static const std::pair<const char*, int> commands[] = {
        {"quickmenu.up", Up}, {"quickmenu.down", Down}, {"quickmenu.left", Left}, {"quickmenu.right", Right}};
    for (const auto& [name, entry] : commands) {
        if (command == name) {
            // The result is ignored on purpose of the return value: a command for a switched-off
            // entry is still consumed, and the menu stays open.
            runEntry(entry);
            return glimmerix::ui::Command::HandledNoRepeat;
        }
    }
    // The d-pad's cursor commands are refused, so that its release chooses the entry instead.
    if (command == glimmerix::ui::Command::CursorLUp || command == glimmerix::ui::Command::CursorLDown ||
        command == glimmerix::ui::Command::CursorLLeft || command == glimmerix::ui::Command::CursorLRight) {
        return glimmerix::ui::Command::Refused;
    }
    if (command == glimmerix::ui::Command::Back) {
        close();
        return glimmerix::ui::Command::HandledNoRepeat;
    }
    return HudViewUiState::handleCommand(command, event);
}

glimmerix::ui::PointerEventHandler::Result QuickMenuMode::onClick(glimmerix::ui::PointerEvent& event)
{
    glimmerix::ui::RefPtr<QuickMenuMode> hold(this);
    // The slot number is used as an Entry index, so slotAt() has to number its slots as the enum
    // does. A click beside the entries runs nothing but still closes the menu.
    const int entry = menuWidget ? menuWidget->slotAt(convertToNodeSpace(event.location)) : None;
    if (hasAction(entry)) {
        entryActions[entry]();
    }
    close();
    return Taken;
}

void QuickMenuMode::onRemovedFromMap()
{
    // The building is let go before closing, so nothing that runs during the close can reach it
    // through this mode.
    leaveBuilding();
    close();
}

void QuickMenuMode::onDemolished()
{
    onRemovedFromMap();
}

bool QuickMenuMode::isActionButton(int button) const
{
    glimmerix::ui::RootLayer* root = mapScene ? mapScene->getRootLayer() : nullptr;
    // The button is recognised by its binding to the Action command, not by a fixed number, so a
    // changed binding is followed.
    return root && questions::bindsCommand(root->getKeyBinding(button), glimmerix::ui::Command::Action);
}

void QuickMenuMode::onControllerButtonUp(int button)
{
    if (getStack() && isActionButton(button)) {
        close();
    }
}

// The turn gives o = 0.707 * (x + y) and m = 0.707 * (y - x), and the two signs name the entry.
// Stick (0, 1) gives two positive values, hence Up; (1, 0) gives o = 0.707 and m = -0.707, hence
// Right.
int QuickMenuMode::entryForStick(float x, float y)
{
    const float c = std::cos(-static_cast<float>(M_PI) / 4.0f);
    const float s = std::sin(-static_cast<float>(M_PI) / 4.0f);
    const float o = x * c - y * s;
    const float m = x * s + y * c;
    if (o > 0.0f && m > 0.0f) {
        return Up;
    }
    if (o < 0.0f && m > 0.0f) {
        return Left;
    }
    if (o > 0.0f && m < 0.0f) {
        return Right;
    }
    if (o < 0.0f && m < 0.0f) {
        return Down;
    }
    return None;
}

void QuickMenuMode::onControllerAxis(int axis, float value, float)
{
    if (!getStack()) {
        return;
    }
    // Each event carries one axis, so the other keeps its last value and the radius is computed
    // from both.
    if (axis == 1) {
        stick.x = value;
    } else if (axis == 2) {
        stick.y = value;
    } else {
        return;
    }
    const float r2 = stick.x * stick.x + stick.y * stick.y;
    // Three zones follow. With the stick at (0, 0.8) the squared radius is 0.64 and Up becomes
    // pending; at 0.6 it is 0.36, between the limits, and nothing changes; at 0.4 it is 0.16,
    // below 0.25, and the pending action runs.
    if (r2 < RestRadius2) {
        if (pendingAction) {
            glimmerix::ui::RefPtr<QuickMenuMode> hold(this);
            const std::function<void()> action = std::move(pendingAction);
            // A moved-from std::function has an unspecified state, so it is emptied explicitly.
            // Doing so before the call keeps a nested axis event from running the action twice.
            pendingAction = nullptr;
            action();
            close();
        }
        return;
    }
    if (r2 < PickRadius2) {
        return;
    }
    const int entry = entryForStick(stick.x, stick.y);
    // Between two quadrants the earlier choice stays pending and highlighted.
    if (entry == None) {
        return;
    }
    if (hasAction(entry)) {
        if (menuWidget) {
            menuWidget->highlight(entry);
        }
        pendingAction = entryActions[entry];
    } else {
        if (menuWidget) {
            menuWidget->highlight(QuickMenuWidget::None);
        }
        // Tilting towards a switched-off entry cancels the earlier choice, so letting the stick go
        // then runs nothing and leaves the menu open.
        pendingAction = nullptr;
    }
}

} // namespace game::scenes::mapscene
