/*
 * Brings up the file layer before the device information, because initDeviceInfo reads its
 * property file from the save root.
 */
#include "platform/device/PlatformStartup.h"

#include "platform/device/DeviceInfo.h"
#include "platform/files/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"

namespace qvutil {

bool initPlatformFilesAndDevice()
{
    initPlatformDirectories();
    installEngineFileDelegate();
    return qvplatform::initDeviceInfo();
}

} // namespace qvutil
