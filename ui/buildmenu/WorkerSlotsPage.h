// The "workers" tab of a building's context menu: one row per worker slot, as many as the largest
// slot count of the class and its upgrade levels. A row shows the slot's worker as a portrait and a
// job selector through which the player puts a jobless townsperson into the slot with a job,
// changes the worker's job or sends the worker away; slots the current level lacks, and slots no
// townsperson is free for, show why instead.
//
// A row keeps no pointer it would dereference later: each choice asks the page for its building
// (nothing happens once the building has gone) and finds the row's worker again in the building's
// worker list, so a townsman who died or left while the menu was open is never assigned.
#pragma once

#include "ui/buildmenu/BuildingContextMenuBasePage.h"
#include "ui/framework/Action.h"
#include "ui/framework/RefPtr.h"
#include "ui/window/PageContext.h"

#include <functional>
#include <memory>
#include <string>

namespace game::map {
class Building;
class BuildingClass;
class Unit;
class UnitClass;
} // namespace game::map

namespace vhui {

class ToggleSelectionWidget;
class UnitPortraitWidget;

class WorkerSlotsPage : public BuildingContextMenuBasePage {
public:
    void build() override;

    // The largest worker-slot count among the class and, recursively, its upgrade classes.
    static int getMaxWorkerSlots(game::map::BuildingClass* buildingClass);

protected:
    friend class glimmerix::ui::Widget;
    WorkerSlotsPage();
    ~WorkerSlotsPage() override;

private:
    // Reset by the destructor: rows that outlive the page find no building then.
    std::shared_ptr<WorkerSlotsPage*> self;
};

class WorkerSlotWidget : public glimmerix::ui::Widget {
public:
    enum class SlotState { Locked, NoWorker, Selectable };

    static constexpr const char* LockedImage = "context_upgrade.png";
    static constexpr const char* LockedText = "T_CONTEXT_MENU_WORKERS_UPRGADE_TO_UNLOCK";
    static constexpr const char* NoWorkerImage = "context_na.png";
    static constexpr const char* NoWorkerText = "T_CONTEXT_MENU_WORKERS_NOWORKER";
    static constexpr const char* EmptyImage = "context_none.png";
    static constexpr const char* EmptyId = "empty";
    static constexpr const char* BackgroundImage = "context_menu_workerslot_bg.png";
    static constexpr const char* SlotImage = "context_workerslot.png";
    static constexpr const char* JobsActionText = "T_MENU_ACTIONS_JOBS";
    static constexpr const char* ChoiceSound = "sfx_ui_switch_tabs_1";
    static constexpr int StateTextStyle = 9;
    // The words under each entry of the job selector: the job's name, or that the slot has none.
    static constexpr const char* NoJobText = "T_CONTEXT_MENU_WORKERS_JOB_NONE";
    static constexpr int EntryTextStyle = 6;
    // Room around an entry's picture and name inside its cell, so that neither the cell's frame
    // nor the highlight drawn over the chosen cell crosses the name.
    static constexpr float EntryPadding = 8.0f;
    static constexpr const char* JobTextPrefix = "T_CONTEXT_MENU_WORKERS_JOB_";

    using BuildingGetter = std::function<game::map::Building*()>;

    // The slot's state for slot index W, S slots of the current level, N workers and J jobless
    // townsfolk, compared unsigned.
    static SlotState computeState(unsigned int slot, int slots, std::size_t workers, int jobless);
    // The selector id of the job at that position of the class's job list.
    static std::string jobId(const game::map::UnitClass* job, std::size_t index);
    // The text key of a job's name: the prefix and the job's id in capitals; for a job without an
    // id the key its class names, else the prefix and "WORKER".
    static std::string jobTextKey(const game::map::UnitClass* job);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onStateChanged(int state) override;

    // The selector's entry callback: a job, or null for "empty".
    void selectJob(game::map::UnitClass* job);
    void selectPreviousJob();
    void selectNextJob();
    // Shows the slot's worker in the portrait.
    void refreshWorker();

    // The unit in this slot now: the row's worker while it is still among the building's workers.
    game::map::Unit* getWorker() const;
    SlotState getSlotState() const { return state; }
    unsigned int getSlotIndex() const { return slotIndex; }
    ToggleSelectionWidget* getJobSelector() const { return jobSelector.get(); }
    UnitPortraitWidget* getPortrait() const { return portrait.get(); }
    glimmerix::ui::Widget* getRoot() const { return root.get(); }

protected:
    friend class glimmerix::ui::Widget;
    WorkerSlotWidget(const window::PageContext& context, BuildingGetter building, unsigned int slotIndex);
    ~WorkerSlotWidget() override;

private:
    ToggleSelectionWidget* buildJobSelector(game::map::Building* building);

    window::PageContext context;
    BuildingGetter buildingGetter;
    unsigned int slotIndex = 0;
    SlotState state = SlotState::Locked;
    // Only compared with the building's worker list, never followed on its own.
    const game::map::Unit* worker = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> root;
    glimmerix::ui::RefPtr<UnitPortraitWidget> portrait;
    glimmerix::ui::RefPtr<ToggleSelectionWidget> jobSelector;
    glimmerix::ui::Action previousJobAction;
    glimmerix::ui::Action nextJobAction;
};

} // namespace vhui
