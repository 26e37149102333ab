/*
 * Turns the save groups on disk into tabs and deletes whole groups. build() takes the sorted
 * groups, matches each readable save with its scenario and gives each tab a factory that makes the
 * group's load page. Deletion has two ways in: a tab's delete action goes through
 * askDeleteGroup(), while a load page whose last save was deleted calls deleteGroup() directly. A
 * deleted folder is remembered in folderDeleted until the page is hidden, when the owning menu is
 * told.
 */
#include "ui/menus/saves/SaveGameGroupListPage.h"

#include "framework/l10n/Localization.h"
#include "game/instance/ProductServices.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "game/instance/Scenario.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "ui/framework/UiStack.h"
#include "ui/menus/QuestionAsking.h"
#include "ui/menus/saves/SaveGameEntryWidget.h"
#include "ui/menus/saves/SaveGameGroupLoadPage.h"
#include "ui/menus/saves/SaveGamesOwner.h"
#include "ui/menus/scenarios/ScenarioSelectionMenuTab.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/SimpleMessagePage.h"
#include "ui/window/WindowBaseWidget.h"

#include <algorithm>

namespace vhui {

using namespace glimmerix::ui;

namespace {

// Null when the page has no window; deleteGroup() then shows no message.
UiStack* windowStack(const window::PageContext& context)
{
    return context.window ? context.window->getStack() : nullptr;
}

bool reads(const std::shared_ptr<game::SaveGame>& save)
{
    return save && !save->isInvalid();
}

// The group's scenario: by the save's scenario id, else by its map file.
std::shared_ptr<game::Scenario> scenarioOf(const game::SaveGame& save,
                                           const std::vector<std::shared_ptr<game::Scenario>>& scenarios)
{
    // An empty id or map is never compared, so a save with neither property gets no scenario
    // instead of the first one whose own field is empty too.
    const std::string id = save.getProperties().getString("scenario_id");
    const std::string map = save.getProperties().getString("map");
    for (const std::shared_ptr<game::Scenario>& scenario : scenarios) {
        if ((!id.empty() && scenario->getId() == id) || (!map.empty() && scenario->getMap() == map)) {
            return scenario;
        }
    }
    return nullptr;
}

} // namespace

// The menu is kept as a plain pointer that this page does not own. It may be null, so it is
// checked before each call on it.
void SaveGameGroupListPage::setPageContext(const window::Tab& tab, const window::PageContext& context,
                                           SaveGamesOwner* menu)
{
    window::PageView::setPageContext(tab, context);
    owner = menu;
}

std::shared_ptr<game::SaveGame> SaveGameGroupListPage::townSave(varnholt::SaveGameGroup& group)
{
    group.createSlots();
    group.loadSlotHeaders();
    std::shared_ptr<game::SaveGame> newest;
    for (const varnholt::SaveGameSlot& slot : group.getSlots()) {
        // Only a strictly later time replaces the current pick, so of two saves with the same time
        // the earlier slot stays.
        if (reads(slot.game) && (!newest || slot.game->getTime() > newest->getTime())) {
            newest = slot.game;
        }
    }
    // Reached when no slot holds a readable save. The last save comes from the group and not from
    // the slots, so its header is read here before callers ask isInvalid(). Without a last save
    // the result is null.
    if (!newest && group.getLastSave()) {
        newest = group.getLastSave();
        newest->readHeader();
    }
    return newest;
}

std::vector<SaveGameGroupListPage::ListedGroup> SaveGameGroupListPage::sortedGroups()
{
    std::vector<ListedGroup> groups;
    for (const std::shared_ptr<varnholt::SaveGameGroup>& group : varnholt::SaveGameGroup::listAll()) {
        // A group with neither a readable save nor a last save is left out, so the save of a
        // listed group is never null.
        if (std::shared_ptr<game::SaveGame> save = townSave(*group)) {
            groups.push_back({group, std::move(save)});
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const ListedGroup& a, const ListedGroup& b) {
        const bool aGood = reads(a.save);
        const bool bGood = reads(b.save);
        if (aGood != bGood) {
            return aGood;
        }
        // Two damaged groups compare as equal, which keeps the ordering valid and leaves them in
        // listing order. For example, good saves with times 10 and 20 and a damaged one with time
        // 30 come out as 20, 10, damaged.
        return aGood && a.save->getTime() > b.save->getTime();
    });
    return groups;
}

void SaveGameGroupListPage::build()
{
    window::PageContentTabbedWidget::build();
    const std::vector<std::shared_ptr<game::Scenario>> scenarios = game::Scenario::loadAll();
    for (const ListedGroup& listed : sortedGroups()) {
        const std::shared_ptr<varnholt::SaveGameGroup>& group = listed.group;
        const std::shared_ptr<game::SaveGame>& save = listed.save;
        // The group's folder is named by its map's UUID; a damaged header has none to offer.
        const std::string id = group->getDirectory().getName();
        const bool damaged = save->isInvalid();
        // A damaged save gets no scenario, and so neither the soldiers icon nor a banner.
        const std::shared_ptr<game::Scenario> scenario = damaged ? nullptr : scenarioOf(*save, scenarios);
        const bool soldiers = scenario && scenario->isMilitary() && scenario->getMode() != "sandbox";
        const std::string title = damaged
                                      ? qvutil::Localization::getTextRef(SaveGameEntryWidget::DamagedSlotText)
                                      : save->getName();
        window::PageFactory factory = [this, group](const window::Tab& tab,
                                                    window::PageContext context) -> window::PageView* {
            class Made : public SaveGameGroupLoadPage {};
            Made* page = new (std::nothrow) Made();
            if (!page) {
                return nullptr;
            }
            // The context and group must be in place before the page builds, as its build() fills
            // the list from them at once.
            page->setup(tab, context, this, group);
            if (!page->init()) {
                // Not yet handed to the autorelease pool, so a page that failed to initialise is
                // deleted directly.
                delete page;
                return nullptr;
            }
            page->autorelease();
            page->setId(tab.getId());
            page->setTitle(tab.getTitle());
            return page;
        };
        const window::Tab tab(id, soldiers ? "info_icon_soldiers.png" : "", title,
                              scenario ? scenario->getBanner() : std::string(), std::move(factory));
        ScenarioSelectionMenuTab* button = ScenarioSelectionMenuTab::create(this, tab);
        if (!button) {
            // A button that could not be made costs only its own group the tab; the remaining
            // groups are still listed.
            continue;
        }
        // The page carries the bare folder name as its id, so the button gets a suffix: folder
        // "ab12" gives page "ab12" and button "ab12_tab". removeTab() is later called with the
        // bare name.
        button->setId(id + "_tab");
        Action remove(SaveGameEntryWidget::DeleteActionId);
        remove.setText(DeleteGroupText);
        remove.setHandler([this, group]() { askDeleteGroup(group); });
        button->addAction(remove);
        addTabButton(button, tab);
    }
    setDefaultTab(window::Tab(EmptyTabId, "", NoSavesText, SimpleMessagePage::createFactory(NoSavesText)));
}

void SaveGameGroupListPage::onPageHidden()
{
    window::PageContentTabbedWidget::onPageHidden();
    // The flag is not cleared again, so after one deletion each later hiding refreshes the entry
    // too.
    if (folderDeleted && owner) {
        owner->refreshContinueEntry();
    }
}

QuestionPopupWidget*
SaveGameGroupListPage::askDeleteGroup(const std::shared_ptr<varnholt::SaveGameGroup>& group)
{
    if (!group) {
        return nullptr;
    }
    // Looked up afresh instead of reusing the save from build(), because single saves may have
    // been added or deleted since the tab was made.
    const std::shared_ptr<game::SaveGame> save = townSave(*group);
    const std::string name = reads(save)
                                 ? save->getName()
                                 : qvutil::Localization::getTextRef(SaveGameEntryWidget::DamagedSlotText);
    const std::string question =
        qvutil::Localization::getText(DeleteGroupQuestion, "TOWNNAME", name.c_str(), nullptr);
    // The counted reference and the shared group keep both alive until the question is answered,
    // even if the page is closed meanwhile.
    RefPtr<SaveGameGroupListPage> page(this);
    const std::string id = group->getDirectory().getName();
    return askQuestion(windowStack(getPageContext()), question,
                       [page, id, group]() { page->deleteGroup(id, group); });
}

bool SaveGameGroupListPage::deleteGroup(const std::string& id,
                                        const std::shared_ptr<varnholt::SaveGameGroup>& group)
{
    if (!group) {
        return false;
    }
    const qvutil::Directory& folder = group->getDirectory();
    if (folder.exists()) {
        // The folder goes before the tab, so a failure leaves the tab in place for another try.
        if (!folder.remove()) {
            // Whatever could not be deleted stays listed.
            varnholt::VarnholtSaveGameSpaceWatcher::getInstance()->wake();
            if (UiStack* stack = windowStack(getPageContext())) {
                if (QuestionPopupWidget* message = QuestionPopupWidget::create(
                        SaveGameGroupLoadPage::DeleteFailedText, nullptr, nullptr)) {
                    showAfterAnswer(stack, message);
                }
            }
            return false;
        }
        varnholt::VarnholtSaveGameSpaceWatcher::getInstance()->wake();
        removeTab(id);
        folderDeleted = true;
    }
    if (getEntries().empty()) {
        // The question that asked may still be answering: the window goes on the next frame.
        RefPtr<window::WindowBaseWidget> window(getPageContext().window);
        varnholt::postToMainThread([window]() {
            // The window may have left its stack by the time this runs, so the stack is asked for
            // again here. The captured reference keeps the window itself alive until then.
            if (window && window->getStack()) {
                window->getStack()->remove(window.get());
            }
        });
        if (owner) {
            owner->refreshSaveEntries();
        }
    }
    return true;
}

} // namespace vhui
