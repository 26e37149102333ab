// One row of a save list: a save slot with the save's thumbnail (or the disc placeholder), town
// name, slot kind, date and play time and the icons of its scenario's mode, or "empty slot #n".
// A save whose header did not read shows as damaged (placeholder, no date). The owning page
// gives the row its select action ("command.action") and, optionally, a delete action
// ("menu.savegame.delete", also a button in the row's top right corner that fades in while the
// row is pressed); each hands the row's current save to the page's handler.
#pragma once

#include "framework/core/Properties.h"
#include "game/instance/SaveGameSlot.h"
#include "ui/framework/Action.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/Widget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {
class SaveGame;
class Scenario;
} // namespace game

namespace glimmerix::ui {
class AnimatedFrameWidget;
class ImageWidget;
class LinearLayoutWidget;
class StackLayoutWidget;
class TextWidget;
} // namespace glimmerix::ui

namespace vhui {

// A widget that shows one save slot. The same kind, index and save object (by address) again
// changes nothing; any other value is stored and announced.
class ISaveGameSlotProperty {
public:
    virtual ~ISaveGameSlotProperty() = default;
    void setSaveGameSlot(const varnholt::SaveGameSlot& value);
    const varnholt::SaveGameSlot& getSaveGameSlot() const { return slot; }

protected:
    virtual void onSaveGameSlotChanged() = 0;

private:
    varnholt::SaveGameSlot slot{-1, 0, nullptr};
};

class SaveGameEntryWidget : public glimmerix::ui::Widget, public ISaveGameSlotProperty {
public:
    using SaveHandler = std::function<void(const std::shared_ptr<game::SaveGame>&)>;

    static constexpr const char* SelectActionId = "command.action";
    static constexpr const char* DeleteActionId = "menu.savegame.delete";
    static constexpr const char* PlaceholderImage = "subcat_icon_options_saveload_disc.png";
    static constexpr const char* DeleteImage = "quickmenu_icon_delete.png";
    static constexpr const char* EmptySlotText = "T_STATISTICS_MENU_SAVEGAMES_EMPTY_SLOT";
    static constexpr const char* DamagedSlotText = "T_SAVEGAMES_DAMAGED_SLOT";
    static constexpr float DeleteFadeSeconds = 0.25f;

    static SaveGameEntryWidget* create();

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    Result onTouchDown(glimmerix::ui::PointerEvent& event) override;
    void onDragEnd(glimmerix::ui::PointerEvent& event) override;

    void setSelectAction(const std::string& text, SaveHandler handler);
    void setDeleteAction(const std::string& text, SaveHandler handler);
    // What choosing and deleting the row do (nothing without a handler).
    void select();
    void requestDelete();

    // "hh:mm:ss" of a play time in seconds, the hours unbounded.
    static std::string formatPlayTime(std::int64_t seconds);
    // The icons of a save's header properties for its scenario (none without one): the soldiers
    // for bandit mode or a military non-sandbox game, then the mode's icon.
    static std::vector<std::string> scenarioIcons(const glimmerix::Properties& properties,
                                                  const game::Scenario* scenario);
    // The localised title of a slot kind, empty for an unknown kind.
    static std::string slotTitle(int kind);

    bool isDamaged() const { return damaged; }
    glimmerix::ui::TextWidget* getNameText() const { return nameText.get(); }
    glimmerix::ui::TextWidget* getSlotTitleText() const { return slotTitleText.get(); }
    glimmerix::ui::TextWidget* getDateText() const { return dateText.get(); }
    glimmerix::ui::TextWidget* getPlayTimeText() const { return playTimeText.get(); }
    glimmerix::ui::TextWidget* getEmptyText() const { return emptyText.get(); }
    glimmerix::ui::ImageWidget* getThumbnailImage() const { return thumbnailImage.get(); }
    glimmerix::ui::Widget* getThumbnailBlock() const { return thumbnailBlock.get(); }
    glimmerix::ui::Widget* getPlaceholderBlock() const { return placeholderBlock.get(); }
    glimmerix::ui::Widget* getEmptyBlock() const { return emptyBlock.get(); }
    glimmerix::ui::Widget* getFilledBlock() const { return infoBlock.get(); }
    glimmerix::ui::LinearLayoutWidget* getScenarioIconRow() const { return scenarioIconRow.get(); }
    glimmerix::ui::AnimatedFrameWidget* getDeleteButton() const { return deleteButton.get(); }
    // How often the row was filled from its slot (for tests).
    int getRefreshCount() const { return refreshCount; }

protected:
    friend class glimmerix::ui::Widget;
    SaveGameEntryWidget() = default;
    ~SaveGameEntryWidget() override;

    void onSaveGameSlotChanged() override;

private:
    void updateScenarioIcons(const game::SaveGame& save);
    // Shows the thumbnail file when it exists and decodes; false shows the placeholder.
    bool showThumbnail(const game::SaveGame& save);
    void showPictureBlock(bool thumbnail);
    void fadeDeleteButton(bool in);

    glimmerix::ui::RefPtr<glimmerix::ui::Widget> root;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> infoBlock;
    glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> thumbnailImage;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> thumbnailBlock;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> placeholderBlock;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> emptyBlock;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> emptyText;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> nameText;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> slotTitleText;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> dateText;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> playTimeText;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> scenarioIconRow;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> deleteButton;
    glimmerix::ui::Action selectAction;
    glimmerix::ui::Action deleteAction;
    SaveHandler selectHandler;
    SaveHandler deleteHandler;
    bool damaged = false;
    int refreshCount = 0;
};

} // namespace vhui
