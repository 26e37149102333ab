/*
 * Builds a building's header as a tree of widgets and keeps hold of the parts that change later.
 * create() stores scene, building and live flag before init() leads to build(), which resolves the
 * display class first because picture, title and stars depend on it. On a live header, update()
 * then copies the durability into its bar each frame. The setters fill the action set that
 * openActionDropdown() hands to a new list. The star methods share one vector, filled by build()
 * and indexed by level minus one.
 */
#include "ui/buildmenu/BuildingContextInfoWidget.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "ui/buildmenu/BuildingContextActionDropdownWidget.h"
#include "ui/buildmenu/BuildingKinds.h"
#include "ui/buildmenu/HeaderPicture.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/pages/PageParts.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/ProgressBarWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/window/MapSceneView.h"

#include <algorithm>
#include <new>

namespace vhui {

using namespace glimmerix::ui;

namespace {

FrameWidget* frameAround(Widget* content)
{
    auto* frame = makeWidget<FrameWidget>();
    frame->setContent(content);
    return frame;
}

} // namespace

BuildingContextInfoWidget* BuildingContextInfoWidget::create(game::scenes::mapscene::MapSceneView* scene,
                                                             game::map::Building* building, bool liveUpdate)
{
    // Scene, building and flag must be in place before init builds the header.
    class Made : public BuildingContextInfoWidget {};
    Made* widget = new (std::nothrow) Made();
    if (!widget) {
        return nullptr;
    }
    widget->scene = scene;
    widget->building = building;
    widget->liveUpdate = liveUpdate;
    if (!widget->init()) {
        // The widget is not in the autorelease pool yet, so it is deleted directly; after
        // autorelease() this would free it twice.
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

BuildingContextInfoWidget::~BuildingContextInfoWidget()
{
    unscheduleUpdate();
    for (const auto& star : stars) {
        star->stopAnimation();
    }
}

// Each half of the range moves one channel and holds the other at full. So 0.25 gives red 255 and
// green 127 (127.5 cut off by the cast), 0.75 gives red 127 and green 255, and at 0.5 both are
// 255, so the halves meet without a jump.
cocos2d::Color4B BuildingContextInfoWidget::durabilityColor(float value)
{
    const float d = std::clamp(value, 0.0f, 1.0f);
    const float red = 255.0f * (d < 0.5f ? 1.0f : 2.0f * (1.0f - d));
    const float green = 255.0f * (d < 0.5f ? 2.0f * d : 1.0f);
    return cocos2d::Color4B(static_cast<GLubyte>(red), static_cast<GLubyte>(green), 0, 255);
}

std::string BuildingContextInfoWidget::findPicture(const game::map::BuildingClass* displayClass)
{
    return displayClass ? findHeaderPicture(displayClass->getBaseId()) : std::string();
}

// Returns the finished row, while the bar comes back through the reference so that it can still be
// set once the row is in the tree. The colour is worked out from the starting progress only; later
// changes must set both, as update() does.
Widget* BuildingContextInfoWidget::makeBarRow(const std::string& icon, RefPtr<ProgressBarSmallWidget>& bar,
                                              float progress)
{
    auto* circle = makeWidget<StackLayoutWidget>();
    circle->setChildHorizontalAlignment(AlignCentre);
    circle->setChildVerticalAlignment(AlignCentre);
    circle->setHorizontalAlignment(AlignLeft);
    circle->setVerticalAlignment(AlignCentre);
    circle->addChild(vhui::pages::makeImage(CircleImage));
    circle->addChild(vhui::pages::makeImage(icon));

    bar = makeWidget<ProgressBarSmallWidget>();
    bar->setHorizontalAlignment(AlignFill);
    bar->setVerticalAlignment(AlignCentre);
    bar->setProgress(progress);
    bar->setForegroundColor(durabilityColor(progress));
    auto* barFrame = frameAround(bar.get());
    barFrame->setSize(225.0f, 0.0f);
    barFrame->setHorizontalAlignment(AlignRight);
    barFrame->setVerticalAlignment(AlignCentre);

    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignFill);
    stack->addChild(barFrame);
    stack->addChild(circle);

    auto* row = frameAround(stack);
    row->setSize(250.0f, 0.0f);
    row->setHorizontalAlignment(AlignCentre);
    row->setMargins(0.0f, 0.0f, 0.0f, 3.0f);
    row->setInnerBorder(0.0f, 16.0f, 0.0f, 0.0f);
    return row;
}

void BuildingContextInfoWidget::build()
{
    ContentWidget::build();
    if (liveUpdate) {
        scheduleUpdate();
    }
    displayClass = buildingkinds::displayClassOf(building);
    picture = findPicture(displayClass);
    setId(WidgetId);
    setHorizontalAlignment(AlignFill);

    iconImage = vhui::pages::makeImage(picture);

    // A second build must not append to the old stars, because the index in this vector stands for
    // the level.
    stars.clear();
    auto* starLine = makeWidget<LinearLayoutWidget>();
    starLine->setOrientation(LinearLayoutWidget::Horizontal);
    starLine->setGap(1.0f);
    // Each slot lays a filled star over an empty one, so the opacity of the filled star alone
    // decides which of the two is seen.
    for (int level = 1; level <= 3; ++level) {
        auto* filled = vhui::pages::makeImage(StarImage);
        filled->setVerticalAlignment(AlignCentre);
        auto* star = makeWidget<AnimatedFrameWidget>();
        star->setVerticalAlignment(AlignCentre);
        star->setContent(filled);
        // Without cascading, opacity changes would stop at the frame and not reach the image
        // inside it.
        star->setCascadeOpacityEnabled(true);
        auto* slot = makeWidget<StackLayoutWidget>();
        slot->setHorizontalAlignment(AlignLeft);
        slot->setVerticalAlignment(AlignCentre);
        slot->addChild(vhui::pages::makeImage(EmptyStarImage));
        slot->addChild(star);
        starLine->addChild(slot);
        stars.emplace_back(star);
    }
    starsRow = makeWidget<AnimatedFrameWidget>();
    starsRow->setMargins(2.0f, 0.0f, 0.0f, 5.0f);
    starsRow->setHorizontalAlignment(AlignLeft);
    starsRow->setVerticalAlignment(AlignBottom);
    starsRow->setContent(starLine);
    // Needs both displayClass and the three stars, so it cannot move further up.
    showLevelStars();

    titleText = makeWidget<TextWidget>();
    titleText->setFontStyle(TextStyles::getInstance()->getStyle(TitleTextStyle));
    titleText->setHorizontalAlignment(AlignCentre);
    titleText->setText(displayClass ? displayClass->getNameTextId() : std::string());

    // Without a building both bars start at 1, full and green. update() follows only the
    // durability bar.
    durabilityRow = makeBarRow(DecayIcon, durabilityBar, building ? building->getDurability() : 1.0f);
    constructionRow =
        makeBarRow(ConstructionIcon, constructionBar, building ? building->getConstructionProgress() : 1.0f);

    actionsButton = makeWidget<ContainerButtonWidget>();
    actionsButton->setText(ActionsButtonText);
    actionsButton->setIcon(ActionsButtonIcon);
    actionsButton->setFocusable(false);
    if (actionsButton->getButton()) {
        actionsButton->getButton()->setFocusable(false);
    }
    // The handler holds no counted reference to the header: the header owns the button, so the two
    // would keep each other alive.
    actionsButton->setOnAction([this]() { openActionDropdown(); });
    actionsButtonFrame = frameAround(actionsButton.get());
    actionsButtonFrame->setMargins(0.0f, 10.0f, 0.0f, 0.0f);

    auto* pictureStack = makeWidget<StackLayoutWidget>();
    pictureStack->addChild(iconImage.get());
    pictureStack->addChild(vhui::pages::makeImage(FadeImage));
    pictureStack->addChild(starsRow.get());
    pictureBlock = frameAround(pictureStack);
    actionsBlock = frameAround(actionsButtonFrame.get());

    // Both rows take the same place, which works because the block at the end shows at most one of
    // them.
    auto* bars = makeWidget<StackLayoutWidget>();
    bars->addChild(constructionRow.get());
    bars->addChild(durabilityRow.get());
    auto* textColumn = makeWidget<LinearLayoutWidget>();
    textColumn->setHorizontalAlignment(AlignCentre);
    textColumn->addChild(titleText.get());
    textColumn->addChild(bars);
    textBlock = frameAround(textColumn);

    auto* border = makeWidget<BorderLayoutWidget>();
    border->setHorizontalAlignment(AlignFill);
    border->setVerticalAlignment(AlignFill);
    border->setLeft(pictureBlock.get());
    border->setRight(actionsBlock.get());
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->addChild(border);
    stack->addChild(textBlock.get());
    auto* rootFrame = frameAround(stack);
    rootFrame->setMinSize(650.0f, 0.0f);
    root = rootFrame;
    setContent(rootFrame);

    // All three rows start hidden. A construction site shows only its progress, even when its
    // display class has levels. Otherwise decay and level decide separately: a level 1 class with
    // no upgrade and decay rate 0 shows no bar and no stars, while one with an upgrade shows the
    // star row with one star filled.
    constructionRow->setVisibility(Hidden);
    durabilityRow->setVisibility(Hidden);
    starsRow->setVisibility(Hidden);
    if (building && buildingkinds::isConstructionSite(building->getBuildingClass())) {
        constructionRow->setVisibility(Visible);
    } else if (displayClass) {
        if (displayClass->getDecayRate() != 0.0f) {
            durabilityRow->setVisibility(Visible);
        }
        if (displayClass->getLevel() > 1 || buildingkinds::hasUpgrade(displayClass)) {
            starsRow->setVisibility(Visible);
        }
    }
}

PointerEventHandler::Result BuildingContextInfoWidget::onClick(PointerEvent& event)
{
    UiButtonWidget* button = actionsButton ? actionsButton->getButton() : nullptr;
    if (button && button->getVisibility() == Visible && button->hitTest(event.location)) {
        button->press();
        return Taken;
    }
    return ContentWidget::onClick(event);
}

void BuildingContextInfoWidget::update(float dt)
{
    ContentWidget::update(dt);
    if (!building || !durabilityBar) {
        return;
    }
    const float durability = building->getDurability();
    if (durabilityBar->getProgress() != durability) {
        durabilityBar->setProgress(durability);
    }
    // Compared apart from the progress because the colour has coarser steps: from 0.25 to 0.2501
    // the bar moves, but red and green stay 255 and 127.
    const cocos2d::Color4B colour = durabilityColor(durability);
    if (durabilityBar->getForegroundColor() != colour) {
        durabilityBar->setForegroundColor(colour);
    }
}

// Does nothing on a header that is not live, which keeps its building pointer. On a live one the
// pointer is cleared too, so getBuilding() returns null and a second call has no effect.
void BuildingContextInfoWidget::endLiveUpdate()
{
    if (liveUpdate) {
        unscheduleUpdate();
        liveUpdate = false;
        building = nullptr;
    }
}

// Like the four setters below, this only replaces the stored callback and flag. No widget is
// touched, so it may be called before or after build().
void BuildingContextInfoWidget::setRepairAction(std::function<void()> action, bool enabled)
{
    actions.repair = std::move(action);
    actions.repairEnabled = enabled;
}

void BuildingContextInfoWidget::setDemolishAction(std::function<void()> action, bool enabled)
{
    actions.demolish = std::move(action);
    actions.demolishEnabled = enabled;
}

void BuildingContextInfoWidget::setCoverageAction(std::function<void()> action, bool enabled)
{
    actions.coverage = std::move(action);
    actions.coverageEnabled = enabled;
}

void BuildingContextInfoWidget::setWorkersAction(std::function<void()> action, bool enabled)
{
    actions.workers = std::move(action);
    actions.workersEnabled = enabled;
}

void BuildingContextInfoWidget::setBuildingsAction(std::function<void()> action, bool enabled)
{
    actions.buildings = std::move(action);
    actions.buildingsEnabled = enabled;
}

BuildingContextActionDropdownWidget* BuildingContextInfoWidget::openActionDropdown()
{
    BuildingContextActionDropdownWidget* dropdown = BuildingContextActionDropdownWidget::create(actions);
    if (!dropdown) {
        return nullptr;
    }
    dropdown->setAnchorWidget(actionsButtonFrame.get());
    // A list that is not pushed has no owner here: it is autoreleased, so a caller that wants to
    // keep it must retain it.
    if (UiStack* stack = scene ? scene->getUiStack() : nullptr) {
        stack->push(dropdown);
    }
    return dropdown;
}

// Without a display class, before the stars exist or for a level outside 1 to 3, the opacities
// stay as they are. For level 2, indexes 0 and 1 get 255 and index 2 gets 0.
void BuildingContextInfoWidget::showLevelStars()
{
    if (!displayClass || stars.size() < 3) {
        return;
    }
    const int level = displayClass->getLevel();
    if (level < 1 || level > 3) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        stars[std::size_t(i)]->setOpacity(i < level ? 255 : 0);
    }
}

bool BuildingContextInfoWidget::pulseStar(int index)
{
    if (index < 0 || index >= int(stars.size())) {
        return false;
    }
    // Rising comes first, so a star hidden at opacity 0 fades in to 255 and then swings between
    // 111 and 255, 1.6 seconds for a full swing. At level 1, index 1 thus pulses the star of the
    // next level.
    auto* up = cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(StarPulseTime, 255));
    auto* down = cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(StarPulseTime, StarPulseLow));
    // The fade runs on the frame itself, whose opacity reaches the star.
    AnimatedFrameWidget* star = stars[std::size_t(index)].get();
    // A pulse still running would change the same opacity alongside the new one.
    star->stopAllActions();
    star->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(up, down, nullptr)));
    return true;
}

void BuildingContextInfoWidget::stopStarPulses()
{
    for (const auto& star : stars) {
        star->stopAllActions();
    }
    // Stopping leaves a star at whatever opacity its fade had reached, so the level has to be
    // written again.
    showLevelStars();
}

} // namespace vhui
