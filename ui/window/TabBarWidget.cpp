/*
 * Draws a window's tabs as a row of buttons and keeps track of which one is selected. Clicks, the
 * window's commands and direct calls all end in selectIndex, which restyles the old and new
 * buttons, tells the owner and moves the light. Buttons listen to their tab for modifiers, and the
 * bar listens for control mode changes to show or hide the gamepad glyphs. Animations and the
 * light depend on layout: before the first one, styles are set at once and the light waits for
 * onLayout.
 */
#include "ui/window/TabBarWidget.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"

#include <cmath>

namespace vhui::window {

using namespace glimmerix::ui;

namespace {

constexpr float NormalScale = 0.75f;
constexpr uint8_t NormalOpacity = 128;
constexpr float HoverScale = 0.85f;
constexpr uint8_t HoverOpacity = 200;
constexpr float StateTime = 0.2f;

} // namespace

// "T_QUESTS" becomes "{T_QUESTS}". "T_" alone is too short, and a text with a space or a brace,
// such as "T_A b" or "{T_A}", is returned unchanged, so braces are not added twice.
std::string displayText(const std::string& textOrId)
{
    if (textOrId.size() > 2 && textOrId.compare(0, 2, "T_") == 0 &&
        textOrId.find_first_of(" {}") == std::string::npos) {
        return "{" + textOrId + "}";
    }
    return textOrId;
}

// --- TabButtonWidget ---

TabButtonWidget::~TabButtonWidget()
{
    // The tab's data holds plain pointers to its listeners and may outlive this button, so the
    // button must leave the set here.
    tab.removeListener(this);
    if (contentNode) {
        contentNode->release();
    }
}

void TabButtonWidget::build()
{
    ButtonWidget::build();
    setFocusable(true);
    iconImage = vhui::makeWidget<ImageWidget>();
    titleText = vhui::makeWidget<TextWidget>();
    titleText->setFontStyle(vhui::TextStyles::getInstance()->getStyle(TitleTextStyle));
    // Matches the initial display mode 0. setDisplayMode returns early for an unchanged mode, so
    // the starting visibility has to be set here.
    titleText->setVisibility(Collapsed);
    column = vhui::makeWidget<LinearLayoutWidget>();
    column->setOrientation(0);
    column->setHorizontalAlignment(AlignCentre);
    column->setChildHorizontalAlignment(AlignCentre);
    column->addChild(iconImage.get());
    column->addChild(titleText.get());
    contentNode = cocos2d::Node::create();
    // Held through a plain pointer, so it needs its own reference; the destructor releases it.
    contentNode->retain();
    contentNode->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // Without the cascade, fading this node would not fade the icon and title below it.
    contentNode->setCascadeOpacityEnabled(true);
    contentNode->setCascadeColorEnabled(true);
    addChild(contentNode);
    // The column sits inside contentNode rather than directly in the button, so scale and opacity
    // act on icon and title together and leave the button's own node alone.
    attachChild(column.get(), contentNode);
    contentNode->setOpacity(NormalOpacity);
    contentNode->setScale(NormalScale);
}

cocos2d::Size TabButtonWidget::computeSize(float maxWidth, float maxHeight)
{
    const cocos2d::Size size = column->measure(maxWidth, maxHeight);
    // Rounded up to whole units, so the content is never given less than it measured: 40.2 becomes
    // 41.
    return cocos2d::Size(std::ceil(size.width), std::ceil(size.height));
}

void TabButtonWidget::onLayout(const cocos2d::Rect& rect)
{
    const cocos2d::Size size = column->getMeasuredSize();
    // The column is placed in contentNode's own space, which starts at 0,0, not at the origin of
    // rect.
    const cocos2d::Rect local(0.0f, 0.0f, rect.size.width, rect.size.height);
    cocos2d::Rect placed =
        alignHorizontallyOr(local, cocos2d::Rect(0, 0, size.width, size.height), column.get(), AlignCentre);
    placed = alignVerticallyOr(local, placed, column.get(), AlignCentre);
    column->layout(placed);
    contentNode->setContentSize(rect.size);
    // The anchor is the node's centre, so it is positioned by the middle of rect and scales around
    // that point.
    contentNode->setPosition(cocos2d::Vec2(rect.getMidX(), rect.getMidY()));
    // The marker is not placed in contentNode's space, so the origin of rect is added back: a
    // column at x 10 in a rect starting at x 200 gives 210.
    questMarker.placeOnIcon(cocos2d::Rect(rect.origin.x + placed.origin.x, rect.origin.y + placed.origin.y,
                                          placed.size.width, placed.size.height));
}

void TabButtonWidget::setDisplayMode(int mode)
{
    if (mode == displayMode) {
        return;
    }
    displayMode = mode;
    iconImage->setVisibility(mode == 0 || mode == 2 ? Visible : Collapsed);
    titleText->setVisibility(mode == 1 || mode == 2 ? Visible : Collapsed);
    invalidateLayout();
}

void TabButtonWidget::setTab(const Tab& value)
{
    // Leaves the old tab before it is replaced; afterwards there would be no handle to unregister
    // through. For an empty tab this does nothing.
    tab.removeListener(this);
    tab = value;
    tab.addListener(this);
    // Listeners hear only later changes, so the keys the tab already carries are replayed here.
    // The loop runs over a copy of the set.
    for (const std::string& key : std::set<std::string>(tab.getModifiers())) {
        onModifierAdded(key);
    }
}

void TabButtonWidget::setSelected(bool value)
{
    selected = value;
}

void TabButtonWidget::animateTo(float scale, uint8_t opacity)
{
    // Before the first layout the state is applied at once, so a tab selected while the window is
    // being set up does not appear in mid-animation.
    if ((getLayoutFlags() & NeverLaidOut) != 0) {
        contentNode->stopAllActions();
        contentNode->setOpacity(opacity);
        contentNode->setScale(scale);
        return;
    }
    // Ends a running fade or scale first, otherwise two animations would set the same values.
    contentNode->stopAllActions();
    contentNode->runAction(cocos2d::Spawn::createWithTwoActions(cocos2d::FadeTo::create(StateTime, opacity),
                                                                cocos2d::ScaleTo::create(StateTime, scale)));
}

PointerEventHandler::Result TabButtonWidget::onPointerEnter(PointerEvent& event)
{
    // A selected button keeps its full size and opacity whether the pointer comes or goes.
    if (!selected) {
        animateTo(HoverScale, HoverOpacity);
    }
    return ButtonWidget::onPointerEnter(event);
}

void TabButtonWidget::onPointerLeave(PointerEvent& event)
{
    if (!selected) {
        animateTo(NormalScale, NormalOpacity);
    }
    ButtonWidget::onPointerLeave(event);
}

void TabButtonWidget::onModifierAdded(const std::string& key)
{
    // A new layout is needed when the marker reports a change, because onLayout is what positions
    // it.
    if (questMarker.modifierAdded(this, key)) {
        invalidateLayout();
    }
}

void TabButtonWidget::onModifierRemoved(const std::string& key)
{
    questMarker.modifierRemoved(key);
}

void TabButtonWidget::onPropertyChanged(IIconProperty*, const std::string* value)
{
    iconImage->setImage(*value);
    invalidateLayout();
}

void TabButtonWidget::onPropertyChanged(ITitleProperty*, const std::string* value)
{
    titleText->setText(displayText(*value));
}

// --- TabBarWidget ---

TabBarWidget::TabBarWidget()
{
    VHControllerManager::getInstance()->addListener(this);
}

TabBarWidget::~TabBarWidget()
{
    VHControllerManager::getInstance()->removeListener(this);
    if (selectionLight) {
        selectionLight->release();
    }
}

void TabBarWidget::build()
{
    Widget::build();
    row = vhui::makeWidget<LinearLayoutWidget>();
    row->setOrientation(1);
    row->setHorizontalAlignment(AlignFill);
    row->setChildHorizontalAlignment(AlignCentre);
    row->setChildVerticalAlignment(AlignCentre);
    rightGlyph = vhui::makeWidget<ControllerDependendImageWidget>();
    rightGlyph->setImage(RightGlyphImage);
    rightGlyph->setVerticalAlignment(AlignTop);
    leftGlyph = vhui::makeWidget<ControllerDependendImageWidget>();
    leftGlyph->setImage(LeftGlyphImage);
    leftGlyph->setVerticalAlignment(AlignTop);
    auto* border = vhui::makeWidget<BorderLayoutWidget>();
    border->setLeft(leftGlyph.get());
    border->setCenter(row.get());
    border->setRight(rightGlyph.get());
    border->setMargins(5.0f, 5.0f, 5.0f, 5.0f);
    auto* frame = vhui::makeWidget<vhui::window::FrameTabWindowBorderWidget>();
    frame->setContent(border);
    auto* stack = vhui::makeWidget<StackLayoutWidget>();
    stack->addChild(frame);
    root = stack;
    attachChild(stack, this);

    selectionLight = vhui::createNinePatch(LightImage);
    if (selectionLight) {
        selectionLight->retain();
        selectionLight->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        // With a quarter turn the content height runs along the bar, so placeLight sets the
        // light's length through the height and leaves the width as it is.
        selectionLight->setRotation(90.0f);
        selectionLight->setVisible(false);
        addChild(selectionLight, 2);
    }
    // Applies the mode already in force rather than waiting for the next change.
    onControlModeChanged(VHControllerManager::getInstance()->getControlMode());
}

cocos2d::Size TabBarWidget::computeSize(float maxWidth, float maxHeight)
{
    return root->measure(maxWidth, maxHeight);
}

void TabBarWidget::onLayout(const cocos2d::Rect& rect)
{
    root->layout(rect);
    // Tabs are added after build, so the single-tab case is settled here, at layout.
    if (tabs.size() == 1) {
        setGlyphsVisible(false);
        if (selectionLight) {
            selectionLight->setVisible(false);
        }
        return;
    }
    // Places only a light that is still hidden; once it shows, selectIndex moves it.
    if (selectionLight && !selectionLight->isVisible()) {
        placeLight();
    }
}

// Gives null for an index out of range, including the -1 that stands for no selection; callers
// rely on that instead of checking first.
TabButtonWidget* TabBarWidget::getButton(int index) const
{
    return index >= 0 && size_t(index) < entries.size() ? entries[size_t(index)].second.get() : nullptr;
}

void TabBarWidget::addTab(const Tab& tab)
{
    auto* button = vhui::makeWidget<TabButtonWidget>();
    button->setHorizontalAlignment(AlignFill);
    button->setId(tab.getId() + "_button");
    button->setIcon(tab.getIcon());
    button->setTitle(tab.getTitle());
    const std::string id = tab.getId();
    // The button remembers the tab's id and looks up its position when clicked. If the selected
    // entry has that id, only the click handler runs; otherwise the tab is selected by id.
    button->setOnAction([this, id]() {
        const int index = int(entries.size());
        for (int i = 0; i < index; ++i) {
            if (i == selectedIndex && entries[size_t(i)].first.getId() == id) {
                if (onSelectedTabClicked) {
                    // A copy: the handler may add tabs.
                    const Tab tab = entries[size_t(i)].first;
                    onSelectedTabClicked(tab);
                }
                return;
            }
        }
        selectById(id);
    });
    // Takes the bar's current mode, so a tab added after showTextOnly also shows just its title.
    button->setDisplayMode(displayMode);
    button->setTab(tab);
    // Dividers are children of the row too: three tabs make five children, so a row position is
    // not a tab index.
    if (!row->getChildrenWidgets().empty()) {
        auto* divider = vhui::makeWidget<ImageWidget>();
        divider->setImage(DividerImage);
        row->addChild(divider);
    }
    row->addChild(button);
    // entries and tabs grow together and share their indices; selectedIndex is valid for both.
    entries.emplace_back(tab, button);
    tabs.push_back(tab);
}

void TabBarWidget::selectIndex(int index)
{
    // Selecting the current index again does nothing, so the handler does not run twice. -1 is
    // accepted and clears the selection.
    if (index == selectedIndex || index >= int(entries.size()) || index < -1) {
        return;
    }
    if (TabButtonWidget* old = getButton(selectedIndex)) {
        old->setSelected(false);
        old->animateTo(NormalScale, NormalOpacity);
    }
    // Set before the handler runs, so a handler that reads the selection or selects another tab
    // starts from the new state.
    selectedIndex = index;
    if (index < 0) {
        return;
    }
    TabButtonWidget* button = getButton(index);
    button->setSelected(true);
    button->animateTo(1.0f, 255);
    button->ensureVisible();
    // A copy: the handler may add tabs.
    const Tab tab = entries[size_t(index)].first;
    if (onTabSelected) {
        onTabSelected(tab);
    }
    // If the handler selected another tab, the nested call has already dealt with the light.
    // Before the first layout the button has no bounds to use, and onLayout places it.
    if ((getLayoutFlags() & NeverLaidOut) == 0 && selectedIndex == index) {
        placeLight();
    }
}

// The first tab with the id wins; an unknown id leaves the selection alone.
void TabBarWidget::selectById(const std::string& id)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first.getId() == id) {
            selectIndex(int(i));
            return;
        }
    }
}

void TabBarWidget::selectPrevious()
{
    if (entries.empty()) {
        return;
    }
    // Wraps round: with three tabs, 2 goes to 1, while 0 or no selection goes to 2.
    selectIndex(selectedIndex <= 0 ? int(entries.size()) - 1 : selectedIndex - 1);
}

void TabBarWidget::selectNext()
{
    if (entries.empty()) {
        return;
    }
    // Wraps the other way: with three tabs, 0 goes to 1, while 2 or no selection goes to 0.
    selectIndex(selectedIndex < 0 || selectedIndex + 1 >= int(entries.size()) ? 0 : selectedIndex + 1);
}

void TabBarWidget::showTextOnly()
{
    if (displayMode == 1) {
        return;
    }
    // Kept for buttons added later; the loop updates those that already exist.
    displayMode = 1;
    for (auto& entry : entries) {
        entry.second->setDisplayMode(1);
    }
}

void TabBarWidget::placeLight()
{
    TabButtonWidget* button = getButton(selectedIndex);
    if (!selectionLight || !button || tabs.size() == 1) {
        return;
    }
    // The button lies deeper in the widget tree, so its corners go through world space into the
    // bar's space, where the light lives.
    const cocos2d::Rect world = button->getWorldBounds();
    const cocos2d::Vec2 a = convertToNodeSpace(world.origin);
    const cocos2d::Vec2 b = convertToNodeSpace(
        cocos2d::Vec2(world.origin.x + world.size.width, world.origin.y + world.size.height));
    const cocos2d::Rect r(a.x, a.y, b.x - a.x, b.y - a.y);
    const cocos2d::Vec2 target(r.origin.x + r.size.width / 2.0f, r.origin.y - 3.0f);
    // The light covers 80% of the button: a button 100 wide gives a length of 80, centred 3 units
    // below its bottom edge.
    const float length = std::ceil(0.8f * r.size.width);
    const float width = selectionLight->getContentSize().width;
    if (selectionLight->isVisible()) {
        selectionLight->stopAllActions();
        // The callbacks capture the light and its width rather than the bar; the action runs on
        // that same light.
        cocos2d::Scale9Sprite* light = selectionLight;
        auto resize = [light, width](float from, float to) {
            return cocos2d::EaseSineInOut::create(
                cocos2d::ActionFloat::create(0.075f, from, to, [light, width](float v) {
                    light->setContentSize(cocos2d::Size(width, v));
                }));
        };
        // Read after the old animation was stopped, so a quick second switch continues from the
        // length reached so far.
        const float current = light->getContentSize().height;
        // The move takes 0.15 s and the two resizes 0.075 s each, so they end together. For a
        // length of 80 the light stretches to 104 on the way and settles back to 80.
        selectionLight->runAction(cocos2d::Spawn::createWithTwoActions(
            cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(0.15f, target)),
            cocos2d::Sequence::createWithTwoActions(resize(current, 1.3f * length),
                                                    resize(1.3f * length, length))));
        return;
    }
    selectionLight->setVisible(true);
    selectionLight->setPosition(target);
    selectionLight->setContentSize(cocos2d::Size(width, length));
}

void TabBarWidget::setGlyphsVisible(bool visible)
{
    for (ControllerDependendImageWidget* glyph : {leftGlyph.get(), rightGlyph.get()}) {
        // The glyphs are null until build has made them.
        if (glyph) {
            glyph->setVisibility(visible ? Visible : Hidden);
        }
    }
}

void TabBarWidget::onControlModeChanged(int mode)
{
    if (mode == VHControllerManager::ModeController) {
        // Returns a button still in its hover look to the resting look, since with a gamepad no
        // pointer need be over it.
        for (auto& entry : entries) {
            if (!entry.second->isSelected()) {
                entry.second->animateTo(NormalScale, NormalOpacity);
            }
        }
        if (tabs.size() >= 2) {
            setGlyphsVisible(true);
        }
    } else if (mode == VHControllerManager::ModeTouch || mode == VHControllerManager::ModeDesktop) {
        setGlyphsVisible(false);
    }
}

} // namespace vhui::window
