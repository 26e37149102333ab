/*
 * Shows one save slot as a row with a picture on the left and texts on the right, and passes
 * selecting and deleting on to handlers given from outside. build() creates the widgets for all
 * states once; a change of slot only refills them and switches which blocks are visible. So
 * build() must run before a slot is set, as the refresh uses the widgets untested. The delete
 * button is added only when a delete action is set, and shows itself only during a touch. Handlers
 * receive the slot's save, which is null for an empty slot.
 */
#include "ui/menus/saves/SaveGameEntryWidget.h"

#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/textures/TextureCache.h"
#include "framework/l10n/Localization.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/instance/SaveGame.h"
#include "game/instance/Scenario.h"
#include "platform/device/Timestamp.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RelativeLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

#include <cstdio>

namespace vhui {

using namespace glimmerix::ui;

namespace {

constexpr int EntryNameStyle = 1;
constexpr int EntrySmallStyle = 7;
constexpr int EntryOverflowEllipsis = 2;

TextWidget* entryText(int style)
{
    auto* text = makeWidget<TextWidget>();
    text->setFontStyle(TextStyles::getInstance()->getStyle(style));
    return text;
}

// The border widths go in the order left, right, top, bottom.
FrameWidget* entryFrame(Widget* content, float left, float right, float top, float bottom)
{
    auto* frame = makeWidget<FrameWidget>();
    frame->setInnerBorder(left, right, top, bottom);
    frame->setContent(content);
    return frame;
}

ImageNinePatchWidget* ninePatch(const std::string& image)
{
    auto* patch = makeWidget<ImageNinePatchWidget>();
    patch->setImage(image);
    patch->setHorizontalAlignment(AlignFill);
    patch->setVerticalAlignment(AlignFill);
    return patch;
}

} // namespace

// Saves are compared by identity, so handing in the same object again does not refresh the row
// even if its contents have changed; a newly loaded object does. The slot is stored before the
// hook runs because the hook reads it back.
void ISaveGameSlotProperty::setSaveGameSlot(const varnholt::SaveGameSlot& value)
{
    if (value.kind == slot.kind && value.index == slot.index && value.game == slot.game) {
        return;
    }
    slot = value;
    onSaveGameSlotChanged();
}

SaveGameEntryWidget* SaveGameEntryWidget::create()
{
    return makeWidget<SaveGameEntryWidget>();
}

SaveGameEntryWidget::~SaveGameEntryWidget() = default;

// Creates the blocks for a thumbnail, the placeholder, an empty slot and a filled slot side by
// side, and keeps references to the parts that a later slot change fills or switches.
void SaveGameEntryWidget::build()
{
    setHorizontalAlignment(AlignFill);
    setFocusable(true);

    // The picture: the thumbnail over the screen background with the play time along its
    // bottom, or the placeholder disc.
    thumbnailImage = makeWidget<ImageWidget>();
    // Bounds the side length of the picture; showThumbnail bounds the file size before this widget
    // gets the file.
    thumbnailImage->setMaxFileSide(game::SaveGame::MaxThumbnailSide);
    auto* scaler = makeWidget<ScaleToFitWidget>();
    scaler->setChildHorizontalAlignment(AlignCentre);
    scaler->setChildVerticalAlignment(AlignCentre);
    scaler->setContent(thumbnailImage.get());
    scaler->setHorizontalAlignment(AlignFill);
    scaler->setVerticalAlignment(AlignFill);
    playTimeText = entryText(EntrySmallStyle);
    auto* timeStrip = makeWidget<StackLayoutWidget>();
    timeStrip->setHorizontalAlignment(AlignFill);
    timeStrip->setVerticalAlignment(AlignBottom);
    FrameWidget* fade = entryFrame(ninePatch("fade_one_side.png"), 1.0f, 1.0f, 5.0f, 5.0f);
    fade->setHorizontalAlignment(AlignRight);
    timeStrip->addChild(fade);
    timeStrip->addChild(entryFrame(playTimeText.get(), 2.0f, 0.0f, 0.0f, 0.0f));
    auto* thumbnailStack = makeWidget<StackLayoutWidget>();
    thumbnailStack->setHorizontalAlignment(AlignFill);
    thumbnailStack->setVerticalAlignment(AlignFill);
    // The order of adding is the order of drawing: background, picture, then the strip with the
    // play time on top.
    thumbnailStack->addChild(ninePatch("screen_bg.png"));
    FrameWidget* picture = entryFrame(scaler, 1.0f, 1.0f, 1.0f, 1.0f);
    picture->setHorizontalAlignment(AlignFill);
    picture->setVerticalAlignment(AlignFill);
    thumbnailStack->addChild(picture);
    thumbnailStack->addChild(timeStrip);
    thumbnailBlock = thumbnailStack;

    auto* placeholderStack = makeWidget<StackLayoutWidget>();
    placeholderStack->setHorizontalAlignment(AlignFill);
    placeholderStack->setVerticalAlignment(AlignFill);
    placeholderStack->addChild(ninePatch("group_selection_bg.png"));
    auto* disc = makeWidget<ImageWidget>();
    disc->setImage(PlaceholderImage);
    disc->setHorizontalAlignment(AlignCentre);
    disc->setVerticalAlignment(AlignCentre);
    placeholderStack->addChild(disc);
    placeholderBlock = placeholderStack;

    // Both picture blocks share one stack and so the same area, of which showPictureBlock reveals
    // one at a time.
    auto* pictureStack = makeWidget<StackLayoutWidget>();
    pictureStack->setHorizontalAlignment(AlignFill);
    pictureStack->setVerticalAlignment(AlignFill);
    pictureStack->addChild(thumbnailBlock.get());
    pictureStack->addChild(placeholderBlock.get());
    auto* left = makeWidget<FrameWidget>();
    left->setMargins(2.0f, 2.0f, 8.0f, 8.0f);
    left->setInnerBorder(5.0f, 0.0f, 0.0f, 0.0f);
    // The minimum is close to 16:9 (153 / 86 is about 1.78) and holds for the placeholder too, so
    // rows with and without a picture start from the same picture size.
    left->setMinSize(153.0f, 86.0f);
    left->setContent(pictureStack);

    // The texts: the empty-slot line, or name and icons (top left), kind (bottom left) and date
    // (bottom right).
    emptyText = entryText(EntryNameStyle);
    auto* emptyFrame = makeWidget<FrameWidget>();
    emptyFrame->setHorizontalAlignment(AlignCentre);
    emptyFrame->setVerticalAlignment(AlignCentre);
    emptyFrame->setContent(emptyText.get());
    emptyBlock = emptyFrame;

    nameText = entryText(EntryNameStyle);
    nameText->setTextOverflow(EntryOverflowEllipsis);
    scenarioIconRow = makeWidget<LinearLayoutWidget>();
    scenarioIconRow->setOrientation(LinearLayoutWidget::Horizontal);
    scenarioIconRow->setGap(4.0f);
    auto* nameColumn = makeWidget<LinearLayoutWidget>();
    nameColumn->setOrientation(LinearLayoutWidget::Vertical);
    nameColumn->addChild(nameText.get());
    nameColumn->addChild(scenarioIconRow.get());
    slotTitleText = entryText(EntrySmallStyle);
    dateText = entryText(EntrySmallStyle);
    // The texts use three corners. The top right one stays free for the button that
    // setDeleteAction adds.
    auto* info = makeWidget<RelativeLayoutWidget>();
    info->setHorizontalAlignment(AlignFill);
    info->setVerticalAlignment(AlignFill);
    info->addChild(nameColumn, AlignLeft, AlignTop);
    info->addChild(slotTitleText.get(), AlignLeft, AlignBottom);
    info->addChild(dateText.get(), AlignRight, AlignBottom);
    // Kept as a plain widget, but setDeleteAction casts it back to RelativeLayoutWidget; with
    // another layout type here the button would not be placed.
    infoBlock = info;

    auto* textStack = makeWidget<StackLayoutWidget>();
    textStack->setHorizontalAlignment(AlignFill);
    textStack->setVerticalAlignment(AlignFill);
    textStack->addChild(emptyBlock.get());
    textStack->addChild(infoBlock.get());
    FrameWidget* right = entryFrame(textStack, 0.0f, 5.0f, 8.0f, 8.0f);
    right->setHorizontalAlignment(AlignFill);
    right->setVerticalAlignment(AlignFill);

    auto* table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    table->setHGap(16.0f);
    table->addColumn(TableLayoutWidget::Column("left", 0, AlignLeft, AlignFill));
    table->addColumn(TableLayoutWidget::Column("right", 1, AlignFill, AlignFill));
    TableLayoutWidget::Row row;
    // The cells are found by the column names given above, so the two spellings must match.
    row.cells["left"] = left;
    row.cells["right"] = right;
    table->addRow(row);

    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(LinearLayoutWidget::Vertical);
    column->setChildHorizontalAlignment(AlignFill);
    column->addChild(makeWidget<DividerHorizontalSoftWidget>());
    column->addChild(table);
    column->addChild(makeWidget<DividerHorizontalSoftWidget>());
    root = column;
    attachChild(root.get(), this);
    // Until a slot is set the row shows the placeholder and the still empty info block.
    showPictureBlock(false);
    emptyBlock->setVisibility(Collapsed);
}

// Measuring and layout are handed to the root column; before build() there is none, and the size
// is zero.
cocos2d::Size SaveGameEntryWidget::computeSize(float maxWidth, float maxHeight)
{
    return root ? root->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void SaveGameEntryWidget::onLayout(const cocos2d::Rect& rect)
{
    if (root) {
        root->layout(rect);
    }
}

// Starts the button's fade-in and reports the touch as taken. onDragEnd is the counterpart that
// hides the button again.
PointerEventHandler::Result SaveGameEntryWidget::onTouchDown(PointerEvent&)
{
    // The row keeps its look while pressed; only the delete button shows itself.
    fadeDeleteButton(true);
    return Taken;
}

void SaveGameEntryWidget::onDragEnd(PointerEvent&)
{
    fadeDeleteButton(false);
}

// Showing takes DeleteFadeSeconds, hiding happens at once. A row without a delete action has no
// button, and the call then does nothing.
void SaveGameEntryWidget::fadeDeleteButton(bool in)
{
    cocos2d::Node* node = deleteButton ? deleteButton->getInnerNode() : nullptr;
    if (!node) {
        return;
    }
    // A fade still running would go on raising the opacity after it was set to 0, so it is stopped
    // first.
    node->stopAllActions();
    if (in) {
        node->runAction(cocos2d::FadeTo::create(DeleteFadeSeconds, 255));
    } else {
        node->setOpacity(0);
    }
}

// May be called again: the earlier action is taken out before the new one is added, so the row
// keeps a single select action with the latest text and handler.
void SaveGameEntryWidget::setSelectAction(const std::string& text, SaveHandler handler)
{
    selectHandler = std::move(handler);
    if (selectAction) {
        removeAction(selectAction);
    }
    selectAction = Action(SelectActionId);
    selectAction.setText(text);
    // The action calls select(), which looks up the handler when it runs, not the one current at
    // this moment.
    selectAction.setHandler([this]() { select(); });
    addAction(selectAction);
}

// Replaces the action like setSelectAction, but makes the button only on the first call. Later
// calls need no new button, since its click goes through requestDelete() and finds the current
// handler there.
void SaveGameEntryWidget::setDeleteAction(const std::string& text, SaveHandler handler)
{
    deleteHandler = std::move(handler);
    if (deleteAction) {
        removeAction(deleteAction);
    }
    deleteAction = Action(DeleteActionId);
    deleteAction.setText(text);
    deleteAction.setHandler([this]() { requestDelete(); });
    addAction(deleteAction);
    if (deleteButton) {
        return;
    }
    auto* image = makeWidget<ImageWidget>();
    image->setImage(DeleteImage);
    auto* clickable = makeWidget<ClickableWidget>();
    clickable->setContent(image);
    clickable->setOnAction([this]() {
        // The handler may take this row out of its list and so drop the last other reference to
        // it. Holding one here keeps the row alive for the fade that follows.
        RefPtr<Widget> hold(this);
        requestDelete();
        fadeDeleteButton(false);
    });
    deleteButton = makeWidget<AnimatedFrameWidget>();
    deleteButton->setContent(clickable);
    if (deleteButton->getInnerNode()) {
        // Opacity has to cascade to the children, or the image inside the frame would stay visible
        // while the frame's node is at 0.
        deleteButton->getInnerNode()->setCascadeOpacityEnabled(true);
        deleteButton->getInnerNode()->setOpacity(0);
    }
    if (auto* info = dynamic_cast<RelativeLayoutWidget*>(infoBlock.get())) {
        info->addChild(deleteButton.get(), AlignRight, AlignTop);
    }
}

void SaveGameEntryWidget::select()
{
    if (selectHandler) {
        // A copy: the handler may replace this row's handlers.
        const SaveHandler handler = selectHandler;
        // The copied pointer keeps the save alive through the handler even if the row is given
        // another slot meanwhile. For an empty slot it is null, so the handler has to cope with
        // that.
        const std::shared_ptr<game::SaveGame> save = getSaveGameSlot().game;
        handler(save);
    }
}

void SaveGameEntryWidget::requestDelete()
{
    if (deleteHandler) {
        // Copied for the same reason as in select(): deleting may change this row's handlers while
        // one of them runs.
        const SaveHandler handler = deleteHandler;
        const std::shared_ptr<game::SaveGame> save = getSaveGameSlot().game;
        handler(save);
    }
}

// Gives hours, minutes and seconds with at least two digits each: 3725 becomes "01:02:05". Hours
// are not wrapped into days, so 360000 becomes "100:00:00". Negative input counts as 0.
std::string SaveGameEntryWidget::formatPlayTime(std::int64_t seconds)
{
    if (seconds < 0) {
        seconds = 0;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>((seconds / 60) % 60), static_cast<long long>(seconds % 60));
    return text;
}

// Returns at most two icons, the soldiers before the one for the scenario's mode. Without a
// scenario there are none, whatever the properties say.
std::vector<std::string> SaveGameEntryWidget::scenarioIcons(const glimmerix::Properties& properties,
                                                            const game::Scenario* scenario)
{
    std::vector<std::string> icons;
    if (!scenario) {
        return icons;
    }
    const std::string& mode = scenario->getMode();
    // Two different modes are tested: the one in the save's properties and the scenario's own.
    // "bandits" in the properties is enough by itself, while enabled military counts only outside
    // a sandbox. Enabled military in mode "scenario" gives soldiers and scenario; in mode
    // "sandbox" it gives the sandbox icon alone, unless the properties say "bandits".
    if (properties.getString("mode") == "bandits" ||
        (properties.getString("military") == "military.enabled" && mode != "sandbox")) {
        icons.emplace_back("info_icon_soldiers.png");
    }
    if (mode == "scenario") {
        icons.emplace_back("info_icon_scenario.png");
    } else if (mode == "sandbox") {
        icons.emplace_back("info_icon_sandbox.png");
    } else if (mode == "tutorial") {
        icons.emplace_back("info_icon_tutorial.png");
    } else if (mode == "test") {
        icons.emplace_back("info_icon_fire.png");
    }
    return icons;
}

// A kind outside the three listed gives an empty title.
std::string SaveGameEntryWidget::slotTitle(int kind)
{
    switch (kind) {
    case varnholt::SaveGameSlot::Autosave:
        return qvutil::Localization::getTextRef("T_STATISTICS_MENU_SAVEGAMES_AUTOSAVE");
    case varnholt::SaveGameSlot::Quicksave:
        return qvutil::Localization::getTextRef("T_STATISTICS_MENU_SAVEGAMES_QUICKSAVE");
    case varnholt::SaveGameSlot::Save:
        return qvutil::Localization::getTextRef("T_STATISTICS_MENU_SAVEGAMES_MANUAL_SLOT");
    default:
        return std::string();
    }
}

void SaveGameEntryWidget::updateScenarioIcons(const game::SaveGame& save)
{
    // Loops over a copy, because each removal changes the row's own list of children.
    for (const RefPtr<Widget>& child : std::vector<RefPtr<Widget>>(scenarioIconRow->getChildrenWidgets())) {
        scenarioIconRow->removeChild(child.get());
    }
    const glimmerix::Properties& properties = save.getProperties();
    std::shared_ptr<game::Scenario> scenario;
    // Without the id the scenario stays null, and the icon row is left empty.
    if (properties.contains("scenario_id")) {
        scenario = game::Scenario::find(properties.getString("scenario_id"));
    }
    for (const std::string& icon : scenarioIcons(properties, scenario.get())) {
        auto* image = makeWidget<ImageWidget>();
        image->setImage(icon);
        scenarioIconRow->addChild(image);
    }
}

// Switches both blocks together, so that exactly one of them is visible after each call.
void SaveGameEntryWidget::showPictureBlock(bool thumbnail)
{
    thumbnailBlock->setVisibility(thumbnail ? Visible : Hidden);
    placeholderBlock->setVisibility(thumbnail ? Hidden : Visible);
}

// Tries to load the save's picture and tells whether there is one to show; the caller picks the
// thumbnail or the placeholder by the result.
bool SaveGameEntryWidget::showThumbnail(const game::SaveGame& save)
{
    const qvutil::FilePath path = save.getThumbnailPath();
    // The size is checked before the file is handed to the image, so an oversized one is never
    // decoded here. A file of exactly the limit still passes.
    if (!path.exists() || path.getSize() > game::SaveGame::MaxThumbnailBytes) {
        return false;
    }
    // Through an empty path, so that the same path reads the file again (a new save writes a
    // new picture under the same name); the cache then forgets the file, while the sprite keeps
    // its own reference to the texture it shows.
    if (thumbnailImage->getFile().getPath() != std::string()) {
        thumbnailImage->setFile(qvutil::FilePath());
    }
    thumbnailImage->setFile(path);
    if (cocos2d::Director* director = cocos2d::Director::getInstance()) {
        if (cocos2d::TextureCache* cache = director->getTextureCache()) {
            // The key has to be the name under which the engine cached the picture; with another
            // one the old texture would stay and be shown for a newly written file.
            cache->removeTextureForKey(qvutil::engineFileName(path));
        }
    }
    // A file that does not decode leaves the sprite without a texture.
    return thumbnailImage->getSprite() && thumbnailImage->getSprite()->getTexture();
}

// Refills the whole row for one of three states: empty, damaged or readable. Each path sets the
// visibility of every block, since the row may have shown another state before.
void SaveGameEntryWidget::onSaveGameSlotChanged()
{
    ++refreshCount;
    const varnholt::SaveGameSlot slot = getSaveGameSlot();
    const std::shared_ptr<game::SaveGame> save = slot.game;
    if (!save) {
        damaged = false;
        char number[16];
        // The index counts from 0 and the shown number from 1, so index 0 reads " #1". The buffer
        // has room for the longest int.
        std::snprintf(number, sizeof number, " #%d", slot.index + 1);
        emptyText->setText(qvutil::Localization::getTextRef(EmptySlotText) + number);
        showPictureBlock(false);
        infoBlock->setVisibility(Collapsed);
        emptyBlock->setVisibility(Visible);
        return;
    }
    damaged = save->isInvalid();
    slotTitleText->setText(slotTitle(slot.kind));
    if (damaged) {
        // Nothing of a header that did not read is shown, and no picture is trusted.
        nameText->setText(qvutil::Localization::getTextRef(DamagedSlotText));
        // The texts and icons are cleared rather than left alone, because they may still hold
        // those of an earlier slot.
        dateText->setText(std::string());
        playTimeText->setText(std::string());
        for (const RefPtr<Widget>& child :
             std::vector<RefPtr<Widget>>(scenarioIconRow->getChildrenWidgets())) {
            scenarioIconRow->removeChild(child.get());
        }
        showPictureBlock(false);
    } else {
        // Loading comes first and its result chooses the block, so a picture that is absent, too
        // large or undecodable ends with the placeholder.
        showPictureBlock(showThumbnail(*save));
        nameText->setText(save->getName());
        // The save's time is in seconds and the formatter counts in units of 100 nanoseconds,
        // hence the factor of ten million.
        dateText->setText(qvutil::formatDateTime(save->getTime() * 10000000LL));
        // A save without this property shows "00:00:00".
        playTimeText->setText(formatPlayTime(save->getProperties().get<std::int64_t>("map.realtime", 0)));
        updateScenarioIcons(*save);
    }
    infoBlock->setVisibility(Visible);
    emptyBlock->setVisibility(Collapsed);
}

} // namespace vhui
