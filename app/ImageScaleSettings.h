// How the game's images are scaled on this platform: written once by the launch, read by the
// loading scenes and the map scene when they pick and scale their sprite sheets.
#pragma once

namespace varnholt {

struct ImageScaleSettings {
    float contentScale = 1.0f;
    float interfaceScale = 1.0f;
    float nodeScale = 1.0f;
    // A texture requested in the 16-bit RGBA4444 format is loaded as 32-bit RGBA8888.
    bool fullColourTextures = false;
};

const ImageScaleSettings& getImageScaleSettings();
void setImageScaleSettings(const ImageScaleSettings& settings);

// The values of this desktop build: content scale 4, interface scale 1, node scale 0.5, full colour.
ImageScaleSettings desktopImageScaleSettings();

} // namespace varnholt
