/*
 * Builds, measures and places a modal popup with a title, a text, cost widgets and answer buttons,
 * and reports which answer was given. build() has to run first, because the methods that add
 * buttons and costs put them into containers it creates. A press stores the button's id in
 * pressedButtonId, and onHidden() later passes that id to the result callback. Measuring gives the
 * buttons one common size, and layout then puts the ornament and the close button by hand on the
 * edges of the box. The one-button box at the end reuses all of this.
 */
#include "ui/toolkit/dialogs/MessageBoxWidget.h"

#include "engine/2d/Sprite.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/BackgroundWidgets.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/DecorationWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/toolkit/UiSoundPlayer.h"

#include <algorithm>
#include <cmath>

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::RefPtr;

namespace {

template <typename T> T* make()
{
    return dk::WidgetBuilder<T>().widgetPtr();
}

} // namespace

MessageBoxBaseWidget::~MessageBoxBaseWidget()
{
    if (ornament) {
        ornament->release();
    }
}

void MessageBoxBaseWidget::build()
{
    PopupDialogUiState::build();
    // An empty sprite stands in when the image gives none, so onLayout() can position the ornament
    // without a null check. The extra retain keeps this raw pointer valid until the destructor
    // releases it.
    ornament = createSprite(OrnamentImage);
    if (!ornament) {
        ornament = cocos2d::Sprite::create();
    }
    ornament->retain();
    ornament->setAnchorPoint(cocos2d::Vec2(0.5f, 1.0f));
    addChild(ornament, 1);

    const TextStyles styles = *TextStyles::getInstance();
    titleLabel = make<glimmerix::ui::TextWidget>();
    titleLabel->setFontStyle(styles.getStyle(0));
    bodyLabel = make<glimmerix::ui::TextAreaWidget>();
    bodyLabel->setFontStyle(styles.getStyle(9));

    costsColumn = make<glimmerix::ui::LinearLayoutWidget>();
    costsColumn->setOrientation(glimmerix::ui::LinearLayoutWidget::Vertical);
    costsColumn->setVerticalAlignment(glimmerix::ui::AlignCentre);
    costsColumn->setChildHorizontalAlignment(glimmerix::ui::AlignCentre);
    costsColumn->setChildVerticalAlignment(glimmerix::ui::AlignCentre);
    costsColumn->setMargins(10.0f, 10.0f, 10.0f, 0.0f);

    buttonsRow = make<glimmerix::ui::LinearLayoutWidget>();
    buttonsRow->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
    buttonsRow->setMargins(10.0f, 10.0f, 10.0f, 0.0f);

    // Only the top and bottom slots are used, so three layouts are nested to stack four parts:
    // title and text in the upper one, costs and buttons in the lower one.
    auto* lower = make<glimmerix::ui::BorderLayoutWidget>();
    lower->setTop(costsColumn.get());
    lower->setBottom(buttonsRow.get());
    auto* upper = make<glimmerix::ui::BorderLayoutWidget>();
    upper->setTop(titleLabel.get());
    upper->setBottom(bodyLabel.get());
    auto* whole = make<glimmerix::ui::BorderLayoutWidget>();
    whole->setTop(upper);
    whole->setBottom(lower);

    contentFrame = make<glimmerix::ui::FrameWidget>();
    contentFrame->setInnerBorder(10.0f, 10.0f, 10.0f, 10.0f);
    contentFrame->setContent(whole);

    auto* overlayImage = make<glimmerix::ui::ImageNinePatchWidget>();
    overlayImage->setImage(OverlayImage);
    overlayImage->setHorizontalAlignment(glimmerix::ui::AlignFill);
    overlayImage->setVerticalAlignment(glimmerix::ui::AlignFill);
    auto* overlay = make<glimmerix::ui::AnimatedFrameWidget>();
    overlay->setHorizontalAlignment(glimmerix::ui::AlignFill);
    overlay->setVerticalAlignment(glimmerix::ui::AlignFill);
    overlay->setContent(overlayImage);
    overlayFrame = overlay;

    // The content goes in last so that the overlay and the decorations lie behind it.
    auto* stack = make<glimmerix::ui::StackLayoutWidget>();
    stack->addChild(overlay);
    stack->addChild(make<window::PopupInnerDecorationsWidget>());
    stack->addChild(contentFrame.get());
    auto* stackFrame = make<glimmerix::ui::FrameWidget>();
    stackFrame->setContent(stack);
    auto* border = make<FramePopupBorderWidget>();
    border->setContent(stackFrame);
    mainFrame = make<glimmerix::ui::FrameWidget>();
    mainFrame->setContent(border);

    auto* closeImage = make<glimmerix::ui::ImageWidget>();
    closeImage->setImage(CloseImage);
    auto* closeStack = make<glimmerix::ui::StackLayoutWidget>();
    closeStack->setChildHorizontalAlignment(glimmerix::ui::AlignCentre);
    closeStack->setChildVerticalAlignment(glimmerix::ui::AlignCentre);
    closeStack->addChild(closeImage);
    auto* closeFrame = make<glimmerix::ui::FrameWidget>();
    closeFrame->setContent(closeStack);
    auto* closeButton = make<glimmerix::ui::ButtonWidget>();
    closeButton->setId("close");
    closeButton->setContent(closeFrame);
    closeButton->setOnAction([this] { close(); });
    auto* modes = make<ControlModeDependendWidget>();
    modes->setMouseKeyboardWidget(closeButton);
    closeContainer = make<glimmerix::ui::FrameWidget>();
    closeContainer->setContent(modes);

    // The close button is attached beside the main frame, not inside it, so that it can stand out
    // over the border. No layout widget covers the two together, which is why computeSize() and
    // onLayout() handle each of them.
    attachChild(mainFrame.get(), this);
    attachChild(closeContainer.get(), this);
}

void MessageBoxBaseWidget::onPropertyChanged(glimmerix::ui::ITitleProperty*, const std::string* value)
{
    if (titleLabel) {
        titleLabel->setText(*value);
    }
}

void MessageBoxBaseWidget::onPropertyChanged(glimmerix::ui::ITextProperty*, const std::string* value)
{
    if (bodyLabel) {
        bodyLabel->setText(*value);
    }
}

glimmerix::ui::ButtonWidget* MessageBoxBaseWidget::addTextButton(const std::string& id,
                                                                 const std::string& text,
                                                                 std::function<void()> handler)
{
    auto* button = make<UiButtonWidget>();
    button->setId(id);
    button->setText(text);
    button->setHorizontalAlignment(glimmerix::ui::AlignFill);
    button->setOnAction([this, id, handler = std::move(handler)] {
        // The handler may close the box and drop the last outside reference, so this one keeps the
        // box alive until the handler returns. The id is stored first so that it is already there
        // if the handler hides the box.
        RefPtr<glimmerix::ui::Widget> hold(this);
        pressedButtonId = id;
        if (handler) {
            handler();
        }
    });
    // The button has no parent until addButton() places it, and the buttons list stores raw
    // pointers, so this reference keeps it alive.
    heldButtons.emplace_back(button);
    return button;
}

// Keeps the button together with its frame, because computeSize() measures the one and sets the
// minimum size of the other. Hiding an answer means collapsing its frame, not just the button.
void MessageBoxBaseWidget::addButton(glimmerix::ui::ButtonWidget* button)
{
    auto* frame = make<glimmerix::ui::FrameWidget>();
    frame->setMinSize(200.0f, 0.0f);
    frame->setInnerBorder(10.0f, 10.0f, 0.0f, 0.0f);
    frame->setContent(button);
    buttonsRow->addChild(frame);
    buttons.emplace_back(button, frame);
}

// Four becomes 2+2 so that no widget stands alone in a row. From seven on, full rows of three come
// first and the rest follows: 7 gives 3, 3, 1 and 8 gives 3, 3, 2.
std::vector<int> MessageBoxBaseWidget::costRowSizes(int count)
{
    switch (count) {
    case 0:
        return {};
    case 1:
    case 2:
    case 3:
        return {count};
    case 4:
        return {2, 2};
    case 5:
        return {2, 3};
    case 6:
        return {3, 3};
    default:
        break;
    }
    std::vector<int> rows(size_t(count / 3), 3);
    if (count % 3 != 0) {
        rows.push_back(count % 3);
    }
    return rows;
}

// The row sizes add up to the number of widgets, so next stays within the list. Each call appends
// its own block to the costs column, so earlier costs remain.
void MessageBoxBaseWidget::addCostsRow(const std::vector<glimmerix::ui::Widget*>& costWidgets)
{
    const std::vector<int> sizes = costRowSizes(int(costWidgets.size()));
    if (sizes.empty()) {
        return;
    }
    std::vector<glimmerix::ui::LinearLayoutWidget*> rows;
    size_t next = 0;
    for (int size : sizes) {
        auto* row = make<glimmerix::ui::LinearLayoutWidget>();
        row->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
        row->setGap(10.0f);
        for (int i = 0; i < size; ++i) {
            auto* background = make<ShortLabelBackgroundWidget>();
            background->setContent(costWidgets[next++]);
            row->addChild(background);
        }
        rows.push_back(row);
    }
    if (rows.size() == 1) {
        costsColumn->addChild(rows[0]);
        return;
    }
    auto* column = make<glimmerix::ui::LinearLayoutWidget>();
    column->setOrientation(glimmerix::ui::LinearLayoutWidget::Vertical);
    // Rows of unequal length line up at their right ends, as with the 2+3 split of five costs.
    column->setChildHorizontalAlignment(glimmerix::ui::AlignRight);
    for (glimmerix::ui::LinearLayoutWidget* row : rows) {
        column->addChild(row);
    }
    costsColumn->addChild(column);
}

cocos2d::Size MessageBoxBaseWidget::computeSize(float maxWidth, float maxHeight)
{
    // The close button stands out by 0.4 of its size right of and above the box: a box centred
    // in the space given leaves that much on each side, so that a long text wraps rather than
    // pushing the button off the window.
    closeContainer->measure(maxWidth, maxHeight);
    const cocos2d::Size close = closeContainer->getMeasuredSize();
    maxWidth -= 0.8f * close.width;
    maxHeight -= 0.8f * close.height;
    mainFrame->measure(maxWidth, maxHeight);
    float width = 0.0f;
    float height = 0.0f;
    for (const auto& entry : buttons) {
        glimmerix::ui::FrameWidget* frame = entry.second;
        if (frame->getVisibility() == glimmerix::ui::Collapsed) {
            continue;
        }
        // The size the frame asks for by itself: its own minimum does not count.
        const cocos2d::Size own = entry.first->getMeasuredSize();
        const glimmerix::ui::Borders& border = frame->getInnerBorder();
        // The widest visible button sets the width for all, with 200 as the floor. With borders of
        // 10 left and right, buttons 150 and 240 wide ask for 170 and 260, so both frames get 260;
        // the first one alone would get 200.
        width = std::max({width, own.width + border.left + border.right, 200.0f});
        height = std::max(height, own.height + border.top + border.bottom);
    }
    bool changed = false;
    for (const auto& entry : buttons) {
        const cocos2d::Size& current = entry.second->getMinSize();
        if (current.width != width || current.height != height) {
            entry.second->setMinSize(width, height);
            changed = true;
        }
    }
    // The first pass used the old minimum sizes, so the frame is measured again, but only if one
    // of them changed. The size returned is that of the box alone, without the part of the close
    // button that stands out.
    if (changed) {
        mainFrame->measure(maxWidth, maxHeight);
    }
    return mainFrame->getMeasuredSize();
}

// Relies on the close button's size measured in computeSize(). For a box at x 100 with width 400
// and a close button 50 wide, the button starts at 100 + 400 - 30 = 470 and ends at 520, 20 past
// the right edge; the top edge works the same way. The ornament's anchor is its top centre, so it
// hangs from the lower edge and overlaps the box by 2.
void MessageBoxBaseWidget::onLayout(const cocos2d::Rect& rect)
{
    mainFrame->layout(rect);
    const float x = rect.origin.x;
    const float y = rect.origin.y;
    const float w = rect.size.width;
    const float h = rect.size.height;
    ornament->setPosition(cocos2d::Vec2(x + 0.5f * w, y + 2.0f));
    const cocos2d::Size close = closeContainer->getMeasuredSize();
    closeContainer->layout(cocos2d::Rect(std::round(x + w - 0.6f * close.width),
                                         std::round(y + h - 0.6f * close.height), close.width, close.height));
}

// Prefers the answer that last had the focus, and searches the whole main frame if there is none
// or it offers no entry. The close button lies outside that frame and is not searched here.
glimmerix::ui::Widget* MessageBoxBaseWidget::findEntryFocus(int direction)
{
    if (Widget* last = buttonsRow ? buttonsRow->getLastFocusedChild() : nullptr) {
        if (Widget* entry = last->findEntryFocus(direction)) {
            return entry;
        }
    }
    return mainFrame ? mainFrame->findEntryFocus(direction) : nullptr;
}

void MessageBoxBaseWidget::onShown()
{
    PopupDialogUiState::onShown();
    UiSoundPlayer::play(ShowSound);
}

void MessageBoxBaseWidget::onHidden()
{
    PopupDialogUiState::onHidden();
    if (onResult) {
        // The callback may release the box or set another callback. The reference keeps
        // pressedButtonId valid during the call, and the copy keeps the running function intact.
        RefPtr<glimmerix::ui::Widget> hold(this);
        const ResultCallback callback = onResult;
        callback(pressedButtonId);
    }
}

// --- MessageBoxWidget ---

void MessageBoxWidget::build()
{
    MessageBoxBaseWidget::build();
    getContentFrame()->setInnerBorder(60.0f, 60.0f, 40.0f, 40.0f);
    okButton = addTextButton(OkId, "T_UI_OK", [this] {
        // The action is read at the moment of the press, so one set after build() replaces the
        // default close() below. Such a handler has to close the box itself if it should go away.
        if (const glimmerix::ui::ActionHandler handler = getOnAction()) {
            handler();
        }
    });
    setOnAction([this] { close(); });
    addButton(okButton);
}

void MessageBoxWidget::setOkText(const std::string& text)
{
    // Before build() the pointer is null, the cast gives null and the call does nothing.
    if (auto* button = dynamic_cast<UiButtonWidget*>(okButton)) {
        button->setText(text);
    }
}

} // namespace vhui
