/*
 * Shows one picture for the unit held by the property base and picks it again when events call for
 * it. A change of unit drops the old registrations, registers with the new unit, its map and the
 * map's game, and then refreshes the picture. The observed pointers are raw and record where this
 * widget is registered, so they have to stay in step with those registrations.
 */
#include "ui/toolkit/UnitPortraitWidget.h"

#include "game/instance/VarnholtGameInstance.h"
#include "game/world/TileMap.h"
#include "game/world/UnitController.h"
#include "ui/toolkit/MakeWidget.h"

namespace vhui {

UnitPortraitWidget::~UnitPortraitWidget()
{
    unobserve();
}

void UnitPortraitWidget::build()
{
    Widget::build();
    image = vhui::makeWidget<glimmerix::ui::ImageWidget>();
    attachChild(image.get(), this);
    update();
}

cocos2d::Size UnitPortraitWidget::computeSize(float maxWidth, float maxHeight)
{
    return image ? image->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void UnitPortraitWidget::onLayout(const cocos2d::Rect& rect)
{
    if (image) {
        image->layout(rect);
    }
}

void UnitPortraitWidget::update()
{
    game::map::Unit* unit = getUnit();
    game::map::UnitController* controller = unit ? unit->getController() : nullptr;
    // A unit without a controller gets the same picture as no unit at all.
    imageName = !unit ? NoWorkerImage : controller ? controller->getContextIcon(unit) : NoWorkerImage;
    // Before build() there is no image yet, so only the name is stored; build() calls update()
    // again to show it.
    if (image) {
        image->setImage(imageName);
    }
}

void UnitPortraitWidget::observe(game::map::Unit* unit)
{
    observed = unit;
    // Keeps a unit that already has this listener from getting it twice.
    if (!unit->hasListener(this)) {
        unit->addListener(this);
    }
    observedMap = unit->getMap();
    if (observedMap && !observedMap->hasListener(this)) {
        observedMap->addListener(this);
    }
    observedGame =
        observedMap ? dynamic_cast<varnholt::VarnholtGameInstance*>(observedMap->getGame()) : nullptr;
    if (observedGame &&
        !observedGame->glimmerix::ListenerSupport<varnholt::VarnholtGameEventListener>::hasListener(this)) {
        observedGame->addListener(static_cast<varnholt::VarnholtGameEventListener*>(this));
    }
}

void UnitPortraitWidget::unobserve()
{
    if (observed) {
        observed->removeListener(this);
    }
    if (observedMap) {
        observedMap->removeListener(this);
    }
    if (observedGame) {
        observedGame->removeListener(static_cast<varnholt::VarnholtGameEventListener*>(this));
    }
    observed = nullptr;
    observedMap = nullptr;
    observedGame = nullptr;
}

void UnitPortraitWidget::onUnitChanged(game::map::Unit*)
{
    // The old registrations go first, because observe() overwrites the pointers needed to undo
    // them.
    unobserve();
    if (getUnit()) {
        observe(getUnit());
    }
    update();
}

void UnitPortraitWidget::onAppearanceChanged(game::map::Unit* unit, const std::string&, const std::string&)
{
    if (unit && unit == observed) {
        update();
    }
}

void UnitPortraitWidget::onTownieInfected(game::map::Unit* unit)
{
    if (unit && unit == observed) {
        update();
    }
}

void UnitPortraitWidget::onTownieCured(game::map::Unit* unit)
{
    if (unit && unit == observed) {
        update();
    }
}

void UnitPortraitWidget::onObjectRemoved(game::map::MapObject* object)
{
    if (object && object == observed) {
        // The picture stays as it was.
        unobserve();
    }
}

void UnitPortraitWidget::onMapDestroyed(game::map::TileMap* map)
{
    // A portrait fading out may outlive its scene's map, and the map's units went before it.
    if (map == observedMap) {
        // Cleared without removeListener(), so a later unobserve() touches neither the map nor its
        // unit; observedGame stays set and is still deregistered there.
        observedMap = nullptr;
        observed = nullptr;
    }
}

} // namespace vhui
