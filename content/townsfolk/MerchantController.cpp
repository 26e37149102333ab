#include "content/townsfolk/MerchantController.h"

#include "content/townsfolk/TownsfolkHooks.h"

namespace varnholt {

MerchantController::MerchantController() : UnitController(TypeName)
{
    if (TownsfolkPresentation* presentation = getTownsfolkPresentation()) {
        setSkin(presentation->findSkin(SkinFile));
    }
}

} // namespace varnholt
