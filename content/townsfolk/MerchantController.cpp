/*
 * Gives the travelling merchant his skin and figure from the installed presentation, and leaves
 * the figure to the base class when there is none.
 */
#include "content/townsfolk/MerchantController.h"

#include "content/townsfolk/TownsfolkHooks.h"

namespace varnholt {

MerchantController::MerchantController() : UnitController(TypeName)
{
    if (TownsfolkPresentation* presentation = getTownsfolkPresentation()) {
        setSkin(presentation->findSkin(SkinFile));
    }
}

game::drawables::IDrawable* MerchantController::createDrawable(game::map::Unit* unit)
{
    if (TownsfolkPresentation* presentation = getTownsfolkPresentation()) {
        if (game::drawables::IDrawable* drawable = presentation->createMerchantDrawable(unit)) {
            return drawable;
        }
    }
    // Also reached when the presentation has no drawable for this unit.
    return UnitController::createDrawable(unit);
}

} // namespace varnholt
