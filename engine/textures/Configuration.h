// What the GL driver offers, as far as the engine cares. Compressed formats (S3TC, PVRTC, ETC,
// ATITC) are reported unsupported because the engine loads none of them, so that no ".dds" or
// ".pvr" file is ever tried first.
#pragma once

#include <string>

namespace cocos2d {

class Configuration {
public:
    static Configuration* getInstance();
    static void destroyInstance();

    // Reads the limits from the current GL context (once; later calls do nothing).
    void gatherGPUInfo();

    bool supportsPVRTC() const { return false; }
    bool supportsS3TC() const { return false; }
    bool supportsETC() const { return false; }
    bool supportsATITC() const { return false; }
    bool supportsNPOT() const { return true; }
    bool supportsMapBuffer() const { return true; }
    bool supportsShareableVAO() const { return false; }
    int getMaxTextureSize();
    int getMaxTextureUnits();
    bool checkForGLExtension(const std::string& searchName);

private:
    Configuration() = default;

    bool _gathered = false;
    int _maxTextureSize = 0;
    int _maxTextureUnits = 0;
    std::string _glExtensions;
};

} // namespace cocos2d
