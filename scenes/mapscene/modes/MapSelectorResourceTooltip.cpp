/*
 * Shows how much of a resource the complex under the map cursor holds, and lights that complex up
 * on the map. A target passes from setTarget through setResourceAndObjects to showResource, which
 * registers the matching stocks, and refresh then either hides the tooltip or starts its delay.
 * The per-frame update turns a finished delay into a fade-in. Stock changes arrive through
 * sumStocks and onAmountChanged, which write the text and the bar. The flag hasStock ties these
 * paths together: while it is false, amounts are stored but not written, and refresh hides the
 * widget.
 */
#include "scenes/mapscene/modes/MapSelectorResourceTooltip.h"

#include "engine/2d/LayerColor.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "framework/format/NumberFormatter.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/framework/WidgetNode.h"
#include "ui/toolkit/BackgroundWidgets.h"
#include "ui/toolkit/ProgressBarWidget.h"
#include "ui/toolkit/TextStyles.h"

#include <algorithm>
#include <cmath>

namespace dk = glimmerix::ui::declarative;

namespace game::scenes::mapscene {

namespace {

constexpr std::uint32_t kOutputSlot = 0x2;
constexpr std::uint32_t kShownSlot = 0x10;
constexpr int kAmountStyle = 9;

} // namespace

// The result is autoreleased, so a caller has to add it to a parent or retain it to keep it.
MapSelectorResourceTooltip* MapSelectorResourceTooltip::create(TileMapLayer* layer)
{
    auto* tooltip = new MapSelectorResourceTooltip();
    if (!tooltip->init(layer)) {
        delete tooltip;
        return nullptr;
    }
    tooltip->autorelease();
    return tooltip;
}

MapSelectorResourceTooltip::~MapSelectorResourceTooltip()
{
    // The widget node is released last because clearing the target can reach hide(), which runs an
    // action on it. After a failed init there is neither a resource nor an object, so
    // setTarget(nullptr) returns before it touches the widgets that were never built.
    setTarget(nullptr);
    attachToMap(nullptr);
    setStock(nullptr);
    if (widgetNode) {
        widgetNode->release();
    }
}

bool MapSelectorResourceTooltip::init(TileMapLayer* layer)
{
    if (!cocos2d::Node::init()) {
        return false;
    }
    tileMapLayer = layer;
    dk::WidgetBuilder<glimmerix::ui::ImageWidget> icon;
    iconImage = icon.widgetPtr();
    dk::WidgetBuilder<glimmerix::ui::TextWidget> text;
    amountText = text.widgetPtr();
    if (const vhui::TextStyles* styles = vhui::TextStyles::getInstance()) {
        amountText->setFontStyle(styles->getStyle(kAmountStyle));
    }
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> textFrame(
        dk::horizontalAlignment = glimmerix::ui::AlignRight,
        dk::verticalAlignment = glimmerix::ui::AlignCentre,
        dk::margins = glimmerix::ui::Borders{10, 40, 0, 0}, dk::content = amountText.get());
    dk::WidgetBuilder<vhui::UiBarBackgroundWidget> bar(dk::content = textFrame.widgetPtr());
    textBar = bar.widgetPtr();
    dk::WidgetBuilder<vhui::ProgressBarSmallWidget> progress(dk::horizontalAlignment = 1);
    progressBar = progress.widgetPtr();
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> progressFrame(
        dk::size = cocos2d::Size(60.0f, 0.0f), dk::horizontalAlignment = 1,
        dk::margins = glimmerix::ui::Borders{0, 20, 0, 0}, dk::content = progressBar.get());
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> barFrame(dk::content = textBar.get());
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> iconFrame(
        dk::horizontalAlignment = glimmerix::ui::AlignRight, dk::content = iconImage.get());
    dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget> stack(dk::childVerticalAlignment = 3);
    // Both the progress bar and the text bar are in the stack from the start; showResource later
    // sets their visibility to opposite values instead of rebuilding the layout.
    stack.widgetPtr()->addChild(progressFrame.widgetPtr());
    stack.widgetPtr()->addChild(barFrame.widgetPtr());
    stack.widgetPtr()->addChild(iconFrame.widgetPtr());
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> root(dk::content = stack.widgetPtr());
    widgetNode = glimmerix::ui::WidgetNode::create();
    // This extra reference is held beside the parent's own and is given back in the destructor.
    widgetNode->retain();
    widgetNode->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // With cascading on, one fade of the node takes its children along; opacity 0 matches the
    // initial state Hidden, from which the first FadeIn starts.
    widgetNode->setCascadeOpacityEnabled(true);
    widgetNode->setOpacity(0);
    widgetNode->setWidget(root.widgetPtr());
    addChild(widgetNode);
    scheduleUpdate();
    return true;
}

const game::eco::Resource* MapSelectorResourceTooltip::displayedResource(const game::map::Building* building)
{
    // A null building or one without a class yields no resource, so setTarget(nullptr) can pass
    // through here.
    const game::map::BuildingClass* buildingClass = building ? building->getBuildingClass() : nullptr;
    if (!buildingClass || (buildingClass->getFlags() & ResourceHolderClassFlag) == 0) {
        return nullptr;
    }
    for (const game::map::ResourceSlot* slot : building->getResourceSlots()) {
        const game::map::ResourceSlotInfo* definition = slot->getDefinition();
        if (!definition) {
            continue;
        }
        // The first slot that qualifies wins. An output slot at amount 0 is passed over, so a
        // later slot with something in stock can supply the resource instead.
        const bool output =
            definition->hasFlag(kOutputSlot) && slot->getStock() && slot->getStock()->getAmount() > 0.0f;
        if (definition->hasFlag(kShownSlot) || output) {
            // A slot without a stock still names its resource through the definition, but it adds
            // no stock in showResource and so cannot make the tooltip appear by itself.
            return slot->getStock() ? slot->getStock()->getResource() : definition->resource;
        }
    }
    return nullptr;
}

void MapSelectorResourceTooltip::setEnabled(bool value)
{
    enabled = value;
    refresh();
}

void MapSelectorResourceTooltip::attachToMap(game::map::TileMap* map)
{
    // Attaching the same map again must do nothing, or this listener would be registered twice.
    if (map == watchedMap) {
        return;
    }
    if (watchedMap) {
        watchedMap->removeListener(this);
    }
    watchedMap = map;
    if (watchedMap) {
        watchedMap->addListener(this);
    }
}

void MapSelectorResourceTooltip::setTarget(game::map::Building* building)
{
    target = building;
    const game::eco::Resource* shown = displayedResource(building);
    // The complex on display already covers its other buildings, so moving the cursor within it
    // changes only the target: the stocks stay registered, and neither the show delay nor the
    // highlight starts over.
    if (shown && std::find(objects.begin(), objects.end(), building) != objects.end()) {
        return;
    }
    complex.clear();
    if (shown) {
        building->collectComplex(complex);
    }
    setResourceAndObjects(shown, complex);
}

void MapSelectorResourceTooltip::setResourceAndObjects(const game::eco::Resource* shown,
                                                       const std::vector<game::map::Building*>& list)
{
    // Passing from one building without a resource to another gives an empty list and a null
    // resource both times, and ends here without touching the widgets.
    if (list == objects && shown == resource) {
        return;
    }
    // The list is stored before showResource runs because showFocusComplex reads the member, not
    // the argument.
    objects = list;
    showResource(shown, list);
}

void MapSelectorResourceTooltip::showResource(const game::eco::Resource* shown,
                                              const std::vector<game::map::Building*>& list)
{
    // With no resource the old icon stays, so that the tooltip keeps its picture while it fades
    // out.
    if (shown) {
        iconImage->setImage(shown->getIconFile());
    }
    resource = shown;
    // Cleared before the old stocks are dropped: the sums made in between are stored by
    // onAmountChanged but not written to the text or the bar.
    hasStock = false;
    if (!getStocks().empty()) {
        setStock(nullptr);
        sumStocks(getStocks());
        updateAmount();
    }
    bool regrowing = false;
    for (game::map::Building* building : list) {
        for (const game::map::ResourceSlot* slot : building->getResourceSlots()) {
            const game::map::ResourceSlotInfo* definition = slot->getDefinition();
            game::eco::Stock* stock = slot->getStock();
            // Only stocks of the displayed resource count, as the total would otherwise mix goods.
            // Unlike in displayedResource, an output stock at 0 is accepted, so its stockyard's
            // capacity still enters the total.
            if (!definition || !stock || stock->getResource() != shown ||
                !(definition->hasFlag(kOutputSlot) || definition->hasFlag(kShownSlot))) {
                continue;
            }
            // Set before the stock reports its first total, so that the first report is shown.
            hasStock = true;
            addStock(stock);
            // Each building contributes at most one stock, the first that matches; the loop then
            // goes on with its regrow state.
            break;
        }
        // One regrowing building is enough to switch the display of the whole complex from the
        // number to the bar.
        regrowing = regrowing || building->getState() == game::map::Building::StateRegrow;
    }
    // An empty list leaves the visibilities alone, so the bar and the text do not swap during the
    // fade-out.
    if (!list.empty()) {
        textBar->setVisibility(regrowing ? 0 : 2);
        progressBar->setVisibility(regrowing ? 2 : 0);
    }
    // A tooltip already on screen goes through no new delay, so update will not highlight the new
    // complex and it has to be done here.
    if (state == Shown) {
        showFocusComplex();
    }
    refresh();
}

void MapSelectorResourceTooltip::sumStocks(const StockList& stocks)
{
    infinite = false;
    float sum = 0.0f;
    float total = 0.0f;
    for (const game::eco::Stock* stock : stocks) {
        // One stock at positive infinity settles the result. The sums are then incomplete, which
        // does no harm because onAmountChanged shows the infinity sign and a full bar without
        // using them.
        if (std::isinf(stock->getAmount()) && stock->getAmount() > 0.0f) {
            infinite = true;
            break;
        }
        sum += stock->getAmount();
        if (stock->getStockyard()) {
            total += stock->getStockyard()->getCapacity();
        }
    }
    // The capacity has to be stored first, since onAmountChanged divides by it. Stocks of 30 and
    // 20 in stockyards of 100 each give the text for 50 and a bar at 50 / 200 = 0.25.
    capacity = total;
    onAmountChanged(amount, sum);
}

void MapSelectorResourceTooltip::onAmountChanged(float, float newAmount)
{
    // The amount is kept even when nothing is displayed, so getAmount stays current.
    amount = newAmount;
    if (!hasStock) {
        return;
    }
    if (infinite) {
        amountText->setText("\u221e");
        progressBar->setProgress(1.0f);
        return;
    }
    amountText->setText(glimmerix::NumberFormatter::getInstance()->formatDecimal(newAmount, 0));
    // Stockyards without room show an empty bar rather than a division by zero.
    progressBar->setProgress(capacity > 0.0f ? std::clamp(newAmount / capacity, 0.0f, 1.0f) : 0.0f);
}

void MapSelectorResourceTooltip::refresh()
{
    if (!enabled || !hasStock) {
        hide();
        return;
    }
    // A waiting tooltip starts its 0.5 seconds again with each new complex, so sweeping the cursor
    // over the map opens nothing. One already shown stays open and only changes its content.
    switch (state) {
    case Hidden:
        delay = ShowDelay;
        state = Waiting;
        break;
    case Waiting:
        delay = ShowDelay;
        break;
    default:
        break;
    }
}

void MapSelectorResourceTooltip::update(float dt)
{
    if (state != Waiting) {
        return;
    }
    // At 0.2 seconds a frame the delay runs 0.5, 0.3, 0.1, -0.1, and the tooltip appears on the
    // third frame.
    delay -= dt;
    if (delay > 0.0f) {
        return;
    }
    state = Shown;
    // A fade-out may still be running from the last hide; left alone, its closing Hide would make
    // the widget vanish again.
    widgetNode->stopAllActions();
    widgetNode->runAction(cocos2d::Sequence::createWithTwoActions(cocos2d::Show::create(),
                                                                  cocos2d::FadeIn::create(FadeDuration)));
    showFocusComplex();
}

void MapSelectorResourceTooltip::hide()
{
    if (tileMapLayer && tileMapLayer->getObjectsLayer()) {
        tileMapLayer->getObjectsLayer()->fadeOutHighlight(HighlightName, HighlightFade);
    }
    // A waiting tooltip has not begun to fade in, so only the state changes; an earlier fade-out
    // may go on to its end.
    if (state == Waiting) {
        state = Hidden;
    } else if (state == Shown) {
        state = Hidden;
        widgetNode->stopAllActions();
        widgetNode->runAction(cocos2d::Sequence::createWithTwoActions(cocos2d::FadeOut::create(FadeDuration),
                                                                      cocos2d::Hide::create()));
    }
}

void MapSelectorResourceTooltip::showFocusComplex()
{
    MapObjectsLayer* layer = tileMapLayer ? tileMapLayer->getObjectsLayer() : nullptr;
    if (!layer) {
        return;
    }
    // The previous highlight goes first because the new one is added under the same name.
    layer->fadeOutHighlight(HighlightName, HighlightFade);
    if (objects.empty()) {
        return;
    }
    // The overlay starts fully transparent, rises to opacity 48 in 1.5 seconds, then swings
    // between 16 and 48 with a period of 3 seconds.
    cocos2d::LayerColor* overlay = cocos2d::LayerColor::create(cocos2d::Color4B(192, 192, 255, 0));
    overlay->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::createWithTwoActions(
        cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(HighlightFade, 48)),
        cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(HighlightFade, 16)))));
    layer->addHighlight(
        overlay, HighlightName,
        MapObjectsLayer::makeObjectFilter(std::set<game::map::MapObject*>(objects.begin(), objects.end())));
}

void MapSelectorResourceTooltip::onMapDestroyed(game::map::TileMap* map)
{
    // The tooltip may outlive its scene's map, whose buildings went before it.
    if (map == watchedMap) {
        // Forgetting the map here keeps the destructor's attachToMap(nullptr) from calling
        // removeListener on a map that is gone.
        watchedMap = nullptr;
        target = nullptr;
        objects.clear();
    }
}

void MapSelectorResourceTooltip::onObjectRemoved(game::map::MapObject* object)
{
    // Losing the target itself empties the whole tooltip, while losing another building of the
    // complex only shrinks the list and sums up what remains.
    if (object == target) {
        target = nullptr;
        setTarget(nullptr);
        return;
    }
    auto it = std::find(objects.begin(), objects.end(), object);
    if (it != objects.end()) {
        std::vector<game::map::Building*> rest = objects;
        rest.erase(rest.begin() + (it - objects.begin()));
        // The shortened list is stored before showResource, whose highlight is built from the
        // member; calling setResourceAndObjects after this would find equal lists and skip the
        // update.
        objects = rest;
        showResource(resource, rest);
    }
}

} // namespace game::scenes::mapscene
