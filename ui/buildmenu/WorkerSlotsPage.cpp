/*
 * Lists a row for each worker slot that a building's class or its upgrades can offer, and lets the
 * player fill, change or clear it. WorkerSlotsPage::build() creates the rows; each
 * WorkerSlotWidget settles its state and its worker in its own build(). From then on a choice in
 * the job selector runs selectJob(), which assigns or releases a unit, and refreshWorker() brings
 * the portrait into line. The rows reach the building through a getter that yields null once the
 * page is gone.
 */
#include "ui/buildmenu/WorkerSlotsPage.h"

#include "audio/AudioController.h"
#include "framework/l10n/Localization.h"
#include "game/world/AssignToTask.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/Command.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/hud/notifications/UiNames.h"
#include "ui/pages/PageParts.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UnitPortraitWidget.h"
#include "ui/toolkit/controls/ToggleSelectionWidget.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace vhui {

using namespace glimmerix::ui;

namespace {

// The job the unit is about to take (its pending assignment), else its job.
game::map::UnitClass* currentJob(const game::map::Unit* unit)
{
    // No unit and a unit without a job both give null, which callers read as "no job".
    if (!unit) {
        return nullptr;
    }
    if (const game::map::AssignToTask* pending = game::map::AssignToTask::find(unit)) {
        return pending->getJob();
    }
    return unit->getJob();
}

int maxWorkerSlots(game::map::BuildingClass* buildingClass, std::set<game::map::BuildingClass*>& seen)
{
    // The set is shared by the whole walk, so classes that name each other as upgrades end the
    // recursion, and a class reached by two ways is visited once. A repeat adds 0, which does not
    // affect the maximum.
    if (!buildingClass || !seen.insert(buildingClass).second) {
        return 0;
    }
    int count = buildingClass->getMaxWorkers();
    for (game::map::BuildingClass* upgrade : buildingClass->getMemberClasses()) {
        // Takes the largest count, not the sum: a class with 2 slots whose upgrades have 4 and 3
        // gives 4.
        count = std::max(count, maxWorkerSlots(upgrade, seen));
    }
    return count;
}

Widget* centred(Widget* widget)
{
    widget->setHorizontalAlignment(AlignCentre);
    widget->setVerticalAlignment(AlignCentre);
    return widget;
}

// A selector entry: the picture with its name beneath, so that a row says what it offers, kept
// clear of the cell's edges.
Widget* namedEntry(Widget* picture, const std::string& textKey)
{
    auto* column = makeWidget<LinearLayoutWidget>();
    column->setChildHorizontalAlignment(AlignCentre);
    column->addChild(picture);
    auto* name = makeWidget<TextWidget>();
    name->setFontStyle(TextStyles::getInstance()->getStyle(WorkerSlotWidget::EntryTextStyle));
    name->setText(qvutil::Localization::getTextRef(textKey));
    column->addChild(name);
    auto* padded = makeWidget<FrameWidget>();
    const float padding = WorkerSlotWidget::EntryPadding;
    padded->setInnerBorder(padding, padding, padding / 2.0f, padding / 2.0f);
    padded->setContent(column);
    return centred(padded);
}

} // namespace

// ---- WorkerSlotsPage ----

WorkerSlotsPage::WorkerSlotsPage() : self(std::make_shared<WorkerSlotsPage*>(this)) {}

// Blanks the cell that the rows' getter looks into. A row that outlives the page then finds null
// instead of the address of a destroyed page.
WorkerSlotsPage::~WorkerSlotsPage()
{
    *self = nullptr;
}

// Counts the slots of later levels too, so that the page can show them from the start as locked
// rows.
int WorkerSlotsPage::getMaxWorkerSlots(game::map::BuildingClass* buildingClass)
{
    std::set<game::map::BuildingClass*> seen;
    return maxWorkerSlots(buildingClass, seen);
}

void WorkerSlotsPage::build()
{
    BuildingContextMenuBasePage::build();
    auto* rows = makeWidget<LinearLayoutWidget>();
    rows->setGap(5.0f);
    rows->setHorizontalAlignment(AlignFill);
    game::map::Building* building = getBuilding();
    // Without a building there are no rows, and the selector stays empty.
    const int count = building ? getMaxWorkerSlots(building->getBuildingClass()) : 0;
    std::weak_ptr<WorkerSlotsPage*> page = self;
    WorkerSlotWidget::BuildingGetter getter = [page]() -> game::map::Building* {
        std::shared_ptr<WorkerSlotsPage*> alive = page.lock();
        // Tests both the expired pointer and the blanked cell, then asks the page for its building
        // anew, so a row does not hold on to a building the page has let go.
        return alive && *alive ? (*alive)->getBuilding() : nullptr;
    };
    for (int i = 0; i < count; ++i) {
        // A row that cannot be created is left out; the others keep their slot numbers.
        if (auto* row =
                Widget::create<WorkerSlotWidget>(getPageContext(), getter, static_cast<unsigned int>(i))) {
            rows->addChild(row);
        }
    }
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setHorizontalAlignment(AlignFill);
    selector->setContent(rows);
    getContentList()->setHorizontalAlignment(AlignFill);
    getContentList()->addChild(selector);
}

// ---- WorkerSlotWidget ----

WorkerSlotWidget::WorkerSlotWidget(const window::PageContext& context, BuildingGetter building,
                                   unsigned int slotIndex)
    : context(context), buildingGetter(std::move(building)), slotIndex(slotIndex)
{
}

WorkerSlotWidget::~WorkerSlotWidget()
{
    // The handlers of the actions hold this row's address, so they are dropped before the widgets
    // they would reach.
    previousJobAction = Action();
    nextJobAction = Action();
    jobSelector = nullptr;
    portrait = nullptr;
    root = nullptr;
}

WorkerSlotWidget::SlotState WorkerSlotWidget::computeState(unsigned int slot, int slots, std::size_t workers,
                                                           int jobless)
{
    // The counts must not be negative: as an unsigned number a negative one becomes huge, and the
    // comparisons below would not hold.
    const unsigned int s = static_cast<unsigned int>(slots);
    const unsigned int n = static_cast<unsigned int>(workers);
    const unsigned int j = static_cast<unsigned int>(jobless);
    if (slot >= s) {
        return SlotState::Locked;
    }
    // The first n slots belong to the workers present, and the next j could be filled by jobless
    // townsfolk. With 3 slots, 1 worker and 1 jobless, slots 0 and 1 are selectable, slot 2 has no
    // worker and slot 3 is locked.
    return slot >= n + j ? SlotState::NoWorker : SlotState::Selectable;
}

std::string WorkerSlotWidget::jobTextKey(const game::map::UnitClass* job)
{
    // A job's own text key is used only when it has no name; otherwise the key is made from the
    // name.
    if (job && job->getName().empty() && !job->getTextKey().empty()) {
        return job->getTextKey();
    }
    std::string id = job && !job->getName().empty() ? job->getName() : "worker";
    // The name "baker" gives the prefix followed by "BAKER", and a missing job gives "WORKER". The
    // parameter is an unsigned char because std::toupper is undefined for negative values.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return JobTextPrefix + id;
}

std::string WorkerSlotWidget::jobId(const game::map::UnitClass* job, std::size_t index)
{
    if (job && !job->getName().empty()) {
        return job->getName();
    }
    // The position keeps nameless jobs apart within a selector: the one at index 2 becomes
    // "item_2".
    return "item_" + std::to_string(index);
}

// Returns the remembered unit only while the building still lists it. One that has left reads as
// null, and the slot is then treated as empty.
game::map::Unit* WorkerSlotWidget::getWorker() const
{
    game::map::Building* building = buildingGetter ? buildingGetter() : nullptr;
    if (!building || !worker) {
        return nullptr;
    }
    // A comparison of addresses only: the kept one is never followed.
    for (game::map::Unit* unit : building->getWorkers()) {
        if (unit == worker) {
            return unit;
        }
    }
    return nullptr;
}

void WorkerSlotWidget::build()
{
    setFocusable(true);
    setHorizontalAlignment(AlignFill);

    game::map::Building* building = buildingGetter ? buildingGetter() : nullptr;
    const game::map::BuildingClass* buildingClass = building ? building->getBuildingClass() : nullptr;
    const std::vector<game::map::Unit*> workers =
        building ? building->getWorkers() : std::vector<game::map::Unit*>();
    game::map::TileMap* map = building ? building->getMap() : nullptr;
    // Without a building there are 0 slots and the row is locked; without a map nobody counts as
    // jobless.
    state = computeState(slotIndex, buildingClass ? buildingClass->getMaxWorkers() : 0, workers.size(),
                         map ? map->countJoblessTownies() : 0);
    // A selectable slot may have no worker yet: with one worker present, slot 1 starts with null.
    worker = slotIndex < workers.size() ? workers[slotIndex] : nullptr;
    setId("worker_" + std::to_string(slotIndex));

    Widget* picture = nullptr;
    auto* stateFrame = makeWidget<FrameWidget>();
    stateFrame->setMinSize(0.0f, 80.0f);
    stateFrame->setSize(0.0f, 80.0f);
    // Only this state creates a portrait and a job selector. The other methods test the two for
    // null, and so leave locked and unstaffed rows alone.
    if (state == SlotState::Selectable) {
        portrait = makeWidget<UnitPortraitWidget>();
        picture = portrait.get();
        jobSelector = buildJobSelector(building);
        stateFrame->setHorizontalAlignment(AlignCentre);
        stateFrame->setVerticalAlignment(AlignFill);
        if (jobSelector) {
            stateFrame->setContent(jobSelector.get());
        }
    } else {
        const bool locked = state == SlotState::Locked;
        picture = vhui::pages::makeImage(locked ? LockedImage : NoWorkerImage);
        auto* text = makeWidget<TextWidget>();
        text->setFontStyle(TextStyles::getInstance()->getStyle(StateTextStyle));
        text->setText(locked ? LockedText : NoWorkerText);
        text->setVerticalAlignment(AlignCentre);
        centred(stateFrame);
        stateFrame->setContent(text);
    }

    auto* backgroundImage = makeWidget<ImageNinePatchWidget>();
    backgroundImage->setImage(BackgroundImage);
    backgroundImage->setHorizontalAlignment(AlignFill);
    backgroundImage->setVerticalAlignment(AlignFill);
    auto* background = makeWidget<AnimatedFrameWidget>();
    background->setHorizontalAlignment(AlignFill);
    background->setVerticalAlignment(AlignFill);
    background->setContent(backgroundImage);
    background->getInnerNode()->setCascadeOpacityEnabled(true);
    // Opacity runs to 255 in cocos2d, so 100 dims the background. The contents sit in a sibling
    // frame, not inside this one, and keep their full strength.
    background->getInnerNode()->setOpacity(100);

    auto* slotStack = makeWidget<StackLayoutWidget>();
    slotStack->setChildHorizontalAlignment(AlignCentre);
    slotStack->setChildVerticalAlignment(AlignCentre);
    slotStack->addChild(vhui::pages::makeImage(SlotImage));
    slotStack->addChild(picture);
    auto* slotFrame = makeWidget<FrameWidget>();
    slotFrame->setContent(slotStack);
    auto* leftColumn = makeWidget<LinearLayoutWidget>();
    leftColumn->setOrientation(LinearLayoutWidget::Horizontal);
    leftColumn->setChildVerticalAlignment(AlignCentre);
    leftColumn->addChild(slotFrame);

    auto* centre = makeWidget<FrameWidget>();
    centred(centre);
    centre->setContent(stateFrame);
    auto* border = makeWidget<BorderLayoutWidget>();
    border->setHorizontalAlignment(AlignFill);
    border->setLeft(leftColumn);
    border->setCenter(centre);
    auto* margins = makeWidget<FrameWidget>();
    margins->setHorizontalAlignment(AlignFill);
    margins->setMargins(10.0f, 10.0f, 3.0f, 3.0f);
    margins->setContent(border);

    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignFill);
    // The background is added first, so it lies beneath the contents.
    stack->addChild(background);
    stack->addChild(margins);

    auto* column = makeWidget<LinearLayoutWidget>();
    column->setHorizontalAlignment(AlignFill);
    auto* above = makeWidget<DividerHorizontalSoftWidget>();
    above->setHorizontalAlignment(AlignFill);
    auto* below = makeWidget<DividerHorizontalSoftWidget>();
    below->setHorizontalAlignment(AlignFill);
    column->addChild(above);
    column->addChild(stack);
    column->addChild(below);
    root = column;
    attachChild(root.get(), this);

    previousJobAction = Action(Command::CursorLLeft);
    previousJobAction.setText(JobsActionText);
    nextJobAction = Action(Command::CursorLRight);
    nextJobAction.setText(JobsActionText);
    // The row owns its actions: they end with it.
    previousJobAction.setHandler([this]() { selectPreviousJob(); });
    nextJobAction.setHandler([this]() { selectNextJob(); });
    // Rows without a selector do not offer the two commands, as there is nothing to step through.
    if (jobSelector) {
        addAction(previousJobAction);
        addAction(nextJobAction);
    }
    if (state == SlotState::Selectable) {
        // The portrait was created without a unit and gets it here, once worker is set.
        refreshWorker();
    }
}

ToggleSelectionWidget* WorkerSlotWidget::buildJobSelector(game::map::Building* building)
{
    ToggleSelectionWidget* selector = ToggleSelectionWidget::create();
    if (!selector) {
        return nullptr;
    }
    selector->setHorizontalAlignment(AlignFill);
    // The empty entry comes first and is there whatever the class offers, so index 0 stands for
    // "no worker".
    selector->addEntry(EmptyId, namedEntry(vhui::pages::makeImage(EmptyImage), NoJobText),
                       [this]() { selectJob(nullptr); });
    const game::map::BuildingClass* buildingClass = building ? building->getBuildingClass() : nullptr;
    std::string preselected = EmptyId;
    // Needs worker, which build() must therefore set before it calls this method.
    game::map::UnitClass* current = currentJob(worker);
    if (buildingClass) {
        const std::vector<game::map::UnitClass*>& jobs = buildingClass->getJobs();
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            game::map::UnitClass* job = jobs[i];
            // Jobs that do not accept this building are left out, but i still counts them, so an
            // id made from it refers to the class's full job list.
            if (!job || !job->acceptsWorkplace(building)) {
                continue;
            }
            const std::string id = jobId(job, i);
            selector->addEntry(id,
                               namedEntry(vhui::pages::makeImage(getUnitClassIconName(job)), jobTextKey(job)),
                               [this, job]() { selectJob(job); });
            // Without a match the empty entry stays marked, for instance when the worker's job is
            // not on offer here.
            if (worker && job == current) {
                preselected = id;
            }
        }
    }
    // Before the first layout: the entry is only marked, its callback does not run.
    selector->selectById(preselected);
    return selector;
}

cocos2d::Size WorkerSlotWidget::computeSize(float maxWidth, float maxHeight)
{
    // Before build() has made the root the row takes no space; afterwards the root alone decides
    // the size.
    return root ? root->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void WorkerSlotWidget::onLayout(const cocos2d::Rect& rect)
{
    if (root) {
        root->layout(rect);
    }
}

void WorkerSlotWidget::onStateChanged(int visualState)
{
    if (jobSelector) {
        // Only the focused row has an active selector; any other visual state switches it off.
        jobSelector->setActive(visualState == StateFocused);
    }
}

// Handles a choice from the selector. A job for an empty slot looks for a free unit, a job for a
// filled one reassigns its unit, and null releases the unit; null for an empty slot changes
// nothing. Without a building it returns at once.
void WorkerSlotWidget::selectJob(game::map::UnitClass* job)
{
    game::map::Building* building = buildingGetter ? buildingGetter() : nullptr;
    if (!building) {
        return;
    }
    // Looked up anew, so that a worker who has left since the last choice counts as gone and a
    // replacement is sought.
    game::map::Unit* unit = getWorker();
    if (job) {
        const game::map::BuildingClass* buildingClass = building->getBuildingClass();
        game::map::TileMap* map = building->getMap();
        if (!unit) {
            game::map::Unit* free = map ? map->findFreeWorker(job) : nullptr;
            // The room is checked again because other rows may have filled the building since this
            // one was built: with 2 workers of at most 2, nobody is assigned. The lower bound of 0
            // keeps a negative maximum from becoming huge in the cast.
            if (free && buildingClass &&
                building->getWorkers().size() <
                    static_cast<std::size_t>(std::max(0, buildingClass->getMaxWorkers()))) {
                free->assignTo(job, building);
                worker = free;
            }
        } else if (currentJob(unit) != job) {
            // currentJob() takes a pending assignment into account, so choosing the same job again
            // does not assign the unit a second time.
            unit->assignTo(job, building);
        }
    } else if (unit) {
        unit->assignTo(nullptr, nullptr);
        // Forgotten at once, so the slot reads as empty even if the building should still list the
        // unit.
        worker = nullptr;
    }
    // Reached by each choice made with a building present, also when no free unit was found or
    // nothing changed.
    audio::AudioController::getInstance().playSound(ChoiceSound);
    refreshWorker();
}

void WorkerSlotWidget::refreshWorker()
{
    if (!portrait) {
        return;
    }
    game::map::Unit* unit = getWorker();
    // The portrait is set only when the unit differs, null included, so an unchanged one is left
    // alone.
    if (portrait->getUnit() != unit) {
        portrait->setUnit(unit);
    }
}

void WorkerSlotWidget::selectPreviousJob()
{
    // Stops at the first entry instead of wrapping round to the last.
    if (jobSelector && jobSelector->getSelectedIndex() > 0) {
        jobSelector->setSelectedIndex(jobSelector->getSelectedIndex() - 1);
    }
}

void WorkerSlotWidget::selectNextJob()
{
    // Stops at the last entry: with 3 entries and index 2 selected, 2 + 1 < 3 fails and the choice
    // stays.
    if (jobSelector &&
        jobSelector->getSelectedIndex() + 1 < static_cast<int>(jobSelector->getEntries().size())) {
        jobSelector->setSelectedIndex(jobSelector->getSelectedIndex() + 1);
    }
}

} // namespace vhui
