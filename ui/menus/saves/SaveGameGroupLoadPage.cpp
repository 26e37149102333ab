/*
 * Lists the saves of one group and lets the player load or delete them. setup() must come before
 * build(), which fills the list and starts listening for finished saves; such an event only sets
 * refreshNeeded, and the rows are rebuilt when the page is next shown. A row's actions go through
 * askLoad() or askDelete() to loadSave() or deleteSave(). When the last save is deleted, the list
 * page, if there is one, is asked to delete the whole group.
 */
#include "ui/menus/saves/SaveGameGroupLoadPage.h"

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListeners.h"
#include "game/instance/GameInstance.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/UiState.h"
#include "ui/menus/GameStart.h"
#include "ui/menus/QuestionAsking.h"
#include "ui/menus/saves/SaveDescriptions.h"
#include "ui/menus/saves/SaveGameEntryWidget.h"
#include "ui/menus/saves/SaveGameGroupListPage.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <algorithm>

namespace vhui {

using namespace glimmerix::ui;

namespace {

// Does nothing without a stack. The message is queued behind a running answer because deleteSave()
// can itself be called from a question's answer.
void showMessage(UiStack* stack, const std::string& textKey, const std::string& detail = {})
{
    if (!stack) {
        return;
    }
    if (QuestionPopupWidget* message = QuestionPopupWidget::create(textKey, nullptr, nullptr, detail)) {
        showAfterAnswer(stack, message);
    }
}

} // namespace

SaveGameGroupLoadPage::~SaveGameGroupLoadPage()
{
    // The listener's callback holds a plain pointer to this page, so it must leave the dispatcher
    // before the page is gone. The release matches the retain in build() and happens even if the
    // director or dispatcher no longer exists.
    if (savedListener) {
        if (cocos2d::Director* director = cocos2d::Director::getInstance()) {
            if (cocos2d::EventDispatcher* dispatcher = director->getEventDispatcher()) {
                dispatcher->removeEventListener(savedListener);
            }
        }
        savedListener->release();
        savedListener = nullptr;
    }
}

// The list page is not owned and is null for the page opened from a running game.
void SaveGameGroupLoadPage::setup(const window::Tab& tab, const window::PageContext& context,
                                  SaveGameGroupListPage* listOwner,
                                  std::shared_ptr<varnholt::SaveGameGroup> saves)
{
    setPageContext(tab, context);
    owner = listOwner;
    group = std::move(saves);
}

void SaveGameGroupLoadPage::build()
{
    SaveGameBasePage::build();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    // Checking for an existing listener keeps a second build from registering another one, of
    // which the destructor would remove only the last.
    if (dispatcher && !savedListener) {
        savedListener =
            cocos2d::EventListenerCustom::create(varnholt::VarnholtSaveGameUtil::GameSavedEvent,
                                                 [this](cocos2d::EventCustom*) { refreshNeeded = true; });
        if (savedListener) {
            // create() returns an autoreleased object; the page takes its own reference so that
            // the pointer is still valid in the destructor.
            savedListener->retain();
            dispatcher->addEventListenerWithFixedPriority(savedListener, GameSavedListenerPriority);
        }
    }
    refreshList();
}

void SaveGameGroupLoadPage::onPageShown()
{
    SaveGameBasePage::onPageShown();
    if (refreshNeeded) {
        refreshList();
    }
}

void SaveGameGroupLoadPage::refreshList()
{
    if (group) {
        group->createSlots();
        group->loadSlotHeaders();
        // A copy, so that sorting for display leaves the group's own slot order alone.
        std::vector<varnholt::SaveGameSlot> slots = group->getSlots();
        // Newest first; a damaged save (no time to trust) last.
        std::stable_sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) {
            // A slot without a save counts like a damaged one. Two such slots compare as equal, so
            // getTime() is called only when both saves are good.
            const bool aGood = a.game && !a.game->isInvalid();
            const bool bGood = b.game && !b.game->isInvalid();
            if (aGood != bGood) {
                return aGood;
            }
            return aGood && a.game->getTime() > b.game->getTime();
        });
        clearList();
        for (const varnholt::SaveGameSlot& slot : slots) {
            SaveGameEntryWidget* entry = addEntry(slot);
            if (!entry) {
                continue;
            }
            // Both handlers capture plain pointers: a counted reference to the row, stored inside
            // that row, would keep it alive for good. askDelete() takes counted references once a
            // question is open.
            entry->setSelectAction(LoadActionText,
                                   [this](const std::shared_ptr<game::SaveGame>& save) { askLoad(save); });
            entry->setDeleteAction(
                DeleteActionText,
                [this, entry](const std::shared_ptr<game::SaveGame>& save) { askDelete(entry, save); });
        }
    } else {
        // No group was given, as when a running game has no saves yet, so a centred text takes the
        // place of the list.
        auto* text = makeWidget<TextWidget>();
        text->setId(NoSavesId);
        text->setFontStyle(TextStyles::getInstance()->getStyle(9));
        text->setHorizontalAlignment(AlignCentre);
        text->setVerticalAlignment(AlignCentre);
        text->setText("{" + std::string(NoSavesText) + "}");
        getContentBody()->setContent(text);
    }
    refreshNeeded = false;
}

UiStack* SaveGameGroupLoadPage::questionStack()
{
    if (window::WindowBaseWidget* window = getPageContext().window) {
        if (window->getStack()) {
            return window->getStack();
        }
    }
    // Without a window that has a stack, the nearest enclosing UiState supplies it, starting with
    // this widget itself. Null when there is none.
    for (Widget* widget = this; widget; widget = widget->getParentWidget()) {
        if (auto* state = dynamic_cast<UiState*>(widget)) {
            return state->getStack();
        }
    }
    return nullptr;
}

// Returns the question only if one was asked. Null can also mean that the failure message was
// shown or that loading was started straight away.
QuestionPopupWidget* SaveGameGroupLoadPage::askLoad(const std::shared_ptr<game::SaveGame>& save)
{
    if (!save) {
        return nullptr;
    }
    if (save->isInvalid()) {
        // A damaged save is never started: why is all it offers.
        showMessage(questionStack(), window::FailedLoadingText,
                    SaveDescriptions::failureDetail(*save, save->getInvalidReason()));
        return nullptr;
    }
    const window::PageContext& context = getPageContext();
    if (!context.gameInstance && !context.scene) {
        // From the main menu no progress is lost.
        loadSave(save);
        return nullptr;
    }
    // Keeps the page alive until the question is answered.
    RefPtr<SaveGameGroupLoadPage> page(this);
    return askQuestion(questionStack(), LoadQuestion, [page, save]() { page->loadSave(save); });
}

bool SaveGameGroupLoadPage::loadSave(const std::shared_ptr<game::SaveGame>& save)
{
    if (gameStarting) {
        // A second press before the scene changes would read the save again.
        return false;
    }
    // The flag takes the result, so a start that fails leaves it clear and the player can try
    // again.
    gameStarting = window::startLoadingScene(window::loadSave(save), questionStack());
    return gameStarting;
}

QuestionPopupWidget* SaveGameGroupLoadPage::askDelete(SaveGameEntryWidget* entry,
                                                      const std::shared_ptr<game::SaveGame>& save)
{
    if (!save) {
        return nullptr;
    }
    RefPtr<SaveGameGroupLoadPage> page(this);
    // The list may be rebuilt while the question is open, so the row is held as well and the
    // pointer passed on stays valid.
    RefPtr<SaveGameEntryWidget> row(entry);
    return askQuestion(questionStack(), DeleteQuestion,
                       [page, row, save]() { page->deleteSave(row.get(), save); });
}

bool SaveGameGroupLoadPage::deleteSave(SaveGameEntryWidget* entry,
                                       const std::shared_ptr<game::SaveGame>& save)
{
    if (!group || !save) {
        return false;
    }
    const std::string id = group->getDirectory().getName();
    // A save that could not be removed keeps its row.
    if (!group->remove(save)) {
        showMessage(questionStack(), DeleteFailedText);
        return false;
    }
    // Deleting the group below can drop this page's tab, so the page holds itself until the method
    // returns.
    RefPtr<SaveGameGroupLoadPage> hold(this);
    removeEntry(entry);
    if (group->getSlots().empty() && owner) {
        // deleteGroup() takes the group by reference. A local copy is passed because the member
        // could vanish with the page during the call.
        const std::shared_ptr<varnholt::SaveGameGroup> emptied = group;
        owner->deleteGroup(id, emptied);
    }
    return true;
}

// Finds the group by the running game's map. With no game, or no group for its map, the page shows
// the "no saves" text. As there is no list page, deleting the last save here leaves the group's
// folder alone.
void SaveGameGroupLoadPageFromIngame::setup(const window::Tab& tab, const window::PageContext& context)
{
    game::GameInstance* game = context.gameInstance;
    SaveGameGroupLoadPage::setup(tab, context, nullptr,
                                 game ? varnholt::SaveGameGroup::find(game->getMapUuid()) : nullptr);
}

} // namespace vhui
