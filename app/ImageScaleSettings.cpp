/*
 * Holds one process-wide set of image scales; until the launch stores the desktop values, readers
 * get the defaults, 1 for each scale.
 */
#include "app/ImageScaleSettings.h"

namespace varnholt {

namespace {
ImageScaleSettings s_settings;
}

// The reference shows later changes too.
const ImageScaleSettings& getImageScaleSettings()
{
    return s_settings;
}

void setImageScaleSettings(const ImageScaleSettings& settings)
{
    s_settings = settings;
}

ImageScaleSettings desktopImageScaleSettings()
{
    ImageScaleSettings settings;
    settings.contentScale = 4.0f;
    settings.interfaceScale = 1.0f;
    settings.nodeScale = 0.5f;
    settings.fullColourTextures = true;
    return settings;
}

} // namespace varnholt
