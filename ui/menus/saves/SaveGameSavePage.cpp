/*
 * Lists rows for the manual slots of the running map and saves the game into the row the player
 * chooses. The rows come from the save group found by the map's uuid; a chosen row leads to a
 * question, and its yes to saveIntoSlot, which queues a job with the save utility. The job reports
 * back through callbacks, and a success updates just that row, so a new save moves to its place by
 * time at the next refreshList.
 */
#include "ui/menus/saves/SaveGameSavePage.h"

#include "game/instance/GameInstance.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/UiStack.h"
#include "ui/menus/QuestionAsking.h"
#include "ui/menus/saves/SaveGameEntryWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/MapSceneView.h"
#include "ui/window/WindowBaseWidget.h"

#include <algorithm>
#include <set>

namespace vhui {

using namespace glimmerix::ui;

void SaveGameSavePage::build()
{
    SaveGameBasePage::build();
    refreshList();
}

varnholt::SaveGameHost* SaveGameSavePage::getSaveHost() const
{
    if (saveHost) {
        return saveHost;
    }
    return getPageContext().scene ? getPageContext().scene->getSaveHost() : nullptr;
}

// With a group that holds slot 0 saved at time 50 and slot 2 at time 90, the rows are 2, 0, then
// the free slots 1 and 3. Without a game instance or a group, all four slots are listed as free.
void SaveGameSavePage::refreshList()
{
    if (getVisualState() != 0) {
        unfocus();
    }
    clearList();
    std::set<int> listed;
    game::GameInstance* game = getPageContext().gameInstance;
    if (const std::shared_ptr<varnholt::SaveGameGroup> group =
            game ? varnholt::SaveGameGroup::find(game->getMapUuid()) : nullptr) {
        group->createSlots();
        group->loadSlotHeaders();
        std::vector<varnholt::SaveGameSlot> slots = group->getSlots();
        // A slot without a game counts as time 0 and so falls behind the dated saves; slots of
        // equal time keep the group's order.
        std::stable_sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) {
            return (a.game ? a.game->getTime() : 0) > (b.game ? b.game->getTime() : 0);
        });
        for (const varnholt::SaveGameSlot& slot : slots) {
            // Because of the sort, the first slot met for an index is its newest, and a repeat of
            // that index is dropped.
            if (slot.kind == varnholt::SaveGameSlot::Save && listed.insert(slot.index).second) {
                addSaveEntry(slot);
            }
        }
    }
    for (int index = 0; index < ManualSlotCount; ++index) {
        if (!listed.count(index)) {
            addSaveEntry(varnholt::SaveGameSlot{varnholt::SaveGameSlot::Save, index, nullptr});
        }
    }
}

SaveGameEntryWidget* SaveGameSavePage::addSaveEntry(const varnholt::SaveGameSlot& slot)
{
    SaveGameEntryWidget* entry = addEntry(slot);
    if (!entry) {
        return nullptr;
    }
    // The index is copied because the slot is a reference, which may point into refreshList's
    // local list.
    const int index = slot.index;
    // The question follows the save handed over when the row is chosen, not the slot it was listed
    // with.
    entry->setSelectAction(SaveActionText, [this, entry, index](const std::shared_ptr<game::SaveGame>& save) {
        if (save) {
            askOverwrite(entry, index);
        } else {
            askNewSave(entry, index);
        }
    });
    return entry;
}

QuestionPopupWidget* SaveGameSavePage::askOverwrite(SaveGameEntryWidget* entry, int index)
{
    return ask(OverwriteQuestion, entry, index);
}

QuestionPopupWidget* SaveGameSavePage::askNewSave(SaveGameEntryWidget* entry, int index)
{
    return ask(NewSaveQuestion, entry, index);
}

QuestionPopupWidget* SaveGameSavePage::ask(const char* question, SaveGameEntryWidget* entry, int index)
{
    window::WindowBaseWidget* window = getPageContext().window;
    // The page and its row stay while the question is open: it covers their window.
    RefPtr<SaveGameSavePage> page(this);
    RefPtr<SaveGameEntryWidget> row(entry);
    return askQuestion(window ? window->getStack() : nullptr, question,
                       [page, row, index]() { page->saveIntoSlot(row.get(), index); });
}

void SaveGameSavePage::saveIntoSlot(SaveGameEntryWidget* entry, int index)
{
    varnholt::SaveGameHost* host = getSaveHost();
    if (!host || !entry) {
        return;
    }
    varnholt::VarnholtSaveGameUtil util(host);
    varnholt::SaveJob job;
    // The job keeps its own copies of the utility and the index, since the local ones are gone
    // when it runs.
    job.save = [util, index]() mutable { return util.saveManual(index); };
    // The job runs on a later frame, when the window may be closed: the row is held until then.
    RefPtr<SaveGameEntryWidget> row(entry);
    job.onSuccess = [row](const varnholt::SaveGameSlot& slot) { row->setSaveGameSlot(slot); };
    job.onFailure = [util]() mutable { util.showSaveFailedWarning(); };
    util.postSaveJob(std::move(job));
}

} // namespace vhui
